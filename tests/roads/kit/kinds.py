"""The document kinds of a built product."""

from pathlib import Path
from typing import NamedTuple
from xml.etree import ElementTree


class Kind(NamedTuple):
    caption: str
    description: Path


def shipped_kinds(dist):
    """{name: Kind} for the kinds that have an example, in the order of the manager's list."""
    items = ElementTree.parse(dist / "Apps64/VRSchemes.xml").iterfind(".//Item[@Example]")
    kinds = [Kind(item.get("Caption"), dist / "Apps64" / item.get("File")) for item in items]
    return {kind.description.stem: kind for kind in kinds}
