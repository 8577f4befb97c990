"""The classifiers with which the importer turns the codes of older extracts into texts.

They have the paths of the registry's own files, which may be copied over them. The twelfth, "MP_v06/dMethod_v02.xsd",
is written with the schema of the boundary plan.
"""
from .xsd import Expansion, Schema, registry_list

KPT, KVZU = "KPT_v09/SchemaCommon/", "KVZU_v06/SchemaCommon/"

# file: lists of data/codes
CLASSIFIERS = {
    KPT + "dRealty_v02.xsd": ["extracts/realty_types"],
    KPT + "dAssBuilding_v01.xsd": ["extracts/building_purposes"],
    KPT + "dUnit_v01.xsd": ["extracts/units"],
    KPT + "dTypeParameter_v01.xsd": ["key_parameters"],
    KPT + "dAllDocumentsOut_v02.xsd": ["documents", "extracts/documents"],
    KPT + "dParcels_v01.xsd": ["extracts/parcel_kinds"],
    KPT + "dStates_v01.xsd": ["extracts/states"],
    KPT + "dUtilizations_v01.xsd": ["utilizations", "extracts/utilizations"],
    KVZU + "dRights_v01.xsd": ["extracts/rights"],
    KVZU + "dCategories_v01.xsd": ["categories"],
    KVZU + "dEncumbrances_v02.xsd": ["extracts/encumbrances"],
}


class Classifier(Schema):
    def code_list(self, codes):
        merged = {}
        for name in CLASSIFIERS[self.path]:
            merged.update(super().code_list(name))
        return registry_list(self.path, dict(sorted(merged.items())))


def classifier_files():
    """{path below XSDSchemes: root element}"""
    files = {}
    for path, lists in CLASSIFIERS.items():
        expansion = Expansion(Classifier(path, root=None, modules=[]))
        expansion.code_type(lists[0].split("/")[-1], expansion.file_at(path, None))
        files.update(expansion.files)
    return files
