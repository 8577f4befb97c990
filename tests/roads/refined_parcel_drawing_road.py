"""A refined parcel's drawing, printed in each GIS: the point that ceases to exist and its dashed boundary parts."""

from drawing_steps import Sheet, printed_example

HOSTS = ["standalone", "qgis", "mapinfo"]

# The example's parcel before and after: its north-eastern corner moves 1.2 metres east and 0.6 metres north, so the
# eastern side it had, which ceases to exist, runs some 0.6 metres west of the new one. Parallels from 1 to 9 metres
# north of the drawing's centre meet both: the old side dashed and black, the new one red.
NORTHINGS = range(1, 10, 2)
OLD_EAST_SIDE = {north: 60.05 + 1.13 * (north + 21.21) / 39.83 - 31.2 for north in NORTHINGS}


async def road(host):
    editor, pdf = await printed_example(host, "Межевой план (08): уточнение участка", "refined-parcel")
    drawing = Sheet(pdf, "Чертёж земельных участков и их частей")
    assert drawing.scale == 500 and "Прекращающая существование часть границы" in drawing.text, drawing.text

    met = []
    for north in NORTHINGS:
        *_, (old, old_red), (new, new_red) = drawing.strokes(north=north)
        met += [north] * (not old_red and new_red and abs(old - OLD_EAST_SIDE[north]) < 0.3 and 0.3 < new - old < 1)
    # A dashed line has gaps: a ruler may pass through one.
    assert len(met) >= 2, [(north, drawing.strokes(north=north)) for north in NORTHINGS]

    await host.close(editor)
    await host.settle()
