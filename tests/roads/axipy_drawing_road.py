"""What the drawing scripts do with axipy: tables, a map picture true to scale, labels, a report page, buttons."""

import subprocess

import axipy
from axipy import menubar, provider_manager
from axipy.cs import CoordSystem, Unit
from axipy.da import Attribute, Feature, Geometry, Line, Point, Polygon, Schema, Style, TextStyle, data_manager
from axipy.gui import Workspace, view_manager
from axipy.mi import Text
from axipy.render import CustomLabelEndType, CustomLabelProperties, GeometryReportItem, Layer, Map, MapReportItem
from axipy.utl import Pnt, Rect
from PySide2.QtGui import QImage, QPageLayout, QPageSize, QPainter, Qt
from PySide2.QtPrintSupport import QPrinter

HOSTS = ["standalone"]
X, Y = 2193400.01, 486200.02
CORNERS = [Pnt(X, Y), Pnt(X + 100, Y), Pnt(X + 100, Y + 100), Pnt(X, Y + 100)]


def output(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def red_span(image):
    """The width of what is red along the middle row."""
    colors = [image.pixelColor(x, image.height() // 2) for x in range(image.width())]
    red = [x for x, color in enumerate(colors) if color.red() - color.green() > 100]
    return red[-1] - red[0]


def make_tables(folder):
    cs = CoordSystem.from_prj('CoordSys NonEarth Units "m" Bounds (0.00,0.00) (10.00,10.00)')
    schema = Schema(Attribute.integer("ID"), Attribute.string("NAME", 20), coordsystem=cs)
    tables = [provider_manager.createfile(f"{folder}/{name}.tab", schema) for name in ("Участки", "Линии", "Точки")]
    regions, lines, points = tables
    polygon = Polygon([])
    polygon.points += CORNERS
    polygon.holes.append([Pnt(X + 10, Y + 10), Pnt(X + 20, Y + 10), Pnt(X + 20, Y + 20)])
    white = Style.from_mapinfo("Pen (1, 1, 0) Brush (2, 16777215, 16777215)")
    regions.insert([Feature({"ID": 1, "NAME": ":ЗУ1"}, polygon, white)])
    for i, corner in enumerate(CORNERS):
        lines.insert([Feature({"ID": i}, Line(corner, CORNERS[i - 1], cs), Style.from_mapinfo("Pen (2, 2, 16711680)"))])
        points.insert([Feature({"ID": i, "NAME": f"н{i + 1}"}, Point(*corner, cs))])
    assert data_manager.has_unsaved_changes
    for table in tables:
        table.commit()
    assert not data_manager.has_unsaved_changes
    assert f"POINT ({X} {Y})" in output("ogrinfo", "-al", points.path)
    return tables


def draw_picture(tables):
    regions, lines, points = layers = [Layer.create(table) for table in tables]
    regions.label.style = TextStyle("Arial", 9)
    regions.label.visible = points.label.visible = True
    points.overrideStyle = Style.from_mapinfo("Symbol (40, 0, 4)")
    view = view_manager.create_mapview(Map([regions]))
    for layer in layers:
        view.map.layers.append(layer)
    moved = CustomLabelProperties("NAME", Point(X - 15, Y - 15), 0, CustomLabelEndType.Line)
    view.map.custom_labels.set(points, 0, moved)

    rect = view.rect
    rect.setWidth(700)
    rect.setHeight(1400)  # more than the screen
    view.rect = rect
    view.show_all()
    view.set_zoom(1000 * 700 / 72 / 39.3701)
    assert abs(view.scale - 1000) < 0.01 and view.widget.parent().parent() is view.window

    image = QImage(700, 1400, QImage.Format_ARGB32_Premultiplied)
    image.fill(Qt.white)
    painter = QPainter(image)
    view.map.draw(axipy.Context(painter))
    painter.end()
    assert abs(red_span(image) - 10 / 2.54 * 72) < 3  # 100 m at 1:1000
    return view


async def print_report(host, view):
    printer = QPrinter()
    printer.setPageSize(QPageSize(QPageSize.A4))
    printer.setPageOrientation(QPageLayout.Landscape)
    printer.setOutputFormat(QPrinter.PdfFormat)
    printer.setOutputFileName(str(pdf := host.home / "Отчет.pdf"))
    page = view_manager.create_reportview()
    page.set_printer(printer)
    caption, frame = GeometryReportItem(), MapReportItem(Rect(2.6, 4.7, 15.6, 17.7), view.map)
    caption.geometry = Text("Приложение 4", rect=Rect(26.5, 1.1, 28.6, 1.5), angle=0, view=page)
    caption.style = Style.from_mapinfo('Font ("Arial", 0, 0, 0, 16777215)')
    frame.center, frame.scale = view.center, 2000
    page.report.items.add(caption)
    page.report.items.add(frame)
    await host.until(pdf.exists)
    assert {"Приложение", "н3", ":ЗУ1"} <= set(output("pdftotext", pdf, "-").split())
    output("pdftoppm", "-r", "254", "-png", "-singlefile", pdf, host.home / "page")
    assert abs(red_span(QImage(str(host.home / "page.png"))) - 500) < 10  # 5 cm, and the pen
    assert (view.rect.width(), view.rect.height()) == (700, 1400)
    host.screenshot("report", host.main_window)


async def road(host):
    data_manager.remove_all()
    assert view_manager.mapviews == []
    tables = make_tables(host.home)
    view = draw_picture(tables)
    await print_report(host, view)

    kinds = data_manager.query("Select Str$(obj) type, count(*) cnt From Точки Group By Str$(obj)")
    assert [(row["type"], row["cnt"]) for row in kinds.items()] == [("Point", 4)]
    border = next(tables[0].items()).geometry
    border.Union(Geometry.from_wkt(f"POLYGON(({X - 9} {Y},{X - 5} {Y},{X - 5} {Y + 1},{X - 9} {Y}))"))
    assert round(border.intersection(border.buffer(5, 3)).get_area(Unit.sq_m)) == 10000 - 50 + 2

    pressed = []
    for run in range(2):
        button = menubar.ActionButton("Сетка листов", on_click=lambda run=run: pressed.append(run))
        menubar.Position("Планы", "Сетка и печать листов").add(button, 2)
    (action,) = host.find(host.main_window, "Планы: Сетка и печать листов").actions()
    await host.click(action)
    assert pressed == [1]

    Workspace().save_file(host.home / "набор.mws")
    data_manager.remove_all()
    axipy.app.mainwindow.load_workspace(host.home / "набор.mws")
    (restored,) = view_manager.mapviews
    assert [layer.title for layer in restored.map.layers] == ["Участки", "Линии", "Точки"]
    assert round(restored.scale) == 1000
