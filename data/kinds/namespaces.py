"""The schemas of the map-plan, the territory description and the documents that accompany them."""
from assemble.form import constant
from assemble.xsd import Schema

from .boundary_plan import OLD_ADDRESS_CODES

REGISTRY = "urn://x-artefacts-rosreestr-ru/"
NAMES = ("../SchemaCommonSMEV/smev-supplementary-commons-1.0.1.xsd",
         "urn://x-artefacts-smev-gov-ru/supplementary/commons/1.0.1")

# The prefix of each module in the XML; the writers spell some of them.
PREFIXES = {"names": "tns", "documents": "Doc2", "engineer": "CadEng", "spatial": "Spa1", "boundary": "gBound1",
            "zone": "Zon1", "address": "adrInp2", "sender": "Sen", "organisation": "Org", "authority": "Gov",
            "person": "Pers"}


def schema(root, version, namespace, main, flags, codes, **modules):
    """Each of `modules` is given as "file namespace"."""
    imports = {"names": NAMES}
    for module, place in modules.items():
        file, uri = place.split()
        imports[module] = (f"_{file}.xsd", f"{REGISTRY}commons/complex-types/{uri}")
    return Schema(f"{root}_{version}/{root}/{root}_{version}.xsd", root, ["values", *imports, main], {"old", *flags},
                  codes, f"{REGISTRY}incoming/{namespace}", imports, "../SchemaCommon")


def declarations(of, **renamed):
    """The namespace attributes of a document's root; `renamed` gives a module another prefix."""
    prefixes = {**PREFIXES, **renamed}
    return [constant("@xmlns", of.namespace),
            [constant("@xmlns:" + prefixes[module], uri) for module, (_, uri) in of.imports.items()]]


MAP_PLAN = schema(
    "MapPlan", "v01", "map-plan/1.0.7", "map_plan", {"first", "foreigners"},
    {**OLD_ADDRESS_CODES, "documents": "dAllDocuments_v02.xsd", "zones": "dZone_v01.xsd",
     "utilizations": "dUtilizations_v01.xsd"},
    documents="DocumentInfo_v03 document-info/3.1.1", engineer="CadastralEngineer_v02 cadastral-engineer/2.0.1",
    spatial="Spatial_v01 entity-spatial/1.0.2", boundary="Boundary_v02 boundary/2.0.1", zone="Zone_v02 zone/2.1.1",
    address="AddressInp_v02 address-input/2.0.1")
TERRITORY = schema(
    "TerritoryToGKN", "v01", "territory-to-gkn/1.0.4", "map_plan", set(), {"documents": "dAllDocuments_v03.xsd"},
    documents="DocumentInfo_v05 document-info/5.0.1", engineer="CadastralEngineer_v04 cadastral-engineer/4.1.1",
    spatial="Spatial_v02 entity-spatial/2.0.1")
ZONE = schema(
    "ZoneToGKN", "v05", "zone-to-gkn/5.0.8", "to_registry", {"second"},
    {"documents": "dAllDocuments_v03.xsd", "zones": "dZoneInp_v02.xsd", "allowed_uses": "dAllowedUse_v02.xsd",
     "authorities": "dGovernanceCode_v01.xsd", "urban_soviet_types": "dUrbanDistrictSovietVillage_v01.xsd",
     "level_types": "dLocation_v01.xsd", "apartment_types": "dApartment_v02.xsd"},
    documents="DocumentInfo_v05 document-info/5.0.1", zone="Zone_v04 zone/4.2.2",
    address="AddressInp_v06 address-input/6.0.1", sender="SenderInfo_v05 sender/5.0.1",
    organisation="Organization_v04 organization/4.0.1", authority="Governance_v05 governance/5.0.1",
    person="Person_v05 person/5.0.2")
BOUNDARY = schema(
    "BoundToGKN", "v03", "bound-to-gkn/3.0.4", "to_registry", set(),
    {"documents": "dAllDocuments_v02.xsd", "authorities": "dGovernanceCode_v01.xsd"},
    documents="DocumentInfo_v03 document-info/3.1.1", boundary="Boundary_v02 boundary/2.0.1",
    address="AddressInp_v02 address-input/2.0.1", sender="SenderInfo_v02 sender/2.0.1",
    organisation="Organization_v03 organization/3.0.1", authority="Governance_v03 governance/3.0.1",
    person="Person_v03 person/3.0.1")
