"""Printing from the standalone host: a technical plan, the user's unsaved work, and a picture replaced after editing."""

from axipy.da import data_manager
from axipy.gui import view_manager
from drawing_steps import Sheet, open_example, print_form
from gxDadezu import drawing

HOSTS = ["standalone"]
OUTLINE = "Чертёж контура объекта"


def last_pdf(host):
    return [path for path in host.opened if path.suffix == ".pdf"][-1]


async def road(host):
    editor = await open_example(host, "Технический план: новое здание")
    own = drawing.createTable(f"{host.home}/Свои.tab", "")
    drawing.insertPoints(own, 0, [(1, "1", 0, 0)])

    # The question's default answer keeps the work.
    messages = await print_form(host, editor)
    assert sum("несохранённые изменения" in text for text in messages) == 1, messages
    assert data_manager["Свои"].count() == 1 and not list(host.home.rglob("*_A4.bmp"))

    own.commit()
    await print_form(host, editor)
    assert len(list(host.home.rglob("*_A4.bmp"))) == 3
    printed = Sheet(last_pdf(host), OUTLINE).strokes(east=0)

    [view] = [view for view in view_manager.mapviews if view.title == "ЧертежТП_A4"]
    assert len(view.map.layers) == 4, "the outline has its numbered points, as the legend says"
    view.center = (view.center.x, view.center.y + 1)
    await host.click(editor, "redraw")
    assert await host.settle(seconds=200) == ["Обновили окна в документе"]
    redrawn = Sheet(last_pdf(host), OUTLINE).strokes(east=0)
    assert abs(printed[0][0] - redrawn[0][0] - 1) < 0.1, (printed, redrawn)

    await host.close(editor)
    await host.settle()
