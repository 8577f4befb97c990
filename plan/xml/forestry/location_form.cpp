#include "plan/xml/forestry/location_form.h"

#include "framework/core/text.h"
#include "plan/document/description/forestry/kinds.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/document/edit/nested_list.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/grid_text/grid_text.h"

#include "framework/core/code_name.h"

#include <cstring>
#include <string>

namespace kivo::forest {
namespace {

/// Whether an entry names a forestry: one that the lists lack, or that no file gave, names none.
bool namesForestry(const TSubForestry& entry) {
    return !entry.forestryId.isEmpty() || !entry.forestryName.isEmpty();
}

/// Writes the forestry of a list's entry; both attributes empty for an entry that names none, or the id left out with
/// `id` NonEmpty.
void writeForestry(const TSubForestry& entry, XmlNode forestry, When id = When::Always) {
    if (id == When::Always || !entry.forestryId.isEmpty())
        forestry.setAttr("id", entry.forestryId);
    forestry.setAttr("name", entry.forestryName);
}

/// Whether the nested table written into `out` is a location that the document folds.
bool foldsLocation(const Document& document, XmlNode out) {
    const char* name = out.raw().name();
    const bool location = QLatin1String(name).compare(QLatin1String("location"), Qt::CaseInsensitive) == 0 ||
                          std::strstr(name, ":location");
    return location && (forestryOf(document.kind()).developmentProject || forestryOf(document.kind()).plotDesign);
}

/// The value that the nested table wrote into a part's element: "id=name" of a reference, the text of another.
QString writtenValue(Part part, XmlNode element) {
    if (part != Part::Subforestry && part != Part::Tract)
        return element.text();
    return CodeName::join(element.attr("id"), element.attr("name"));
}

/// Folds the places that the nested table wrote into a location; a subforestry alone gets its forestry and empty
/// quarter and taxation units; one other part, or none, stays as it is.
void foldWritten(const Document& document, XmlNode location) {
    if (!foldsLocation(document, location))
        return;
    const std::vector<XmlNode> written = location.children();
    if (written.size() == 1 && cellPartNamed(written[0].name()) == Part::Subforestry) {
        // Its forestry before it, empty quarter and taxation units after it, all with its prefix.
        const QString name = written[0].name();
        Place place;
        place.subforestry =
            written[0].hasAttr("id") ? writtenValue(Part::Subforestry, written[0]) : written[0].attr("name");
        location.removeChildren();
        writePlace(document,
                   {.prefix = name.left(name.indexOf(':') + 1),
                    .forestry = ForestryFrom::Subforestry,
                    .forestryId = When::NonEmpty,
                    .unlistedLeftOut = true,
                    .references = Value::RawClassifier,
                    .writesCuttingArea = false},
                   place, location);
        return;
    }
    if (written.size() < 2)
        return;
    std::vector<std::pair<Part, QString>> parts;
    for (const XmlNode& each : written)
        for (const XmlNode& element : each.name().contains(QLatin1String("row")) ? each.children() : std::vector{each})
            if (const std::optional<Part> part = cellPartNamed(element.name()))
                parts.emplace_back(*part, writtenValue(*part, element));
    location.removeChildren();
    writeFolded(document, ForestLocation::fromParts(parts), location);
}

/// Whether the text reads back as it stands from an element or attribute that holds it.
bool keptWhole(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isXmlCharacter(c) && !c.isSurrogate(); });
}

} // namespace

bool writePlace(const Document& document, const LocationForm& form, const Place& place, XmlNode location) {
    // Each part's name is made in the same room, for a large table writes a location a row: a name stands until the
    // next is made.
    const QByteArray prefix = form.prefix.toUtf8();
    std::string name;
    const auto named = [&](Part part) {
        name.assign(prefix.constData(), std::size_t(prefix.size())).append(partName(part));
        return XmlName(name.c_str());
    };
    const auto namedText = [&](Part part) { return form.prefix + partName(part); };
    if (place.outsideForest && form.cadastral) {
        textElement(location, namedText(Part::CadastralNumber), place.cadastralNumber);
        return false;
    }
    // An empty forestry is left out rather than written with empty attributes, which no reader takes for a value.
    const SubforestryCell subforestry(place.subforestry);
    const bool hasForestry = place.forestry && !isBlank(*place.forestry);
    if (hasForestry && form.references == Value::CodeName)
        classifierAlways(location, namedText(Part::Forestry), *place.forestry);
    else if (hasForestry)
        writeForm(location, named(Part::Forestry), *place.forestry, form.references, When::Always);
    else if (form.forestry == ForestryFrom::Subforestry && !subforestry.subforestry.isEmpty()) {
        // A subforestry that the lists lack, and whose cell keeps no forestry of a file, files none rather than one
        // of empty names where the form says so: the check names it.
        if (const TSubForestry entry = forestryOfPlace(document, place.subforestry);
            !form.unlistedLeftOut || namesForestry(entry))
            writeForestry(entry, location.addChild(named(Part::Forestry)), form.forestryId);
    }
    if (place.noSubforestry && !subforestry.subforestry.isEmpty())
        location.addChild(named(Part::Subforestry)).setAttr("name", "");
    else
        writeForm(location, named(Part::Subforestry), subforestry.subforestry, form.references, When::NonEmpty);
    writeForm(location, named(Part::Tract), place.tract, form.references, When::NonEmpty);
    writeForm(location, named(Part::Quarter), place.quarter, Value::Text, form.quarters);
    writeForm(location, named(Part::TaxationUnit), place.taxationUnit, Value::Text, form.quarters);
    if (form.writesCuttingArea)
        writeForm(location, named(Part::CuttingArea), place.cuttingArea, form.cuttingArea, form.cuttingAreaWhen);
    return true;
}

void writeFolded(const Document& document, const ForestLocation& places, XmlNode location) {
    // Made once, as a large table folds a location a row. A subforestry that the lists lack files no forestry of an
    // empty name: the check names it.
    static const LocationForm form{
        .prefix = "ns0:", .forestry = ForestryFrom::Subforestry, .forestryId = When::NonEmpty, .unlistedLeftOut = true};
    writePlace(document, form, places.folded(), location);
}

void insertForestryOf(const Document& document, XmlNode subforestry, const XmlName& name) {
    // A table that writes its subforestry column as a picked value splits the cell at its first "=": the forestry
    // that the cell keeps from a file ends the name, and is filed in an element of its own.
    const QString written = CodeName::join(subforestry.attr("id"), subforestry.attr("name"));
    const SubforestryCell cell(written);
    if (cell.forestry)
        subforestry.setAttr("name", CodeName(cell.subforestry).name());
    const TSubForestry entry =
        cell.forestry ? forestryOfPlace(document, written) : forestryOfSubforestry(document, subforestry.attr("id"));
    if (namesForestry(entry))
        writeForestry(entry, subforestry.parent().insertChild(name, subforestry), When::NonEmpty);
}

LocationCells::LocationCells(const NestedLayout& layout) {
    for (const NestedLayout::Placed& placed : layout.placed) {
        // Each column its own element below the location, its cell written as the nested table writes it as it
        // stands, the subforestry and the tract picked from their lists.
        const std::optional<Part> part = cellPartNamed(placed.rowName);
        plain_ = plain_ && placed.steps.isEmpty() && !placed.joinsLastElement && !placed.rowName.isEmpty() &&
                 !placed.rowName.contains(QLatin1String("row")) && !placed.rowName.contains('@') &&
                 !EqualText(placed.controlType, "ctDateEdit") && !EqualText(placed.controlType, "ctKlass") &&
                 (placed.picked || (part != Part::Subforestry && part != Part::Tract));
        parts_.push_back(placed.written ? part : std::nullopt);
    }
}

bool LocationCells::write(const Document& document, const QString& text, XmlNode location) const {
    if (!plain_ || location.raw().first_child() || !foldsLocation(document, location))
        return false;
    const ForestLocation places = ForestLocation::fromCell(text, parts_);
    int filled = 0;
    for (const Place& place : places.places)
        for (const std::optional<Part>& part : parts_)
            if (part && !place[*part].isEmpty()) {
                if (!keptWhole(place[*part]))
                    return false;
                ++filled;
            }
    // One part or none is written as the nested table writes it.
    if (filled < 2)
        return false;
    writeFolded(document, places, location);
    return true;
}

const FamilyNestedLists& forestryLocationLists() {
    static const FamilyNestedLists rules{.written = foldWritten};
    return rules;
}

QString locationPrefix(const Document& document, const QString& source) {
    const ForestKind* kind = forestKindOfPath(source);
    return kind ? kind->prefixesFor(document.kind().version).rows : QString();
}

} // namespace kivo::forest
