"""Two cutting areas over the sample stands of the shipped valuation folder."""
from .common import *

EXAMPLES = {"Valuation": {
    "Title/Name": "Лесосеки в кварталах 10 и 11", "Declarant": "ООО «Северный лес»",
    "TerLeshoz": "Заозерское лесничество", "CalcStyle": "1",
    "SpatialData": [land("100 100, 300 100, 300 300, 100 300",
                         Definition="Лесосека 1", CadastralNumber="1"),
                    land("620 420, 720 420, 720 520, 620 520",
                         Definition="Лесосека 2", CadastralNumber="2")]}}
