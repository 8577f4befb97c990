#include "plan/document/edit/nested_list.h"

#include "plan/document/check/rules.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "plan/document/description/keywords.h"
#include "plan/document/document.h"
#include "plan/document/lookup.h"

namespace kivo {
namespace {

Row readCells(const QStringList& values, int first, const std::vector<TGridRecord>& columns) {
    Row row(columns.size(), Variant::null());
    for (size_t i = 0; i < columns.size(); ++i)
        if (const QString value = values.value(first + static_cast<int>(i)); !value.isEmpty())
            row[i] = columns[i].type_ == TControlType::ctCheckBox ? Cell(value == "true") : Cell(value);
    return row;
}

QStringList cellTexts(const Row& row, const std::vector<TGridRecord>& columns) {
    QStringList values;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Cell cell = i < row.size() ? row[i] : Cell();
        if (columns[i].type_ == TControlType::ctCheckBox)
            values << boolText(V2B(cell));
        else
            values << V2S(cell);
        if (const QString error = nestedValueError(values.back()); !error.isEmpty())
            throw EgxException(error);
    }
    return values;
}

} // namespace

std::vector<QStringList> parseNestedList(const QString& text, int columnCount) {
    QStringList records = Trim(text).split(';');
    records.removeLast();
    std::vector<QStringList> rows;
    for (const QString& record : records) {
        QStringList& values = rows.emplace_back(record.split('#'));
        if (columnCount >= 0)
            values = values.mid(0, columnCount);
        while (values.size() < columnCount)
            values << QString();
    }
    return rows;
}

QString writeNestedList(const std::vector<QStringList>& rows) {
    QString text;
    for (const QStringList& values : rows)
        text += values.join('#') + ';';
    return text;
}

QString nestedValueError(const QString& value) {
    if (!value.contains('#') && !value.contains(';'))
        return {};
    return Format("Во вложенной таблице нельзя использовать символы \"#\" и \";\". Замените их в значении: %s", value);
}

std::vector<Row> ReadRecords(const QString& text, const std::vector<TGridRecord>& columns) {
    std::vector<Row> rows;
    for (const QStringList& values : parseNestedList(text))
        rows.push_back(readCells(values, 0, columns));
    return rows;
}

QString WriteGrid(const std::vector<Row>& rows, const std::vector<TGridRecord>& columns) {
    std::vector<QStringList> records;
    for (const Row& row : rows)
        records.push_back(cellTexts(row, columns));
    return writeNestedList(records);
}

TBandedGrid::TBandedGrid(const std::vector<TGridRecord>& columns, const QString& text) {
    for (const TGridRecord& column : columns)
        (column.level == 2 ? recordColumns : tierColumns).push_back(column);
    const int tierWidth = static_cast<int>(tierColumns.size());
    QHash<QString, size_t> tierByKey;
    for (const QStringList& values : parseNestedList(text)) {
        const QString key = UpperCase(values.mid(0, std::min(2, tierWidth)).join('#'));
        if (!tierByKey.contains(key)) {
            tierByKey.insert(key, tiers.size());
            tiers.push_back({readCells(values, 0, tierColumns), {}});
        }
        tiers[tierByKey[key]].records.push_back(readCells(values, tierWidth, recordColumns));
    }
}

void TBandedGrid::addTier() {
    tiers.push_back({Row(tierColumns.size(), Variant::null()), {}});
    addRecord(static_cast<int>(tiers.size()) - 1);
}

void TBandedGrid::addRecord(int tier) {
    if (tier >= 0 && tier < std::ssize(tiers))
        tiers[tier].records.emplace_back(recordColumns.size(), Variant::null());
}

QString TBandedGrid::check(const Document& document) const {
    for (const FamilyCheck* family : familyChecks())
        if (const QString fault = family->tiersFault ? family->tiersFault(document, *this) : QString();
            !fault.isEmpty())
            return fault;
    return {};
}

QString TBandedGrid::WriteGrid() const {
    std::vector<QStringList> rows;
    for (const Tier& tier : tiers)
        for (const Row& record : tier.records)
            rows.push_back(cellTexts(tier.values, tierColumns) + cellTexts(record, recordColumns));
    return writeNestedList(rows);
}

} // namespace kivo
