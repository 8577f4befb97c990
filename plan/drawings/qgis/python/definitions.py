"""The vocabulary of the drawing editor: layer names and what a window is told of its drawing."""

from dataclasses import dataclass, field

rlarr = [
    ["NewPoints", "Новые точки (NewPoints)"],
    ["OldPoints", "Старые точки (OldPoints)"],
    ["ParcelsLine", "Границы участка (ParcelsLine)"],
    ["ParcelsRegion", "Земельный участок (ParcelsRegion)"],
    ["QuartalsRegion", "Кадастровые кварталы (QuartalsRegion)"],
    ["Polygometry", "Полигонометрия (Polygometry)"],
    ["LinkingBases", "Привязка базисов (LinkingBases)"],
    ["GeodesicBases", "Исходные пункты (GeodesicBases)"],
    ["ExistParcels", "Земельные участки ЕГРН (ExistParcels)"],
    ["Servitute", "Сервитут (Servitute)"],
    ["ObjectGrid", "Сетка листов (ObjectGrid)"],
]

# Attribute positions, the same in every layer. On a survey line X holds the length.
ID, NAME, X, Y, ROTATION, CLASSID = range(6)

OVERVIEW_KIND = 1
GEODETIC_KIND = 3
LOCATION_KIND = 5  # a building among the registered land parcels
STATIONS = "GeodesicBases"  # the survey stations that the document lists
NEIGHBOURS = "ExistParcels"  # the registered land parcels around a building

PICTURE_DPI = 72
PIXEL_METRES = 0.0254 / PICTURE_DPI


def getnamerus(anamelat):
    return next((caption for name, caption in rlarr if name == anamelat), "")


def getnamelat(anamerus):
    return next((name for name, caption in rlarr if caption == anamerus), "")


@dataclass
class SheetHeader:
    """The rows above the map of a printed sheet. The map gives up `rows` of them; the others lie over it."""

    title: str = ""
    subtitle: str = ""
    description: list = field(default_factory=list)
    rows: int = 0


@dataclass
class Drawing:
    """`width` and `height` are the picture's, in pixels of 1/72 inch. Folders end with a slash."""

    kind: int
    caption: str
    width: int
    height: int
    workPath: str
    uiFolder: str
    iconsFolder: str
    tabName: str = "ParcelsLine"
    header: SheetHeader = field(default_factory=SheetHeader)
    offersPreview: bool = True
