#include "plan/xml/forestry/location_form.h"

#include "framework/core/text.h"
#include "plan/document/description/forestry/kinds.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/document/edit/nested_list.h"
#include "plan/document/forestry/lists.h"

namespace kivo::forest {
namespace {

constexpr Part cellOrder[] = {Part::Subforestry, Part::Tract, Part::Quarter, Part::TaxationUnit, Part::CuttingArea};

/// The forestry of a subforestry, by the subforestry's code (all of a text without "="), as the list names it; both
/// attributes empty when the list lacks it.
void writeForestryOf(const Document& document, const QString& subforestry, XmlNode forestry) {
    const QString code = subforestry.contains('=') ? textBefore(subforestry, "=") : subforestry;
    const TSubForestry entry = ForestryBySubForestryId(document, Trim(code));
    forestry.setAttr("id", entry.forestryId);
    forestry.setAttr("name", entry.forestryName);
}

} // namespace

const char* partName(Part part) {
    switch (part) {
    case Part::Forestry:
        return "forestry";
    case Part::Subforestry:
        return "subforestry";
    case Part::Tract:
        return "tract";
    case Part::Quarter:
        return "quarter";
    case Part::TaxationUnit:
        return "taxationUnit";
    case Part::CuttingArea:
        return "cuttingArea";
    case Part::CadastralNumber:
        return "cadastralNumber";
    }
    return "";
}

std::span<const Part> cellParts() {
    return cellOrder;
}

QString& Place::operator[](Part part) {
    switch (part) {
    case Part::Forestry:
        if (!forestry)
            forestry.emplace();
        return *forestry;
    case Part::Subforestry:
        return subforestry;
    case Part::Tract:
        return tract;
    case Part::Quarter:
        return quarter;
    case Part::TaxationUnit:
        return taxationUnit;
    case Part::CuttingArea:
        return cuttingArea;
    case Part::CadastralNumber:
        return cadastralNumber;
    }
    return cadastralNumber;
}

const QString& Place::operator[](Part part) const {
    static const QString none;
    if (part == Part::Forestry)
        return forestry ? *forestry : none;
    return const_cast<Place&>(*this)[part];
}

bool writePlace(const Document& document, const LocationForm& form, const Place& place, XmlNode location) {
    const auto named = [&](Part part) { return form.prefix + partName(part); };
    if (place.outsideForest && form.cadastral) {
        textElement(location, named(Part::CadastralNumber), place.cadastralNumber);
        return false;
    }
    // An empty forestry is left out rather than written with empty attributes, which no reader takes for a value.
    const bool hasForestry = place.forestry && !isBlank(*place.forestry);
    if (hasForestry && form.references == Value::CodeName)
        classifierAlways(location, named(Part::Forestry), *place.forestry);
    else if (hasForestry)
        writeForm(location, named(Part::Forestry), *place.forestry, form.references, When::Always);
    else if (form.forestry == ForestryFrom::Subforestry && !place.subforestry.isEmpty())
        writeForestryOf(document, place.subforestry, location.addChild(named(Part::Forestry)));
    if (place.noSubforestry && !place.subforestry.isEmpty())
        location.addChild(named(Part::Subforestry)).setAttr("name", "");
    else
        writeForm(location, named(Part::Subforestry), place.subforestry, form.references, When::NonEmpty);
    writeForm(location, named(Part::Tract), place.tract, form.references, When::NonEmpty);
    writeForm(location, named(Part::Quarter), place.quarter, Value::Text, form.quarters);
    writeForm(location, named(Part::TaxationUnit), place.taxationUnit, Value::Text, form.quarters);
    if (form.writesCuttingArea)
        writeForm(location, named(Part::CuttingArea), place.cuttingArea, form.cuttingArea, form.cuttingAreaWhen);
    return true;
}

std::vector<Place> cellPlaces(const QString& text) {
    std::vector<Place> places;
    for (const QStringList& fields : parseNestedList(text, int(std::size(cellOrder)))) {
        Place& place = places.emplace_back();
        for (size_t part = 0; part < std::size(cellOrder); ++part)
            place[cellOrder[part]] = Trim(fields.value(int(part)));
    }
    return places;
}

QString locationPrefix(const Document& document, const QString& source) {
    const ForestKind* kind = forestKindOfPath(source);
    return kind ? kind->prefixesFor(document.kind().version).rows : QString();
}

LocationForm locationForm(const Document& document) {
    LocationForm form;
    form.prefix = forestryOf(document.kind()).tablePrefix;
    return form;
}

} // namespace kivo::forest
