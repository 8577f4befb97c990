#include "plan/xml/forestry/grouping.h"

#include "framework/core/code_name.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"

namespace kivo::forest {

std::vector<Group> groupBy(const Rows& rows, const std::function<QString(int row)>& key, bool skipEmpty) {
    std::vector<Group> groups;
    QHash<QString, size_t> byKey; // keys with their Latin letters upper-cased, as EqualText compares them
    for (const int row : rows) {
        const QString text = key(row);
        if (skipEmpty && text.isEmpty())
            continue;
        const QString folded = UpperCase(text);
        const auto found = byKey.constFind(folded);
        if (found != byKey.constEnd()) {
            groups[*found].rows.push_back(row);
            continue;
        }
        byKey.insert(folded, groups.size());
        groups.push_back({text, {row}});
    }
    return groups;
}

Rows allRows(const Section& section) {
    Rows rows(section.rowCount());
    for (int row = 0; row < section.rowCount(); ++row)
        rows[row] = row;
    return rows;
}

QString nameKey(const QString& cell) {
    const QString key = Trim(cell);
    const CodeName coded(key);
    return coded.paired() ? Trim(coded.name()) : key;
}

std::optional<double> Numbers::tryCell(int row, int column) const {
    const QString text = rawText(section_, row, column);
    if (const std::optional<double> value = TryStrToFloat(text))
        return value;
    const QString shown = Trim(text);
    if (shown.isEmpty() || shown == "-" || reported_.contains({row, column}))
        return std::nullopt;
    // A table typed with commas would otherwise give a line for every cell.
    constexpr int shownCells = 10;
    reported_.insert({row, column});
    if (reported_.size() > shownCells + 1)
        return std::nullopt;
    if (reported_.size() > shownCells) {
        run_.AddError(Format("Таблица «%s»: и другие ячейки, что не числа и взяты за 0.", section_.caption()));
        return std::nullopt;
    }
    const QString name = column >= 0 && column < section_.table->columnCount() ? section_.table->columnCaption(column)
                                                                               : QString::number(column + 1);
    run_.AddError(Format("Таблица «%s», строка %d, столбец «%s»: «%s» не число и взято за 0.", section_.caption(),
                         row + 1, name, shown));
    return std::nullopt;
}

double Numbers::cell(int row, int column) const {
    if (column < 0) // no column: no number, and nothing to tell
        return 0;
    if (std::size_t(column) >= columns_.size())
        columns_.resize(column + 1);
    std::vector<double>& values = columns_[column];
    if (values.empty()) {
        values.resize(section_.rowCount());
        for (int record = 0; record < section_.rowCount(); ++record)
            values[record] = tryCell(record, column).value_or(0);
    }
    return row >= 0 && row < int(values.size()) ? values[row] : 0;
}

double Numbers::sum(const Rows& rows, int column) const {
    double total = 0;
    for (const int row : rows)
        total += cell(row, column);
    return total;
}

bool Numbers::blank(int row, int column) const {
    return column < 0 || Trim(rawText(section_, row, column)).isEmpty();
}

QString number(double value) {
    return FloatToStr(value);
}

QString rounded(double value, int decimals) {
    return FloatToStr(roundDecimals(value, decimals));
}

XmlNode addNumber(XmlNode parent, XmlName name, double value) {
    char room[plainDecimalRoom];
    return parent.addChildText(name, FloatToStr(value, room));
}

XmlNode addRounded(XmlNode parent, XmlName name, double value, int decimals) {
    return addNumber(parent, name, roundDecimals(value, decimals));
}

QString specialPurposeCaption(const QString& text) {
    if (text.contains(QString("ащит")))
        return "Защитные леса";
    if (text.contains(QString("плуатац")))
        return "Эксплуатационные леса";
    if (text.contains(QString("езерв")))
        return "Резервные леса";
    return {};
}

} // namespace kivo::forest
