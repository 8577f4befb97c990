#include "plan/xml/forestry/grouping.h"

#include "framework/core/code_name.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace kivo::forest {

std::vector<Group> groupBy(const Rows& rows, const std::function<QString(int row)>& key, bool skipEmpty) {
    std::vector<Group> groups;
    QHash<QString, size_t> byKey; // keys with their Latin letters upper-cased, as EqualText compares them
    for (const int row : rows) {
        const QString text = key(row);
        if (skipEmpty && text.isEmpty())
            continue;
        // A key without small Latin letters, as nearly every key of Cyrillic names is, is its own folded key.
        const bool small = std::any_of(text.begin(), text.end(), [](QChar c) { return c >= 'a' && c <= 'z'; });
        const QString folded = small ? UpperCase(text) : text;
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
    // A column that the sums have read already is not parsed again: a record's own figure is often one of them.
    if (column >= 0 && std::size_t(column) < columns_.size() && row >= 0 &&
        std::size_t(row) < columns_[column].size()) {
        const double value = columns_[column][row];
        return std::isnan(value) ? std::nullopt : std::optional(value);
    }
    return parsedCell(row, column);
}

std::optional<double> Numbers::parsedCell(int row, int column) const {
    QString room;
    const QString& text = heldText(section_, row, column, room);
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

namespace {

/// What the column's numbers hold for a cell that holds none: no parsed text is one, as no infinity is.
constexpr double notNumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

double Numbers::cell(int row, int column) const {
    if (column < 0) // no column: no number, and nothing to tell
        return 0;
    if (std::size_t(column) >= columns_.size())
        columns_.resize(column + 1);
    std::vector<double>& values = columns_[column];
    if (values.empty()) {
        values.resize(section_.rowCount());
        for (int record = 0; record < section_.rowCount(); ++record)
            values[record] = parsedCell(record, column).value_or(notNumber);
    }
    return row >= 0 && row < int(values.size()) && !std::isnan(values[row]) ? values[row] : 0;
}

double Numbers::sum(const Rows& rows, int column) const {
    double total = 0;
    for (const int row : rows)
        total += cell(row, column);
    return total;
}

bool Numbers::blank(int row, int column) const {
    QString room;
    return column < 0 || isBlank(heldText(section_, row, column, room));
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
    // Asked of every record of a table grouped by purpose: the words are read in place, and the captions shared.
    if (text.contains(u"ащит"))
        return QStringLiteral("Защитные леса");
    if (text.contains(u"плуатац"))
        return QStringLiteral("Эксплуатационные леса");
    if (text.contains(u"езерв"))
        return QStringLiteral("Резервные леса");
    return {};
}

} // namespace kivo::forest

namespace kivo::forest {

QString purposeKey(const QString& cell) {
    const QString caption = specialPurposeCaption(cell);
    return caption.isEmpty() ? nameKey(cell) : caption;
}

namespace {

bool isSet(const Look& look) {
    return look.find == Find::Index ? look.index >= 0 : *look.part != '\0';
}

/// A group whose records all leave the column empty or "-" names none of them.
bool namesOne(const Section& section, const Rows& rows, int column) {
    QString room;
    for (const int row : rows)
        if (const QString& text = heldText(section, row, column, room); !isBlank(text) && Trim(text) != "-")
            return true;
    return false;
}

/// A grouping at work on one section: each column found once.
class GroupWriter {
public:
    GroupWriter(TObjXML& run, const Section& section, const Grouping& spec)
        : run_(run), section_(section), spec_(spec), numbers_(run, section), version_(formatVersion(run)) {}

    void write() {
        Rows rows;
        for (const int row : allRows(section_))
            if (!spec_.counts || spec_.counts(numbers_, row))
                rows.push_back(row);
        for (const Sums& sums : spec_.before)
            writeSums(sums, rows, section_.rows);
        if (!spec_.levels.empty())
            writeLevel(0, rows, section_.rows, {});
        if (spec_.again >= 0) {
            const XmlNode list = section_.rows.addChild(spec_.levels[spec_.again].list);
            for (const auto& [group, first] : again_)
                writeRow(spec_.again, group, first, list);
        }
        for (const Sums& sums : spec_.after)
            writeSums(sums, rows, section_.rows);
        if (spec_.finish)
            spec_.finish(run_, section_.rows, false);
    }

    /// The empty table: zeros in every sum, and the one row of the empty key where there is one.
    void writeEmpty() const {
        for (const Sums& sums : spec_.before)
            writeZeros(sums, section_.rows);
        if (!spec_.levels.empty()) {
            const Level& level = spec_.levels.front();
            const XmlNode list = section_.rows.addChild(level.list);
            if (spec_.emptyKey) {
                const XmlNode row = list.addChild(level.row);
                if (level.sumsAt == SumsAt::BeforeKeys)
                    writeZeros(level.sums, row);
                row.addChild(level.keys.front().element, spec_.emptyKey);
                if (level.sumsAt == SumsAt::AfterKeys)
                    writeZeros(level.sums, row);
                if (spec_.levels.size() > 1)
                    row.addChild(spec_.levels[1].list);
                if (level.sumsAt == SumsAt::AfterBelow)
                    writeZeros(level.sums, row);
            }
        }
        for (const Sums& sums : spec_.after)
            writeZeros(sums, section_.rows);
        if (spec_.finish)
            spec_.finish(run_, section_.rows, true);
    }

private:
    const Found& found(const Look& look) {
        const auto known = found_.find(&look);
        if (known != found_.end())
            return known->second;
        return found_.emplace(&look, findColumn(run_, section_, look)).first->second;
    }

    QString keyText(const Column& key, int record) {
        const Found& column = found(key.look);
        const QString cell = key.look.asTyped ? rawText(section_, record, column) : cellText(section_, record, column);
        return key.shown ? key.shown(cell) : cell;
    }

    /// The record's key at a level: its keys joined, or empty where the first is.
    QString groupKey(const Level& level, int record) {
        QString key;
        bool first = true;
        for (const Column& column : level.keys) {
            if (!column.versions.admits(version_))
                continue;
            const QString text = keyText(column, record);
            if (first && text.isEmpty() && level.skipEmpty)
                return {};
            if (!first)
                key += QChar(0x1f);
            key += text;
            first = false;
        }
        return key;
    }

    void writeLevel(int index, const Rows& rows, XmlNode parent, const QString& outerKey) {
        const Level& level = spec_.levels[index];
        const XmlNode list = parent.addChild(level.list);
        if (level.under && outerKey != QString::fromUtf8(level.under))
            return;
        if (level.eachRecord)
            return writeRecordRows(level, rows, list);
        for (const Group& group : groupBy(
                 rows, [&](int record) { return groupKey(level, record); }, level.skipEmpty)) {
            if (index == spec_.again)
                again_.emplace_back(group, index == 0 ? group.key : outerKey);
            writeRow(index, group, index == 0 ? group.key : outerKey, list);
        }
    }

    void writeRecordRows(const Level& level, const Rows& rows, XmlNode list) {
        Section records = section_;
        records.rows = list;
        writeRecords(
            run_, records, {{}, level.keys, level.row},
            [&](int record, XmlNode row) {
                if (level.sums.block || !level.sums.figures.empty())
                    writeSums(level.sums, {record}, row);
            },
            &rows);
    }

    void writeRow(int index, const Group& group, const QString& outerKey, XmlNode list) {
        const Level& level = spec_.levels[index];
        const XmlNode row = list.addChild(level.row);
        if (level.sumsAt == SumsAt::BeforeKeys)
            writeSums(level.sums, group.rows, row);
        for (const Column& key : level.keys)
            if (key.versions.admits(version_))
                writeCell(run_, row, key.element, keyText(key, group.rows.front()), key.value, key.when,
                          found(key.look));
        if (level.sumsAt == SumsAt::AfterKeys)
            writeSums(level.sums, group.rows, row);
        if (index + 1 < int(spec_.levels.size())) {
            if (level.listsIf < 0 || namesOne(section_, group.rows, level.listsIf))
                writeLevel(index + 1, group.rows, row, outerKey);
            else
                row.addChild(spec_.levels[index + 1].list);
        }
        if (level.sumsAt == SumsAt::AfterBelow)
            writeSums(level.sums, group.rows, row);
    }

    double sum(const Sum& figure, const Rows& rows) { return numbers_.sum(rows, found(figure.look).index); }

    /// A figure of a row a record, its own cell: as typed, or `parsed` only where it holds a number.
    void writeOwn(const Sum& figure, int record, int column, XmlNode block, bool parsed) {
        const std::optional<double> value = numbers_.tryCell(record, column);
        // A cell that holds a number is not blank.
        if ((!value && numbers_.blank(record, column)) || (parsed && !value))
            block.addChild(figure.element);
        else if (parsed)
            block.addChild(figure.element, cellText(section_, record, found(figure.look)));
        else if (value)
            addNumber(block, figure.element, *value);
        else
            block.addChild(figure.element, Trim(rawText(section_, record, column)));
    }

    /// What a block's totals, middle class and shares are made of, gathered while it is written.
    struct Running {
        double total = 0, weighted = 0, shared = 0;
        int place = 0;
    };

    /// The block of figures of the records `rows` in `row`, each as its kind makes it.
    void writeSums(const Sums& sums, const Rows& rows, XmlNode row) {
        XmlNode block = row;
        if (sums.block && !(block = row.child(sums.block)))
            block = row.addChild(sums.block);
        Running running;
        for (const Sum& figure : sums.figures)
            if (figure.figure == Figure::Share)
                running.shared += sum(figure, rows);
        for (const Sum& figure : sums.figures) {
            const int column = isSet(figure.look) ? found(figure.look).index : -1;
            if (sums.single && rows.size() == 1)
                block.addChild(figure.element, rawText(section_, rows.front(), column));
            else
                writeFigure(figure,
                            sums.typed    ? Figure::Typed
                            : sums.parsed ? Figure::Parsed
                                          : figure.figure,
                            column, rows, block, running);
        }
    }

    void writeFigure(const Sum& figure, Figure kind, int column, const Rows& rows, XmlNode block, Running& running) {
        switch (kind) {
        case Figure::Sum: {
            const double value = sum(figure, rows);
            running.total += value;
            running.weighted += ++running.place * value;
            addNumber(block, figure.element, value);
            break;
        }
        case Figure::Rounded:
            addRounded(block, figure.element, sum(figure, rows), figure.decimals);
            break;
        case Figure::AtMost100:
            addNumber(block, figure.element, std::min(100.0, sum(figure, rows)));
            break;
        case Figure::Filled:
            if (std::ranges::all_of(rows, [&](int record) { return numbers_.blank(record, column); }))
                block.addChild(figure.element);
            else
                addNumber(block, figure.element, sum(figure, rows));
            break;
        case Figure::Typed:
        case Figure::Parsed:
            writeOwn(figure, rows.front(), column, block, kind == Figure::Parsed);
            break;
        case Figure::Fixed:
            writeForm(block, figure.element, figure.text, figure.value, When::Always);
            break;
        case Figure::First: {
            const QString cell = cellText(section_, rows.front(), found(figure.look));
            writeForm(block, figure.element, figure.shown ? figure.shown(cell) : cell, figure.value, When::Always);
            break;
        }
        case Figure::Total:
            addNumber(block, figure.element, running.total);
            break;
        case Figure::Middle:
            block.addChild(figure.element,
                           running.total > 0 ? QString::number(Round(running.weighted / running.total)) : "0");
            break;
        case Figure::Share:
            block.addChild(figure.element, running.shared > 0
                                               ? rounded(sum(figure, rows) * 100 / running.shared, figure.decimals)
                                               : "0");
            break;
        }
    }

    static void writeZeros(const Sums& sums, XmlNode row) {
        const XmlNode block = sums.block ? row.addChild(sums.block) : row;
        for (const Sum& figure : sums.figures)
            block.addChild(figure.element, figure.figure == Figure::Fixed ? figure.text : "0");
    }

    TObjXML& run_;
    const Section& section_;
    const Grouping& spec_;
    const Numbers numbers_;
    const QString version_;
    std::map<const Look*, Found> found_;
    std::vector<std::pair<Group, QString>> again_; ///< the rows of the level written again, with their first key
};

} // namespace

void writeGrouping(TObjXML& run, const Section& section, const Grouping& spec) {
    GroupWriter(run, section, spec).write();
}

bool writeGrouped(TObjXML& run, XmlNode descNode, XmlNode outNode, const Entry& entry, const Grouping& spec,
                  std::span<const Column> flat) {
    const Section section = openSection(run, descNode, outNode, entry);
    if (section.stopped)
        return false;
    if (section.emptyWanted && spec.emptyTable)
        GroupWriter(run, section, spec).writeEmpty();
    else if (!(flat.empty() ? spec.flat : flat).empty() && !isFrom(run, "4.6"))
        writeRows(run, section, flat.empty() ? spec.flat : flat);
    else
        writeGrouping(run, section, spec);
    return true;
}

} // namespace kivo::forest
