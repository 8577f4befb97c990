"""The district tells the registry that a parcel has another permitted use."""
from .common import *

PARCEL = {"cad_number": BLOCK + ":41", "type": "002001001000"}

EXAMPLES = {"InteractEntryRealty": {
    "document_code": "558238000000", "document_name": "Постановление об изменении вида разрешённого использования",
    "document_number": "318", "document_date": "22.04.2024",
    "sender/name": ADMINISTRATION, "inn": "5099000001", "ogrn": "1025099000001", "attachments": ["Постановление.pdf"],
    "objects/permitted_use": [{**PARCEL, "by_document": "Для индивидуального жилищного строительства",
                               "land_use": "214002001000"}]}}
