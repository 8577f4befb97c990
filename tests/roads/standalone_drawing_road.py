"""Printing from the standalone host: a technical plan beside the user's unsaved work, which it leaves alone, and a
picture replaced after editing."""

from axipy import provider_manager
from axipy.cs import CoordSystem
from axipy.da import Attribute, Schema, data_manager
from axipy.gui import view_manager
from drawing_steps import Sheet, open_example, print_form, printed_pdf
from gxDadezu import drawing

HOSTS = ["standalone"]
OUTLINE = "Чертёж контура объекта"


async def road(host):
    editor = await open_example(host, "Технический план: новое здание")
    schema = Schema(Attribute.integer("ID"), Attribute.string("NAME", 20), coordsystem=CoordSystem.from_prj(""))
    own = provider_manager.createfile(f"{host.home}/Свои.tab", schema)
    drawing.insertPoints(own, 0, [(1, "1", 0, 0)])

    # The user's unsaved table is none of the print's business: it stays open as it was, and nobody is asked.
    messages = await print_form(host, editor)
    assert not any("несохранённые изменения" in text for text in messages), messages
    assert data_manager["Свои"].count() == 1 and own.is_modified
    # The pictures are in the document now, and the drawings' tables in the map windows.
    assert not list(host.home.rglob("*_A4.bmp")) and not list(host.home.rglob("ParcelsRegion.*")), messages
    pdf = printed_pdf(host, messages)
    printed = Sheet(pdf, OUTLINE).strokes(east=0)

    [view] = [view for view in view_manager.mapviews if view.title == "ЧертежТП_A4"]
    assert len(view.map.layers) == 4, "the outline has its numbered points, as the legend says"
    view.center = (view.center.x, view.center.y + 1)
    await host.click(editor, "redraw")
    [told] = await host.settle(seconds=200)
    assert told.startswith("Обновили окна в документе") and str(pdf) in told, told
    redrawn = Sheet(pdf, OUTLINE).strokes(east=0)
    assert abs(printed[0][0] - redrawn[0][0] - 1) < 0.1, (printed, redrawn)

    own.commit()
    await host.close(editor)
    await host.settle()
