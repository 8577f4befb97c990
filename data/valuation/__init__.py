"""The valuation folder shipped with the valuation kind: classifiers, sample stands, assortment and rate tables.

Each table is a CSV file here (polygons as WKT), turned into a MapInfo table by GDAL. The assortment and rate rows are
samples, marked in their column "Образец"; docs/valuation.md tells how to put the approved tables in their place.
"""
import subprocess
from pathlib import Path

HERE = Path(__file__).parent
# Table, its sub-folder below "МДО", and whether it has polygons.
TABLES = [("Porod", "spr", False), ("NameV", "spr", False), ("OZU_Name", "spr", False), ("Assortment", "spr", False),
          ("Rates", "spr", False), ("Les_Uroch", "Данные", True), ("Les_Vydel", "Данные", True)]
# The sample stands lie where the examples count their metres from; any plane system in metres would do.
SYSTEM = "EPSG:32637"


def valuation_tables(folder):
    for name, sub, spatial in TABLES:
        target = folder / sub / f"{name}.tab"
        target.parent.mkdir(parents=True, exist_ok=True)
        for old in target.parent.glob(f"{name}.*"):
            old.unlink()
        command = ["ogr2ogr", "-q", "-f", "MapInfo File", "-lco", "ENCODING=CP1251", "-nln", name,
                   "-oo", "AUTODETECT_TYPE=YES", "-oo", "KEEP_GEOM_COLUMNS=NO"]
        if spatial:
            command += ["-oo", "GEOM_POSSIBLE_NAMES=WKT", "-a_srs", SYSTEM]
        subprocess.run(command + [str(target), str(HERE / f"{name}.csv")], check=True)
