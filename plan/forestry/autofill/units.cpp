#include "plan/forestry/autofill/units.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/variant.h"
#include "plan/document/forestry/location.h"
#include "plan/document/model/table.h"

#include <QHash>

namespace kivo::forest {

int columnContaining(const Table& table, const QString& part) {
    for (int column = 0; column < table.columnCount(); ++column)
        if (containsText(table.column(column).XSDPath, part))
            return column;
    return -1;
}

int columnEndingWith(const Table& table, const QString& ending) {
    if (ending.isEmpty())
        return -1;
    for (int column = 0; column < table.columnCount(); ++column) {
        const QString& path = table.column(column).XSDPath;
        if (path.size() >= ending.size() && EqualText(path.right(ending.size()), ending))
            return column;
    }
    return -1;
}

std::optional<double> cellNumber(const Table& table, int row, int column) {
    const Cell& cell = table.cell(row, column);
    if (cell.isNumber())
        return V2D(cell);
    return TryStrToFloat(Trim(V2S(cell)));
}

QString numberText(double value) {
    return plainDecimal(value);
}

bool isForestLand(const Table& source, int row) {
    return EqualText(source.text(row, landKindColumn), "лесной");
}

QString landCode(const Table& source, int row) {
    const std::optional<qint64> code = TryStrToInt64(Trim(source.text(row, landCodeColumn)));
    return code ? QString::number(*code) : QStringLiteral("-1");
}

std::vector<int> rowsOrAll(const Table& table, const std::vector<int>& selected) {
    if (!selected.empty())
        return selected;
    std::vector<int> all(size_t(table.rowCount()));
    for (int row = 0; row < table.rowCount(); ++row)
        all[size_t(row)] = row;
    return all;
}

namespace {

/// The group's quarters each once, "12,14", and their units, "12(3,5),14".
void spellQuarters(TtaxUnitsRec& group) {
    for (size_t i = 0; i < group.tqs.size(); ++i) {
        const TlesQuarter& entry = group.tqs[i];
        if (i > 0) {
            group.quarter += ',';
            group.taxationUnit += ',';
        }
        group.quarter += entry.quarter;
        group.taxationUnit += entry.quarter;
        if (!entry.tunits.isEmpty())
            group.taxationUnit += '(' + entry.tunits.join(',') + ')';
    }
}

} // namespace

TtaxUnits::TtaxUnits(const Table& source, const std::vector<int>& rows, const QString& filter) {
    int compare = -1;
    QString wanted = filter;
    if (filter.contains('#')) {
        wanted.remove('#');
        if (!wanted.isEmpty())
            compare = columnContaining(source, "row/col_name");
    } else if (!filter.isEmpty()) {
        compare = columnContaining(source, "row/unitStyle");
    }
    const bool filtered = !wanted.isEmpty();
    const int subforestry = columnContaining(source, "row/location/subforestry");
    const int tract = columnContaining(source, "row/location/tract");
    const int quarter = columnContaining(source, "row/location/quarter");
    const int unit = columnContaining(source, "row/location/taxationUnit");

    // The groups, quarters and units are found by keys: a project of many thousand units is grouped at once.
    QHash<QString, int> groupOf;
    std::vector<QHash<QString, int>> quarterOf;
    std::vector<std::vector<QSet<QString>>> unitsOf;
    for (const int row : rows) {
        if (row < 0 || row >= source.rowCount())
            continue;
        if (filtered && !EqualText(Trim(source.text(row, compare)), wanted))
            continue;
        const QString sub = Trim(source.text(row, subforestry));
        const QString tr = Trim(source.text(row, tract));
        const QString q = Trim(source.text(row, quarter));
        const QString u = Trim(source.text(row, unit));
        const QString key = UpperCase(sub) + QChar(0x1f) + UpperCase(tr);
        auto found = groupOf.find(key);
        if (found == groupOf.end()) {
            found = groupOf.insert(key, int(fList.size()));
            fList.push_back({sub, tr, {}, {}, {}, {}});
            quarterOf.emplace_back();
            unitsOf.emplace_back();
        }
        const size_t g = size_t(*found);
        TtaxUnitsRec& group = fList[g];
        group.trecs.push_back(row);
        auto quarterFound = quarterOf[g].find(q);
        if (quarterFound == quarterOf[g].end()) {
            quarterFound = quarterOf[g].insert(q, int(group.tqs.size()));
            group.tqs.push_back({q, {}});
            unitsOf[g].emplace_back();
        }
        QSet<QString>& known = unitsOf[g][size_t(*quarterFound)];
        if (!known.contains(UpperCase(u))) {
            known.insert(UpperCase(u));
            group.tqs[size_t(*quarterFound)].tunits << u;
        }
    }
    for (TtaxUnitsRec& group : fList)
        spellQuarters(group);
}

RowLocations::RowLocations(const Table& source) : source_(source) {
    const char* const parts[] = {"location/subforestry", "location/tract", "location/quarter", "location/taxationUnit",
                                 "row/cuttingArea"};
    for (int i = 0; i < 5; ++i)
        columns_[i] = columnContaining(source, parts[i]);
}

QString RowLocations::operator()(int row) const {
    ForestLocation location;
    Place& place = location.places.emplace_back();
    for (std::size_t part = 0; part < cellParts().size(); ++part)
        place[cellParts()[part]] = source_.text(row, columns_[part]);
    return location.cellText();
}

QString RowLocationRecord(const Table& source, int row) {
    return RowLocations(source)(row);
}

QString GroupLocationRecord(const TtaxUnitsRec& group) {
    return locationRecord(group.subforestry, group.tract, group.quarter, group.taxationUnit);
}

QString locationRecord(const QString& subforestry, const QString& tract, const QString& quarter,
                       const QString& taxationUnit) {
    ForestLocation location;
    location.places.push_back(
        {.subforestry = subforestry, .tract = tract, .quarter = quarter, .taxationUnit = taxationUnit});
    return location.cellText();
}

double areaOf(const Table& source, const std::vector<int>& rows) {
    const int area = columnContaining(source, "row/area");
    double sum = 0;
    for (const int row : rows)
        if (const std::optional<double> value = cellNumber(source, row, area))
            sum += *value;
    return sum;
}

} // namespace kivo::forest
