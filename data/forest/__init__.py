"""The forestry classifiers that ship, and the lists of forestries that each forestry kind reads."""
import xml.etree.ElementTree as ET
from pathlib import Path

from .catalogues import KINDS, NAMES, forestry_lists

HERE = Path(__file__).resolve().parent


def forest_files():
    """{path below XSDSchemes: root element}: the 22 classifiers in `Forest/xsd`, and every kind's lists."""
    def read(file):  # with the comments that mark a sample
        return ET.parse(file, ET.XMLParser(target=ET.TreeBuilder(insert_comments=True))).getroot()
    files = {f"Forest/xsd/{file.name}": read(file)
             for file in sorted((HERE / "xsd").glob("*.xml"))}
    missing = [name for name in NAMES if f"Forest/xsd/{name}.xml" not in files]
    assert not missing, f"no classifier files for {missing}"
    classifiers = {name: [row.attrib for row in files[f"Forest/xsd/{name}.xml"].iter("Row")]
                   for name in ("forestry", "subforestry", "tract", "subject")}
    districts = municipal_districts(files["Forest/xsd/OKTMO.xml"])
    for kind in KINDS:
        for name, root in forestry_lists(classifiers).items():
            files[f"Forest/{kind}/{name}"] = root
        files[f"Forest/{kind}/municipalDistrict.xml"] = districts
    return files


def municipal_districts(oktmo):
    """The municipal districts of the regions of the OKTMO tree, a row each, by which a report names its district;
    a region's code begins with the number of its subject."""
    root = ET.Element("municipalDistrict")
    for region in oktmo.iter("row"):
        for subject in region.findall("Item"):
            for district in subject.findall("Item"):
                ET.SubElement(root, "row", subjectId=subject.get("Code", "")[:2], id=district.get("Code", ""),
                              name=district.get("Value", ""))
    return root
