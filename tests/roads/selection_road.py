"""C++ sees the same selection, coordinate system and owner window in every host."""

import subprocess
import sys

HOSTS = ["standalone", "qgis", "mapinfo"]
LINE, POLYGON, CIRCLE = 1, 2, 3
ZONE = 'CoordSys Earth Projection 8, 1001, "m", 39, 0, 1, 7500000, 0'
PLAN = 'CoordSys NonEarth Units "m" Bounds (-10000000, -10000000) (10000000, 10000000)'
OBJECTS = """Region 2
4
7400000.01 6200000.02
7400000 6200090
7400090 6200090
7400000.01 6200000.02
4
7400010 6200070
7400020 6200080
7400010 6200080
7400010 6200070
Point 7400000 6200000
Line 7400001.5 6200002 7400003 6200004
Ellipse 7400095 6200195 7400105 6200205
"""


def write_mif(path, clause, objects, numbers):
    header = f'Version 300\nCharset "WindowsCyrillic"\n{clause}\nColumns 1\nНомер Char(20)\nData\n'
    path.write_text(header + objects, "cp1251")
    path.with_suffix(".mid").write_text("".join(f'"{number}"\n' for number in numbers), "cp1251")
    return path


async def road(host):
    sys.path.append(str(host.dist.parent / "probe"))
    import kivoProbe

    def look():
        kivoProbe.look()
        return vars(sys.modules["__main__"]).pop("seen")

    seen = look()
    assert seen["features"] == [] and seen["owner"] == int(host.main_window.winId())
    assert seen["gis"] == {"mapinfo": 0, "qgis": 2, "standalone": 3}[host.name]

    for index, clause in enumerate([ZONE, PLAN]):
        mif = write_mif(host.home / f"{index}.mif", clause, OBJECTS, ["ЗУ'1", "мимо", "", "опора"])
        host.select(mif, lambda feature: feature["Номер"] != "мимо")
        seen = look()
        assert seen["clause"].startswith(clause) and not seen["degrees"], seen
        assert seen["features"] == [
            ("ЗУ'1", POLYGON, 2, 7400000.01, 6200000.02, 0),
            ("", LINE, 1, 7400001.5, 6200002, 0),
            ("опора", CIRCLE, 1, 7400100, 6200200, 5),
        ], seen

    degrees = host.home / "degrees.gpkg"
    subprocess.run(["ogr2ogr", "-q", "-t_srs", "EPSG:4326", degrees, host.home / "0.mif"], check=True)
    host.select(degrees)
    seen = look()
    assert seen["degrees"] and seen["features"][0][3:5] == (37.4, 55.91), seen
