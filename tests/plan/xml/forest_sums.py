#!/usr/bin/env python3
"""Recomputes the grouped figures of a forest development project from the leaf rows of its XML.

Every sum of a group must equal the sum of its rows, every table's total be at least the sum of its groups (records
without a group count there alone), and the fire classes' middle class and shares must follow from their areas. Element names are matched without their namespaces, so the
script reads any version from 4.6 on. Prints what disagrees and exits with 1; prints the number of checks otherwise.

    forest_sums.py project.xml
"""
import sys
import xml.etree.ElementTree as ET
from decimal import Decimal, ROUND_HALF_EVEN

checks = 0
faults = []


def local(element):
    return element.tag.rsplit("}", 1)[-1]


def child(element, name):
    for item in element:
        if local(item) == name:
            return item
    return None


def children(element, name):
    return [item for item in element if local(item) == name]


def value(element, name):
    found = child(element, name) if element is not None else None
    return float(found.text) if found is not None and found.text else 0.0


def agree(what, stated, computed):
    global checks
    checks += 1
    if abs(stated - computed) > 1e-9 * max(1.0, abs(computed)):
        faults.append(f"{what}: {stated} in the XML, {computed} from its rows")


def at_least(what, stated, computed):
    """Records without a group count in a table's total alone, so the total is at least the sum of its groups."""
    global checks
    checks += 1
    if stated < computed - 1e-9 * max(1.0, abs(computed)):
        faults.append(f"{what}: {stated} in the XML, less than the {computed} of its groups")


def resources_of(row):
    return child(row, "resources")


def sum_rows(rows, name, cap=None):
    total = sum(value(resources_of(row), name) for row in rows)
    return min(total, cap) if cap is not None else total


def check_groups(table, info, items, names, caps={}):
    """A table's total is the sum of its groups, each group's the sum of its item rows."""
    groups = children(child(table, info), "row") if child(table, info) is not None else []
    for name in names:
        for index, group in enumerate(groups):
            listed = child(group, items)
            if listed is None or len(listed) == 0:
                continue
            agree(f"{local(table)} {info} row {index + 1} {name}", value(resources_of(group), name),
                  sum_rows(children(listed, "row"), name, caps.get(name)))
        total = value(resources_of(table), name)
        if name in caps:
            at_least(f"the cap of {local(table)} {name}", caps[name], total)
        else:
            at_least(f"{local(table)} {name}", total, sum_rows(groups, name))


def round_half_even(number, places=0):
    return float(Decimal(repr(number)).quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_EVEN))


def check_fire_classes(table):
    rows = children(child(table, "locationInfo"), "row")
    classes = ["areaFireClasses_" + c for c in ("I", "II", "III", "IV", "V")]
    amount, percent = child(table, "amount"), child(table, "percent")
    sums = [sum(value(child(row, "amount"), name) for row in rows) for name in classes]
    for name, total in zip(classes, sums):
        agree("fire class " + name, value(amount, name), total)
    total = sum(sums)
    agree("fire classes area", value(amount, "area"), total)
    weighted = sum((index + 1) * part for index, part in enumerate(sums))
    agree("middle class", value(amount, "middleClass"), round_half_even(weighted / total) if total > 0 else 0)
    for name, part in zip(classes, sums):
        agree("share of " + name, value(percent, name), round_half_even(part * 100 / total, 2) if total > 0 else 0)


def check_cuttings_wood(table):
    names = ["area", "rootVolume", "liquidVolume"]
    purposes = children(child(table, "specialPurposeInfo"), "row")
    listed = []
    for purpose in purposes:
        cuttings = children(child(purpose, "typeCuttingInfo"), "row")
        listed += cuttings
        for cutting in cuttings:
            for name in names:
                agree("cutting " + name, value(resources_of(cutting), name),
                      sum_rows(children(child(cutting, "farmInfo"), "row"), name))
        for name in names:
            agree("purpose " + name, value(resources_of(purpose), name), sum_rows(cuttings, name))
    for name in names:
        agree("cuttings " + name, value(resources_of(table), name), sum_rows(purposes, name))  # every record counts
    second = children(child(table, "typeCuttingInfo"), "row")
    agree("cuttings listed twice", len(second), len(listed))


def check_taxation_rates(table):
    for info in [child(table, "farmInfo")] + [child(row, "farmInfo")
                                              for row in children(child(table, "specialPurposeInfo"), "row")]:
        for farm in children(info, "row"):
            agree("farm area", value(resources_of(farm), "area"), sum_rows(children(child(farm, "treeInfo"), "row"),
                                                                          "area"))


def check_reforestation(table):
    rows = children(child(table, "landCategoryInfo"), "row")
    for name in ["synthetic", "sowing", "landing", "combined", "natural", "total"]:
        agree("reforestation " + name, value(child(table, "volumes"), name), sum_rows(rows, name))


def check_distribution(table):
    """Each group of protection categories holds the sum of its categories, rounded to six places."""
    for purpose in children(child(table, "specialPurposeInfo"), "row"):
        for group in children(child(purpose, "groupInfo"), "row"):
            categories = children(child(group, "protectionCategoryInfo"), "row")
            for name, places in (("area", 6), ("percent", None)):
                total = sum_rows(categories, name)
                agree("protection group " + name, value(resources_of(group), name),
                      round_half_even(total, places) if places else total)


def main(path):
    tree = ET.parse(path)
    for table in tree.iter():
        if local(table) != "table":
            continue
        content = {local(item) for item in table}
        if "locationInfo" in content and "amount" in content:
            check_fire_classes(table)
        elif "landCategoryInfo" in content:
            check_reforestation(table)
        elif "typeCuttingInfo" in content:
            check_cuttings_wood(table)
        elif "specialPurposeInfo" in content and "farmInfo" in content:
            check_taxation_rates(table)
        elif "farmInfo" in content:
            check_groups(table, "farmInfo", "treeInfo", ["area", "annualArea"])
        elif "specialPurposeInfo" in content:
            measures = {local(e) for e in table.iter()}
            if "sanritaryRecreationalMeasureInfo" in measures:
                check_groups(table, "specialPurposeInfo", "sanritaryRecreationalMeasureInfo",
                             ["area", "volume", "liquidVolume", "businessVolume"])
            elif "samplePercentage" in measures:
                check_groups(table, "specialPurposeInfo", "locationInfo",
                             ["area", "averageVolume", "volume", "samplePercentage"], {"samplePercentage": 100})
            elif "groupInfo" in measures:
                check_distribution(table)
            elif "treatmentTtrees" in measures:
                quantities = [local(e) for e in resources_of(table)]
                check_groups(table, "specialPurposeInfo", "locationInfo", quantities)
    for fault in faults:
        print(fault)
    print(f"{checks} figures recomputed, {len(faults)} disagree")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
