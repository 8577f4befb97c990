"""An existing construction of two contours, printed from the standalone host: the object is labelled once."""

from axipy.da import GeometryType, data_manager
from drawing_steps import Sheet, printed_example

HOSTS = ["standalone"]


async def road(host):
    editor, pdf = await printed_example(host, "Технический план: изменение сведений о сооружении", "construction")
    assert Sheet(pdf, "Чертёж контура объекта").scale == 1000

    # The water main and its small second contour are one object, which the map labels once.
    regions = data_manager["ParcelsRegion"]
    assert regions.count() == 1, regions.count()
    [feature] = list(regions.items())
    assert feature["NAME"] == "50:99:0010203:207" and feature.geometry.type == GeometryType.MultiPolygon

    await host.close(editor)
    await host.settle()
