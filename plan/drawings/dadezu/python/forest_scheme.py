"""The scheme of a forest declaration and the outline of a cutting area: the map of the tables "Лесосеки", "Точки" and
"Привязки", and the A4 page with its texts that the user writes to "Отчет.pdf" from the ribbon. Page places are
centimetres from the top left corner: left, top, right, bottom."""

import os
from dataclasses import dataclass, field

import axipy
from axipy import provider_manager
from axipy.cs import Unit
from axipy.da import Line, Style
from axipy.gui import selection_manager, view_manager
from axipy.menubar import ActionButton, Position
from axipy.mi import Text
from axipy.render import GeometryReportItem, Layer, Map, MapReportItem, RasterReportItem
from axipy.utl import Rect
from gxDadezu.scheme import Scheme
from PySide2.QtGui import QIcon, QPageLayout, QPageSize
from PySide2.QtPrintSupport import QPrinter
from PySide2.QtWidgets import QAction, QMenu, QMessageBox

POINTS_TO_CENTIMETRES = 28.35
POINT_SYMBOL = "Symbol (40, 0, 4)"
BINDING_PEN = "Pen (2, 7, 16711935)"

# Report styles: the declaration's annex on a landscape page, the outline of a cutting area on a portrait one.
DECLARATION, OUTLINE, NO_REPORT = 0, 1, 2
# The places of the values of "Data.txt", lines 2 to 6, on each page.
VALUE_PLACES = {
    DECLARATION: [(1.1, 18.5, 11, 18.9), (11.6, 18.5, 16.4, 18.9), (25.8, 18.5, 28.5, 18.9)],
    OUTLINE: [(4.96, 1, 12.39, 1.4), (4.96, 1.5, 18.39, 1.92), (5.72, 2, 19.16, 2.42), (4.96, 2.5, 12.39, 2.92),
              (4.96, 3, 12.39, 3.42)],
}
DECLARATION_TEXTS = [
    ((26.5, 1.1, 28.6, 1.5), "Приложение 4", 3),
    ((13.9, 1.6, 28.2, 2), "к форме лесной декларации, утвержденной приказом Минприроды России от 29.04.2021 №303", 3),
    ((3.7, 2.2, 27.3, 2.6), "Схема (ы) размещения лесосеки, объекта лесной инфраструктуры, объекта "
                            "лесоперерабатывающей инфраструктуры и  объекта, не связанного с созданием", 3),
    ((11.9, 2.7, 18.9, 3.1), "лесной инфраструктуры в 2022 году, 2023 году", 3),
    ((1.2, 3.4, 2.6, 3.8), "Масштаб", 3),
    ((1.2, 4.1, 5.8, 4.5), "Место для отображения схемы", 3),
    ((1.2, 17.8, 6.7, 18.2), "Лицо, подавшее лесную декларацию", 3),
    ((5.1, 19, 9.5, 19.3), "(Руководитель юридического лица, индивидуальны предприниматель, гражданин, иное "
                           "юридическое лицо)", 4),
    ((12.2, 19, 13.6, 19.3), "(фамилия, имя, отчество (при наличии)", 4),
    ((21, 19, 21.4, 19.3), "(подпись)", 4),
    ((27, 19, 27.2, 19.3), "(дата)", 4),
]
DECLARATION_LINES = [(3.4, 3.9, 28.4, 3.9), (1.1, 18.9, 11, 18.9), (11.5, 18.9, 16.5, 18.9), (17, 18.9, 25, 18.9),
                     (25.6, 18.9, 28.6, 18.9)]
OUTLINE_TEXTS = [
    ((10, 0.51, 12.8, 0.93), "Абрис лесосеки", 5), ((1, 1, 3.23, 1.42), "Субъект РФ:", 5),
    ((1, 1.5, 3.4, 1.92), "Лесничество:", 5), ((1, 2, 5.49, 2.42), "Участковое лесничество:", 5),
    ((1, 2.5, 2.69, 2.92), "Урочище:", 5), ((1, 3, 4.5, 3.42), "Лесные квартал (а):", 5),
    ((1, 3.5, 6.83, 3.92), "Лесотаксационный (е) выдел (а):", 5), ((1, 4, 2.69, 4.42), "Масштаб:", 5),
    ((2.99, 21.84, 6.3, 22.26), "Границы лесосеки", 3), ((2.99, 22.91, 6.3, 23.33), "Привязка", 3),
]
OUTLINE_BOX = [(1, 21.84, 2.69, 21.84), (2.69, 21.84, 2.69, 22.35), (2.69, 22.35, 1, 22.35), (1, 22.35, 1, 21.84)]


def fonts():
    regular = Style.from_mapinfo('Font ("Arial", 0, 0, 0, 16777215)')
    return {3: regular, 4: regular, 5: Style.from_mapinfo('Font ("Arial", 1, 0, 0, 16777215)')}


def createLine(aleft, atop, aright, abottom, apen):
    geomItem = GeometryReportItem()
    geomItem.geometry = Line((aleft, atop), (aright, abottom))
    geomItem.style = apen
    return geomItem


def textString(aview, aleft, atop, aright, abottom, astr, afont):
    geomItem = GeometryReportItem()
    geomItem.style = afont
    geomItem.geometry = Text(astr, rect=Rect(aleft, atop, aright, abottom), angle=0, view=aview)
    return geomItem


def openLayer(workPath, name, style):
    layer = Layer.create(provider_manager.openfile(f"{workPath}{name}.tab"))
    layer.overrideStyle = Style.from_mapinfo(style)
    return layer


def closeSchemeTables(workPath):
    """Closes the tables of an earlier scheme of the work folder, which are made again; the user's own stay open."""
    ours = {os.path.normcase(os.path.abspath(f"{workPath}{name}.tab")) for name in ("Лесосеки", "Точки", "Привязки")}
    for table in list(axipy.da.data_manager.tables):
        if table.path and os.path.normcase(os.path.abspath(table.path)) in ours:
            table.close()


def openScheme(workPath, title, width, height, areaColor, workspace=""):
    """The map window of the three tables, sized in points and zoomed to the points. With a saved workspace the
    tables go on top of the last map that it opens."""
    layp = openLayer(workPath, "Точки", POINT_SYMBOL)
    layr = openLayer(workPath, "Лесосеки", f"Pen (3, 2, {areaColor}) Brush (1, 0, -1)")
    layb = openLayer(workPath, "Привязки", BINDING_PEN)
    map_wnd = None
    if workspace:
        axipy.app.mainwindow.load_workspace(workspace)
        for v in view_manager.mapviews:
            map_wnd = v
    if map_wnd is None:
        map_wnd = view_manager.create_mapview(Map([layp]))
    else:
        map_wnd.map.layers.append(layp)
    map_wnd.title = title
    # In the plane of the tables, so that the scheme keeps its shape and its scale holds both ways.
    map_wnd.coordsystem = layp.data_object.coordsystem
    layp.label.visible = True
    map_wnd.map.layers.append(layr)
    map_wnd.map.layers.append(layb)
    layb.label.visible = True
    rect = map_wnd.rect
    rect.setWidth(width)
    rect.setHeight(height)
    map_wnd.rect = rect
    layrect = layp.get_bounds()
    min_x, max_x, min_y, max_y = layrect.xmin, layrect.xmax, layrect.ymin, layrect.ymax
    # One point, or points on one meridian, have no width to set the zoom by.
    kh = (max_y - min_y) / (max_x - min_x) if max_x > min_x else 1
    map_wnd.center = ((min_x + max_x) / 2, (min_y + max_y) / 2)
    factor = 100 if kh < 1 else 150 * kh
    across = factor * width / POINTS_TO_CENTIMETRES
    # Objects far apart would fall outside that zoom, and the window show the ground between them.
    spread = max(max_x - min_x, (max_y - min_y) * width / height) * 1.1
    map_wnd.set_zoom(max(across, spread), Unit.m)
    return map_wnd, layr


@dataclass
class SchemeReport:
    """The page of one drawing. The values, the stamp and the legend are those of the print that drew it."""

    scheme: Scheme
    style: int
    pdf: str
    values: list = field(default_factory=list)  # lines 2 to 6 of "Data.txt", each after its first comma
    stamp: str = ""  # the signature stamp of this print, if one was made
    legend: str = ""

    def actEntireMap(self, *_):
        return self.actCreateReport(0)

    def actSelectedSheet(self, *_):
        return self.actCreateReport(1)

    def selectedSheet(self):
        """The bounds of the selected sheet of the grid; the last one wins."""
        if selection_manager.count == 0:
            QMessageBox.information(None, "Предупреждение", "Нет выбранных листов.")
            return None
        if selection_manager.table.name != "Сетка":
            QMessageBox.information(None, "Предупреждение", "Выбран не лист сетки.")
            return None
        bounds = None
        for feature in selection_manager.get_as_table().items():
            bounds = feature.geometry.bounds
        return bounds

    def actCreateReport(self, astyle):
        """Lays out the page, the whole map window (0) or the selected sheet (1), and writes it to the PDF file."""
        sheet = self.selectedSheet() if astyle == 1 else None
        if (astyle == 1 and sheet is None) or self.style == NO_REPORT:
            return None
        map_wnd = self.scheme.map_wnd
        if sheet is None:
            center, scale = map_wnd.center, map_wnd.scale
        else:
            center, scale = ((sheet.xmin + sheet.xmax) / 2, (sheet.ymin + sheet.ymax) / 2), self.scheme.axScale

        def mapItem(frame):
            item = MapReportItem(frame, map_wnd.map)
            item.center = center
            item.scale = scale
            return item

        return writePage(self.style, self.pdf, self.values, self.stamp, self.legend, mapItem, scale)


def writePage(style, pdf, values, stamp, legend, mapItem, scale):
    """The page of the scheme with the map that `mapItem(frame)` gives, at `scale`; says where it was written."""
    printer = QPrinter()
    printer.setPageSize(QPageSize(QPageSize.A4))
    printer.setPageOrientation(QPageLayout.Landscape if style == DECLARATION else QPageLayout.Portrait)
    printer.setOutputFormat(QPrinter.PdfFormat)
    printer.setOutputFileName(pdf)
    reportview = view_manager.create_reportview()
    reportview.set_printer(printer)
    reportview.view_scale = 100
    items = reportview.report.items
    font = fonts()
    if style == DECLARATION:
        frame = Rect(2.6, 4.7, 15.6, 17.7)
        texts, lines, pen = DECLARATION_TEXTS, DECLARATION_LINES, Style.from_mapinfo("Pen (1,2,0)")
        texts = [*texts, ((3.8, 3.4, 4.9, 3.8), f"1:{round(scale)}", 3)]
    else:
        frame = Rect(1, 4.45, 17, 20.95)
        texts, lines, pen = OUTLINE_TEXTS, OUTLINE_BOX, Style.from_mapinfo("Pen (2,2,255)")
        texts = [*texts, ((4.96, 4, 12.39, 4.42), f"1:{round(scale)}", 3)]
        items.add(createLine(2.69, 22.91, 1, 23.42, Style.from_mapinfo(BINDING_PEN)))
    for place, text, size in texts:
        items.add(textString(reportview, *place, text, font[size]))
    for place in lines:
        items.add(createLine(*place, pen))
    items.add(mapItem(frame))
    if style == DECLARATION and stamp:
        items.add(RasterReportItem(Rect(17.1, 16.5, 25.1, 19), stamp))
    if style == OUTLINE and legend:
        items.add(RasterReportItem(Rect(6.35, 20.95, 19.06, 28.67), legend))
    if style == DECLARATION and values:
        values = [values[0], " ".join(values[1:4]), *values[4:5]]
    for place, value in zip(VALUE_PLACES[style], values):
        items.add(textString(reportview, *place, value, font[3]))
    reportview.publish()
    QMessageBox.information(None, "Отчет", f"Отчет записан в файл {pdf}.")
    return pdf


def writeMapPicturePage(style, pdf, values, stamp, legend, picture, scale):
    """The same page with a picture of the map window that another GIS has saved at the frame's size."""
    if style == NO_REPORT:
        return None
    return writePage(style, pdf, values, stamp, legend, lambda frame: RasterReportItem(frame, picture), scale)


def addToolButtons(report, iconFolder):
    """The ribbon buttons of the sheet grid, the report and the labels; pressed again, a button replaces its earlier
    self."""
    btnGrid = ActionButton("Сетка листов", icon=iconFolder + "ActionCreateGrid.png")
    btnGrid.action.triggered.connect(report.scheme.actCreateGrid)
    btnGrid.action.setToolTip("Создать сетку листов для печати")
    btnReport = ActionButton("Формировать отчет", icon=iconFolder + "ActionPrint.png")
    actionPrint = QAction("Для всего окна карты", btnReport.action, objectName="reportEntireMap")
    actionPrint.setIcon(QIcon(iconFolder + "ActionPrint.png"))
    actionPrint.setToolTip("Создать отчет для всего окна карты")
    actionPrint.triggered.connect(report.actEntireMap)
    actionPrintList = QAction("Для выбранного листа", btnReport.action, objectName="reportSelectedSheet")
    actionPrintList.setIcon(QIcon(iconFolder + "ActionPrintList.png"))
    actionPrintList.setToolTip("Создать отчет для выбранного листа сетки")
    actionPrintList.triggered.connect(report.actSelectedSheet)
    menuReport = QMenu()
    menuReport.addAction(actionPrint)
    menuReport.addAction(actionPrintList)
    btnReport.action.setMenu(menuReport)
    btnReport.menu = menuReport  # kept alive with the button
    Position("Планы", "Сетка и печать листов").add(btnGrid, 2).add(btnReport, 2)
    btnAutoLabel = ActionButton("Разнести подписи точек", icon=iconFolder + "ActionAutoLabel.png")
    btnAutoLabel.action.triggered.connect(report.scheme.actAutoLabel)
    btnAutoLabel.action.setToolTip("Автоматически раздвинуть подписи точек")
    Position("Планы", "Элементы оформления").add(btnAutoLabel, 2)
    return [btnGrid, btnReport, btnAutoLabel]
