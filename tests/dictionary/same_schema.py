#!/usr/bin/python3
"""Compares two schema files as a reader of them sees them: element names, attribute names and values in their
order, and texts, with Python's own XML reader. Prints the first difference and exits 1; exits 0 when they are equal.

  same_schema.py A.xml B.xml [--ignore ELEMENT@ATTRIBUTE ...]
"""
import sys
import xml.etree.ElementTree as ElementTree


def walk(element, path, ignored):
    attributes = [(name, value) for name, value in element.attrib.items() if f"{element.tag}@{name}" not in ignored]
    yield path, element.tag, attributes, (element.text or "").strip()
    for index, child in enumerate(element):
        yield from walk(child, f"{path}/{child.tag}[{index}]", ignored)


def main(arguments):
    first, second, *rest = arguments
    ignored = {rest[i + 1] for i in range(len(rest)) if rest[i] == "--ignore"}
    left = list(walk(ElementTree.parse(first).getroot(), "", ignored))
    right = list(walk(ElementTree.parse(second).getroot(), "", ignored))
    for a, b in zip(left, right):
        if a != b:
            print(f"{a[0]}: {a[1:]} != {b[1:]}")
            return 1
    if len(left) != len(right):
        print(f"{len(left)} elements != {len(right)} elements")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
