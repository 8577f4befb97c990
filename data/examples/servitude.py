"""A right of way across a garden plot, over the neighbouring parcels and their quarter."""
from assemble.example import map_table

from .common import *

BLACK, BLUE = "0", "16711680"
PARCELS = map_table("Участки.tab", {
    f"{BLOCK}:21": "-31 0.6, -30.2 40.7, 0.8 40.1, 0 0", f"{BLOCK}:22": "0 0, 0.8 40.1, 38.8 39.4, 38 -0.7",
    f"{BLOCK}:23": "38 -0.7, 38.8 39.4, 70.8 38.8, 70 -1.3", f"{BLOCK}:24": "0.8 40.1, 1.4 72.1, 39.4 71.4, 38.8 39.4"})
QUARTERS = map_table("Кварталы.tab", {BLOCK: "-60 -8, -55 110, 120 105, 115 -11"})

EXAMPLES = {"ServitudeScheme": {
    "Title/Name": "Проход и проезд к земельному участку 50:99:0010203:24", "Title/ShortName": "Граница сервитута",
    "CadastralBlock": BLOCK, "Area": "168", "Number": "Постановление от 18.03.2024 № 215", "Scale": "1:2000",
    "FIO": "Глава администрации Лебедев П. А.", "Appointment": ":22/чзу1", "CadastralNumber": f"{BLOCK}:22",
    "Address": "Московская область, Заозёрский район, д. Берёзовка, ул. Садовая, д. 7", "Category": "003002000000",
    "CoordSys": "МСК-50, зона 1", "Geopoint_opred": SATELLITE, "Tolerance": "0.10",
    "Users": [{"CadastralNumber": f"{BLOCK}:22", "Name": "Рябинин Олег Петрович", "Right": "Собственность"}],
    "GraphicData": [{"Name": "Границы земельных участков по сведениям ЕГРН", "File": PARCELS, "Color": BLACK,
                     "Label": "Номер"},
                    {"Name": "Граница кадастрового квартала", "File": QUARTERS, "Color": BLUE, "Label": "Номер"}],
    "Graphics/NewParcel": [land("26 -0.48, 26.4 21, 20 29.4, 20.2 39.74, 24.2 39.67, 24 30.7, 30.4 22.3, 30 -0.55",
                                Definition=":22/чзу1")]}}
