"""The boundary plan's example is printed in each GIS, and its drawing is measured on the paper."""

from drawing_steps import Sheet, printed_example

HOSTS = ["standalone", "qgis", "mapinfo"]

# The example's parcel, 61 by 41 metres, measured from the centre of its extent. A new boundary cuts it in two, and a
# strip east of the cut is a new part. Ten metres south of the centre a parallel meets these four lines:
PARALLEL = [(-30.30, False), (-0.26, True), (2.74, True), (29.78, False)]
# The northern side falls towards the east: its northing 15 metres west and 15 metres east of the centre.
NORTHERN_SIDE = {-15: 20.35, 15: 19.52}

# The geodetic scheme frames the parcel with the example's three stations of the survey network, at 1:25000; from the
# centre of that frame, in metres east and north: each station, and the middle of the parcel.
STATIONS = {"Берёзовка": (-1570.75, 550.18), "Горки": (998.22, -1756.36), "Сосновый бор": (1570.75, 1756.36)}
PARCEL_MIDDLE = (-1011.3, -142.8)


def check_drawing(sheet):
    strokes = sheet.strokes(north=-10)
    assert [red for _, red in strokes] == [red for _, red in PARALLEL], strokes
    width, true_width = strokes[-1][0] - strokes[0][0], PARALLEL[-1][0] - PARALLEL[0][0]
    assert abs(width / true_width - 1) < 0.01, (width, sheet.scale)
    assert all(abs(found - wanted) < 0.5 for (found, _), (wanted, _) in zip(strokes, PARALLEL)), strokes

    for east, northing in NORTHERN_SIDE.items():
        south, *_, north = (at for at, _ in sheet.strokes(east=east))
        assert abs(north - northing) < 0.35, (east, north)
        assert abs((north - south) / (40.0 - east / 175) - 1) < 0.01, (east, south, north)


def check_geodetic_scheme(sheet):
    assert sheet.scale == 25000, sheet.scale
    for name, (east, north) in {**STATIONS, "участок": PARCEL_MIDDLE}.items():
        strokes = [at for at, _ in sheet.strokes(north=north)]
        # A millimetre on the paper is 25 metres.
        assert any(abs(at - east) < 30 for at in strokes), (name, east, strokes)
    assert any(red for _, red in sheet.strokes(north=PARCEL_MIDDLE[1])), "the parcel's new boundary"


async def road(host):
    editor, pdf = await printed_example(host, "Межевой план (08): образование участков", "boundary-plan")

    drawing = Sheet(pdf, "Чертёж земельных участков и их частей")
    assert drawing.scale == 500 and "Существующая часть границы" in drawing.text, drawing.text
    check_drawing(drawing)
    check_geodetic_scheme(Sheet(pdf, "Схема геодезических построений"))

    # The quarter is some 340 metres wide along its middle.
    overview = Sheet(pdf, "Схема расположения земельных участков")
    west, *_, east = (at for at, _ in overview.strokes(north=0))
    assert abs((east - west) / 340 - 1) < 0.01, (west, east, overview.scale)

    await host.close(editor)
    await host.settle()
