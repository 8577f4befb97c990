"""A house's technical plan, printed in each GIS: its location scheme shows the land parcel and the quarter around it."""

from drawing_steps import Sheet, printed_example

HOSTS = ["standalone", "qgis", "mapinfo"]

# The scheme frames the example's quarter, 350 by 260 metres, at 1:2500. Thirty metres north of the parcel's south-west
# corner, that is ten metres south of the quarter's middle, a parallel meets the quarter's western and eastern sides
# and, between them, the land parcel's; it passes north of the house. East of the middle, in metres:
QUARTER_SIDES = (-170.2, 170.6)
PARCEL_SIDES = (-54.07, 5.94)


async def road(host):
    editor, pdf = await printed_example(host, "Технический план: новое здание", "technical-plan")
    scheme = Sheet(pdf, "Схема расположения объекта на земельном участке")
    assert scheme.scale == 2500, scheme.scale

    strokes = scheme.strokes(north=-10)
    # A millimetre on the paper is 2.5 metres.
    for east in QUARTER_SIDES + PARCEL_SIDES:
        assert any(abs(at - east) < 2.5 and not red for at, red in strokes), (east, strokes)

    await host.close(editor)
    await host.settle()
