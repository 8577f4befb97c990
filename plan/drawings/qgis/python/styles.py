"""How the layers of a drawing look. A colour is a tuple of red, green and blue."""

from qgis.core import (
    QgsCategorizedSymbolRenderer,
    QgsFillSymbol,
    QgsLabeling,
    QgsLineSymbol,
    QgsMarkerSymbol,
    QgsPalLayerSettings,
    QgsProperty,
    QgsRendererCategory,
    QgsSingleSymbolRenderer,
    QgsSymbolLayer,
    QgsTextFormat,
    QgsVectorLayerSimpleLabeling,
    QgsWkbTypes,
)
from qgis.PyQt.QtGui import QColor, QFont

BLACK, RED, BLUE = (0, 0, 0), (255, 0, 0), (0, 0, 255)
WIDTH = "0.33"


def _show(layer, symbol):
    layer.setRenderer(QgsSingleSymbolRenderer(symbol))
    layer.triggerRepaint()


def styleRegions(layer, outline=None):
    """No fill; without a colour no outline either, which leaves only the labels."""
    border = {"color_border": QColor(*outline).name(), "style_border": "solid"} if outline else {"style_border": "no"}
    _show(layer, QgsFillSymbol.createSimple({"color": "blue", "style": "no", "width_border": WIDTH, **border}))


def styleLines(layer, color, width=WIDTH, pattern="solid"):
    _show(layer, QgsLineSymbol.createSimple({"color": QColor(*color).name(), "line_style": pattern, "width": width}))


def styleBoundaries(layer):
    """New parts red and existing ones black, as the legend says."""
    styleLines(layer, RED)
    color = QgsProperty.fromExpression("if(\"CLASSID\" = 1, 'red', 'black')")
    layer.renderer().symbol().symbolLayer(0).setDataDefinedProperty(QgsSymbolLayer.PropertyStrokeColor, color)


def stylePoints(layer, color, existing=False):
    """A new point is a dot in its colour; an existing one a black ring filled white, as the legends show them."""
    fill, outline = ("white", "black") if existing else (QColor(*color).name(), QColor(*color).name())
    _show(layer, QgsMarkerSymbol.createSimple({"name": "circle", "color": fill, "outline_color": outline}))


def labelLayer(layer, size, color, field="Name", placement=QgsPalLayerSettings.Line, callouts=True):
    """Liquidated points are labelled in underlined italics."""
    font = QFont("Arial", size)
    font.setItalic(layer.name() == "LiqPoints")
    font.setUnderline(layer.name() == "LiqPoints")
    text = QgsTextFormat()
    text.setFont(font)
    text.setSize(size)
    text.setColor(QColor(*color))
    settings = QgsPalLayerSettings()
    settings.setFormat(text)
    settings.fieldName = field
    settings.placement = placement
    settings.callout().setEnabled(callouts)
    if layer.geometryType() == QgsWkbTypes.PointGeometry:
        settings.dist = 1  # mm, clear of the symbol
    elif layer.geometryType() == QgsWkbTypes.PolygonGeometry and layer.name() != "QuartalsRegion":
        # Along the outline it could stand in the neighbour; a quarter's, in the middle, would stand in a parcel. Inside,
        # turned along a narrow strip; where it does not fit inside, beside the parcel on a leader.
        settings.placement = QgsPalLayerSettings.Free
        settings.polygonPlacementFlags = QgsLabeling.PolygonPlacementFlags(
            QgsLabeling.AllowPlacementInsideOfPolygon | QgsLabeling.AllowPlacementOutsideOfPolygon
        )
    # A crowded label can be moved; a dropped one would go unnoticed.
    settings.displayAll = callouts
    layer.setLabeling(QgsVectorLayerSimpleLabeling(settings))
    layer.setLabelsEnabled(True)
    layer.triggerRepaint()


def styleBackground(layer, color, labelColumn):
    if layer.geometryType() == QgsWkbTypes.PointGeometry:
        stylePoints(layer, color)
    elif layer.geometryType() == QgsWkbTypes.LineGeometry:
        styleLines(layer, color)
    else:
        styleRegions(layer, color)
    if layer.fields().indexFromName(labelColumn) >= 0:
        labelLayer(layer, 10, BLACK, labelColumn, QgsPalLayerSettings.Curved, callouts=False)


def styleStations(layer):
    """The stations of the survey network that the document lists: black triangles, as the network's own."""
    _show(layer, QgsMarkerSymbol.createSimple({"name": "triangle", "color": "black", "size": "2"}))
    labelLayer(layer, 8, BLACK)


def styleSurveyPoints(layer):
    classes = [
        ("circle", "black", "1", "характерная точка границы"),
        ("square", "red", "2", "пункт ОМС"),
        ("triangle", "black", "2", "пункт ГГС"),
    ]
    categories = [
        QgsRendererCategory(value, QgsMarkerSymbol.createSimple({"name": shape, "color": color, "size": size}), legend)
        for value, (shape, color, size, legend) in enumerate(classes)
    ]
    layer.setRenderer(QgsCategorizedSymbolRenderer("classid", categories))
    labelLayer(layer, 8, BLACK, "Name", QgsPalLayerSettings.Curved, callouts=False)


def styleSurveyLines(layer, showLengths):
    styleLines(layer, BLACK, "0.12")
    if showLengths:
        labelLayer(layer, 8, BLACK, "X", QgsPalLayerSettings.Curved, callouts=False)
