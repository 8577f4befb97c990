"""A water main's technical plan, printed in each GIS: its underground outline is dashed, as the legend shows it."""

from drawing_steps import Sheet, printed_example

HOSTS = ["standalone", "qgis", "mapinfo"]

# The main runs some 117 metres from west to east, at 1:1000; between the 20th and the 55th metre east of its western
# end, meridians a metre apart meet it this far north of the drawing's centre (the middle of its extent):
EASTINGS = range(20, 56)
CENTRE = (38.36, -6.225)


def northing(east):
    return -6.9 + (east - 14.6) * -1.15 / 43.7 - CENTRE[1]


async def road(host):
    editor, pdf = await printed_example(host, "Технический план: новое сооружение", "underground-outline")
    outline = Sheet(pdf, "Чертёж контура объекта")
    assert outline.scale == 1000, outline.scale

    met = [east for east in EASTINGS
           if any(abs(at - northing(east)) < 0.6 and red for at, red in outline.strokes(east=east - CENTRE[0]))]
    # A solid line would meet every meridian; a dashed one leaves gaps.
    assert len(EASTINGS) // 4 < len(met) < len(EASTINGS) * 0.9, met

    await host.close(editor)
    await host.settle()
