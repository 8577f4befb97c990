"""The schemas of the forest development project, in the forestry agency's layout below "XSDSchemes/Forest".

A primary file lies in `xsd/forestDevelopmentProject/<version>/`, so that the 22 classifier files in `xsd/` are two
folders above it; the agency's published files copied over ours take their places.
"""
from assemble.xsd import Schema

FOREST = "http://rosleshoz.gov.ru/xmlns/"
OLD_VERSIONS = ["4.1", "4.2", "4.3", "4.4", "4.5"]
NEW_VERSIONS = ["4.6", "4.7"]

# The modules of formats 4.6 and 4.7, as the agency's main file of 4.6 imports them: {prefix: (file, namespace)}.
MODULES = {"ns0": ("common/cTypes.xsd", FOREST + "cTypes/4.2"), "ns1": ("common/commonType.xsd", FOREST + "commonType/4.1"),
           "ns2": ("common/sTypes.xsd", FOREST + "sTypes/4.1"), "ns3": ("common/forestUseType.xsd", FOREST + "forestUseType/4.1"),
           "ns4": ("common/infoType.xsd", FOREST + "infoType/4.1"), "ns5": ("common/measuresType.xsd", FOREST + "measuresType/4.1")}

# The grouped tables of the newer formats name their inner elements with further prefixes; each is bound to the
# namespace of the module that holds its table, so that six modules serve the whole document.
INNER = {"ns6": "ns4", "ns7": "ns4", "ns8": "ns5", "ns9": "ns5", "ns10": "ns5", "ns11": "ns5", "ns12": "ns5",
         "ns13": "ns3", "ns14": "ns3", "ns15": "ns3"}

# {newer: {prefix: namespace}} declared on the root of a project.
NAMESPACES = {
    True: {**{prefix: uri for prefix, (_, uri) in MODULES.items()},
           **{prefix: MODULES[module][1] for prefix, module in INNER.items()}},
    # The finishing of the XML names the forestry that it adds to a location "ct:forestry" in the older formats.
    False: {"ns0": FOREST + "cTypes/4.2", "ns2": FOREST + "sTypes/4.1", "ct": FOREST + "cTypes/4.2"},
}


# The variants of the older format, as flags of data/schemas/forest_project.schema.
FLAGS = {"4.1": {"upto42", "upto43"}, "4.2": {"upto42", "upto43", "from42"}, "4.3": {"upto43", "from42", "from43"},
         "4.4": {"from42", "from43", "from44"}, "4.5": {"from42", "from43", "from44", "from45"},
         "4.6": set(), "4.7": {"from47"}}


def project_schema(version):
    """The schema of a version: the older ones with the two modules beside the main file, the newer with six below."""
    if version in OLD_VERSIONS:
        modules = ["forest_stypes", "forest_ctypes", "forest_project"]
        imports = {"forest_ctypes": ("cTypes.xsd", FOREST + "cTypes/4.2"), "forest_stypes": ("sTypes.xsd", FOREST + "sTypes/4.1")}
    else:
        modules = ["forest_stypes", "forest_ctypes", "forest_common", "forest_info", "forest_measures", "forest_use",
                   "forest_project46"]
        files = dict(zip(modules, ["ns2", "ns0", "ns1", "ns4", "ns5", "ns3"]))
        imports = {module: MODULES[prefix] for module, prefix in files.items()}
    return Schema(f"Forest/xsd/forestDevelopmentProject/{version}/forestDevelopmentProject.xsd",
                  "forestDevelopmentProject", modules, FLAGS[version], namespace=FOREST + f"forestDevelopmentProject/{version}",
                  imports=imports, shared={"forest_stypes"}, whole=True)
