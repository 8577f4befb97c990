#include "plan/document/forestry/location.h"

#include "framework/core/code_name.h"
#include "framework/core/text.h"
#include "plan/document/edit/nested_list.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/grid_text/grid_modes.h"
#include "plan/document/grid_text/grid_text.h"

namespace kivo::forest {
namespace {

constexpr Part cellOrder[] = {Part::Subforestry, Part::Tract, Part::Quarter, Part::TaxationUnit, Part::CuttingArea};
constexpr std::optional<Part> cellColumnOrder[] = {Part::Subforestry, Part::Tract, Part::Quarter, Part::TaxationUnit,
                                                   Part::CuttingArea};

/// Where a part stands in a cell's record.
int cellRank(Part part) {
    return int(std::ranges::find(cellOrder, part) - std::begin(cellOrder));
}

/// A reference as the agency's location names it: "code=name", the code empty for a text without "=", "=" for none.
/// A text with "=" is that already, and is taken as it stands.
QString reference(const QString& text) {
    return CodeName(text).paired() ? text : CodeName::join(QString(), text);
}

/// The units of each quarter, "12(3,5),14(1)", read back in the quarters' order; none where the text is not that.
std::optional<QStringList> unitsByQuarter(const QStringList& quarters, const QString& units) {
    QStringList found;
    qsizetype at = 0;
    for (const QString& quarter : quarters) {
        if (at > 0 && (at >= units.size() || units.at(at++) != QLatin1Char(',')))
            return std::nullopt;
        if (!QStringView(units).mid(at).startsWith(QString(quarter + '(')))
            return std::nullopt;
        at += quarter.size() + 1;
        const qsizetype close = units.indexOf(')', at);
        if (close < 0)
            return std::nullopt;
        found << units.mid(at, close - at);
        at = close + 1;
    }
    return at == units.size() ? std::optional(found) : std::nullopt;
}

using grid_text::nameOf;

// The shipped captions begin with a capital ("Участковое лесничество", "Урочище"), so a caption is matched without
// regard to case; otherwise the print would show the coded value "G_U9901=Сосновское" as it is stored.
QString locationPiece(const TVirtualGridCell& cell) {
    const auto has = [&](const char* part) {
        return cell.caption.contains(QString::fromUtf8(part), Qt::CaseInsensitive);
    };
    if (has("участк")) {
        // A forestry that the cell keeps from a file is filed with the place, and so printed before its subforestry.
        const SubforestryCell kept(cell.text);
        const QString subforestry = "участковое лесничество: " + nameOf(kept.subforestry);
        return kept.forestry ? "лесничество: " + nameOf(*kept.forestry) + ", " + subforestry : subforestry;
    }
    if (has("уроч"))
        return "урочище " + nameOf(cell.text);
    if (has("кварт"))
        return "кв." + cell.text;
    return has("выд") ? "выд." + cell.text : cell.text;
}

} // namespace

const char* partName(Part part) {
    // In the order of Part.
    static constexpr const char* names[] = {"forestry",     "subforestry", "tract",          "quarter",
                                            "taxationUnit", "cuttingArea", "cadastralNumber"};
    return names[int(part)];
}

std::optional<Part> cellPartNamed(QStringView name) {
    for (const Part part : cellOrder)
        if (name.contains(QLatin1String(partName(part))))
            return part;
    return std::nullopt;
}

std::span<const Part> cellParts() {
    return cellOrder;
}

std::span<const std::optional<Part>> cellColumns() {
    return cellColumnOrder;
}

QString& Place::operator[](Part part) {
    if (part == Part::Forestry)
        return forestry ? *forestry : forestry.emplace();
    static constexpr QString Place::*members[] = {nullptr,
                                                  &Place::subforestry,
                                                  &Place::tract,
                                                  &Place::quarter,
                                                  &Place::taxationUnit,
                                                  &Place::cuttingArea,
                                                  &Place::cadastralNumber};
    return this->*members[int(part)];
}

const QString& Place::operator[](Part part) const {
    static const QString none;
    if (part == Part::Forestry)
        return forestry ? *forestry : none;
    return const_cast<Place&>(*this)[part];
}

ForestLocation ForestLocation::fromCell(const QString& text, std::span<const std::optional<Part>> parts) {
    // Read as a nested list is read, each field where it lies: a large table reads a cell a row.
    ForestLocation location;
    const QString trimmed = Trim(text);
    const QStringView cell(trimmed);
    for (qsizetype start = 0, end; (end = cell.indexOf(';', start)) >= 0; start = end + 1) {
        const QStringView record = cell.mid(start, end - start);
        Place& place = location.places.emplace_back();
        qsizetype from = 0;
        for (std::size_t field = 0; field < parts.size() && from <= record.size(); ++field) {
            qsizetype to = record.indexOf('#', from);
            if (to < 0)
                to = record.size();
            if (parts[field])
                place[*parts[field]] = record.mid(from, to - from).toString();
            from = to + 1;
        }
    }
    return location;
}

Place ForestLocation::firstOf(const QString& text) {
    const ForestLocation location = fromCell(Trim(text).endsWith(';') ? text : Trim(text) + ';');
    return location.places.empty() ? Place() : location.places.front();
}

ForestLocation ForestLocation::fromParts(std::span<const std::pair<Part, QString>> parts) {
    ForestLocation location;
    int passed = int(std::size(cellOrder));
    for (const auto& [part, value] : parts) {
        const int rank = cellRank(part);
        if (rank <= passed && rank < int(std::size(cellOrder)))
            location.places.emplace_back();
        passed = rank;
        if (!location.places.empty())
            location.places.back()[part] = value;
    }
    return location;
}

QString ForestLocation::cellText(std::span<const std::optional<Part>> parts) const {
    std::vector<QStringList> records;
    for (const Place& place : places) {
        QStringList& fields = records.emplace_back();
        for (const std::optional<Part>& part : parts)
            fields << (part ? QString(place[*part]).replace(';', ',').replace('#', QString::fromUtf8("№")) : QString());
    }
    return writeNestedList(records);
}

Place ForestLocation::folded() const {
    Place one;
    one.subforestry = "=";
    std::vector<std::pair<QString, QString>> stands; // quarter and taxation units
    QStringList cuttingAreas;
    for (const Place& place : places) {
        if (!place.subforestry.isEmpty())
            one.subforestry = reference(place.subforestry);
        if (!place.tract.isEmpty())
            one.tract = CodeName::lacksName(place.tract) ? QString() : reference(place.tract);
        if (!place.quarter.isEmpty())
            stands.emplace_back(place.quarter, QString());
        if (!place.taxationUnit.isEmpty() && !stands.empty())
            stands.back().second = place.taxationUnit;
        if (!place.cuttingArea.isEmpty() && !cuttingAreas.contains(place.cuttingArea))
            cuttingAreas << place.cuttingArea;
    }
    if (stands.size() == 1) {
        one.quarter = stands.front().first;
        one.taxationUnit = stands.front().second;
    } else {
        QuarterUnits quarters(false);
        for (const auto& [quarter, unit] : stands)
            quarters.add(quarter, unit);
        one.quarter = quarters.quarters();
        one.taxationUnit = quarters.units();
    }
    one.cuttingArea = cuttingAreas.join(',');
    return one;
}

ForestLocation ForestLocation::unfolded(const Place& place) {
    const QStringList quarters = place.quarter.split(',');
    const std::optional<QStringList> units =
        place.quarter.isEmpty() ? std::nullopt : unitsByQuarter(quarters, place.taxationUnit);
    ForestLocation location;
    const auto add = [&](const QString& quarter, const QString& unit) {
        Place& one = location.places.emplace_back();
        one.subforestry = place.subforestry;
        one.tract = place.tract;
        one.quarter = quarter;
        one.taxationUnit = unit;
    };
    if (!units) {
        add(place.quarter, place.taxationUnit); // a single record's quarter and units as they were typed
    } else if (quarters.size() == 1) {
        for (const QString& unit : units->front().split(',')) // the records of one quarter
            add(quarters.front(), unit);
    } else {
        for (qsizetype quarter = 0; quarter < quarters.size(); ++quarter)
            add(quarters[quarter], (*units)[quarter]);
    }
    const QStringList cuttingAreas = place.cuttingArea.split(',');
    if (cuttingAreas.size() == std::ssize(location.places))
        for (std::size_t at = 0; at < location.places.size(); ++at)
            location.places[at].cuttingArea = cuttingAreas[qsizetype(at)];
    else
        location.places.front().cuttingArea = place.cuttingArea;
    return location;
}

void QuarterUnits::add(const QString& quarter, const QString& unit) {
    if (quarter.isEmpty())
        return;
    auto found = std::ranges::find(quarters_, quarter, &std::pair<QString, QStringList>::first);
    if (found == quarters_.end())
        found = quarters_.insert(found, {quarter, {}});
    if (!distinct_ || (!unit.isEmpty() && !found->second.contains(unit)))
        found->second << unit;
}

QString QuarterUnits::quarters() const {
    QStringList list;
    for (const auto& [quarter, units] : quarters_)
        list << quarter;
    return list.join(',');
}

QString QuarterUnits::units(const char* betweenUnits, const char* betweenQuarters) const {
    QStringList list;
    for (const auto& [quarter, units] : quarters_)
        list << quarter + '(' + units.join(QLatin1String(betweenUnits)) + ')';
    return list.join(QLatin1String(betweenQuarters));
}

TSubForestry forestryOfSubforestry(const Document& document, const QString& subforestry) {
    return ForestryBySubForestryId(document, Trim(CodeName(subforestry).codeOrText()));
}

namespace {
/// Stands between a subforestry and the forestry that its cell keeps; a name of either holds no such run.
constexpr QLatin1String keptForestryMark(" | ", 3);
} // namespace

SubforestryCell::SubforestryCell(const QString& text) : subforestry(text) {
    // The forestry is what follows the last mark, and only a code with its name: a name of the subforestry itself
    // that happened to hold the mark stays whole.
    const qsizetype at = text.lastIndexOf(keptForestryMark);
    if (at < 0)
        return;
    const QString kept = text.mid(at + keptForestryMark.size());
    if (!CodeName(kept).paired() || isBlank(CodeName(kept).code() + CodeName(kept).name()))
        return;
    subforestry = text.left(at);
    forestry = kept;
}

QString SubforestryCell::join(const QString& subforestry, const QString& forestry) {
    return subforestry + keptForestryMark + forestry;
}

TSubForestry forestryOfPlace(const Document& document, const QString& subforestry) {
    const SubforestryCell cell(subforestry);
    TSubForestry entry = forestryOfSubforestry(document, cell.subforestry);
    if (cell.forestry) {
        const CodeName kept(*cell.forestry);
        entry.forestryId = kept.code();
        entry.forestryName = kept.name();
    }
    return entry;
}

QString forestLocationText(const TVirtualGridXML& cells, int columnCount) {
    return cells.joinText(columnCount, " ", ", ", locationPiece);
}

} // namespace kivo::forest
