#include "plan/xml/validation/export_check.h"

#include "framework/core/text.h"
#include "plan/document/check/check.h"
#include "plan/document/check/pattern_words.h"
#include "plan/document/check/schema_rules.h"
#include "plan/document/check/value_check.h"
#include "plan/document/document.h"
#include "plan/document/lookup.h"
#include "plan/xml/export.h"
#include "plan/xml/validation/validation_messages.h"
#include "plan/xml/validation/xsd_validator.h"

#include <QRegularExpression>

#include <set>
#include <tuple>

namespace kivo {
namespace {

/// A field, a table or a table's column of the form, by the path where the export writes it.
struct Entry {
    TComplexControl* control;
    int column = -1; ///< of the table; -1 for a field or the table itself
    QString path;
};

std::vector<Entry> entriesOf(const Document& document) {
    std::vector<Entry> entries;
    for (const TComplexControl* shown : document.controls()) {
        // A finding points at its control, which the check then marks in error.
        auto* control = const_cast<TComplexControl*>(shown);
        if (!control->XSDPath.isEmpty())
            entries.push_back({control, -1, SchemaPathOf(control->XSDPath, {})});
        for (int alternative = 0; control->XSDgr && alternative < std::max(1, control->cntChoice()); ++alternative)
            if (const Table* table = control->cntChoice() > 0 ? control->table(alternative) : control->table())
                for (int column = 0; column < table->columnCount(); ++column) {
                    const TGridRecord& record = table->column(column);
                    if (!record.XSDPath.isEmpty())
                        entries.push_back({control, column, SchemaPathOf(record.XSDPath, record.FilePath)});
                }
    }
    return entries;
}

/// Whether the schema requires the value at the path wherever the element `holder` above it is.
bool requiredWithin(const SchemaRules& rules, const QString& path, const QString& holder) {
    const std::optional<SchemaRules::Rule> rule = rules.rule(path);
    return rule && !rule->anchor.startsWith(holder + '/', Qt::CaseInsensitive);
}

/// The entry at the path; else the first below it that the schema requires there, or the first below it, as a section
/// holds the element that it fills; else the nearest above it.
const Entry* entryFor(const std::vector<Entry>& entries, const QString& path, const SchemaRules* rules) {
    for (const Entry& entry : entries)
        if (entry.path.compare(path, Qt::CaseInsensitive) == 0)
            return &entry;
    const Entry* below = nullptr;
    for (const Entry& entry : entries)
        if (entry.path.startsWith(path + '/', Qt::CaseInsensitive)) {
            if (!rules || requiredWithin(*rules, entry.path, path))
                return &entry;
            below = below ? below : &entry;
        }
    if (below)
        return below;
    const Entry* nearest = nullptr;
    for (const Entry& entry : entries)
        if (startsWithPath(path, entry.path) && (!nearest || entry.path.size() > nearest->path.size()))
            nearest = &entry;
    return nearest;
}

QString lastStep(const QString& path) {
    return path.section('/', -1);
}

/// Whether a control's name stands for an element: the same, one the start of the other, or one letter apart, as a
/// writer may rename what it writes.
bool namesAlike(const QString& control, const QString& element) {
    if (EqualText(control, element) || (control.size() >= 6 && element.startsWith(control, Qt::CaseInsensitive)))
        return true;
    const QString& shorter = control.size() <= element.size() ? control : element;
    const QString& longer = control.size() <= element.size() ? element : control;
    if (longer.size() - shorter.size() != 1 || shorter.size() < 6)
        return false;
    int same = 0;
    while (same < shorter.size() && shorter.at(same).toLower() == longer.at(same).toLower())
        ++same;
    return shorter.mid(same).compare(longer.mid(same + 1), Qt::CaseInsensitive) == 0;
}

/// Where a table's own element stands in the steps of a path that goes below it: the step and how many of the table's
/// steps the path passes through, its own first; a writer may move the table and rename its element. {-1, 0} when
/// the path does not pass through it.
std::pair<qsizetype, int> tableStep(const QStringList& steps, const QString& tablePath) {
    const QStringList own = tablePath.split('/', Qt::SkipEmptyParts);
    if (own.isEmpty())
        return {-1, 0};
    if (startsWithPath('/' + steps.join('/'), tablePath) && steps.size() > own.size())
        return {own.size() - 1, int(own.size())};
    for (qsizetype step = steps.size() - 2; step >= 0; --step) {
        if (!namesAlike(own.back(), steps[step]))
            continue;
        int matched = 1;
        for (qsizetype theirs = step - 1, ours = own.size() - 2; theirs >= 0 && ours >= 0; --theirs)
            if (EqualText(steps[theirs], own[ours])) {
                ++matched;
                --ours;
            }
        return {step, matched};
    }
    return {-1, 0};
}

/// The number of the table's row that a numbered path is in: that of the one numbered step below the table's element,
/// 1 where none is numbered, as a lone row is not; 0 where that cannot be told, as a writer made rows within rows or
/// moved the rows where the table's element is not named.
int rowNumber(const QString& numberedPath, const QString& tablePath) {
    static const QRegularExpression numbered(R"(^(.*)\[(\d+)\]$)");
    static const QRegularExpression numbers(R"(\[\d+\])");
    const QStringList steps = numberedPath.split('/', Qt::SkipEmptyParts);
    const qsizetype table =
        tableStep(QString(numberedPath).remove(numbers).split('/', Qt::SkipEmptyParts), tablePath).first;
    const qsizetype depth = tablePath.split('/', Qt::SkipEmptyParts).size();
    QList<int> found;
    for (qsizetype index = table >= 0 ? table + 1 : std::max<qsizetype>(0, depth - 1); index < steps.size(); ++index)
        if (const QRegularExpressionMatch match = numbered.match(steps[index]); match.hasMatch())
            found << match.captured(2).toInt();
    if (found.size() == 1)
        return found.front();
    return found.isEmpty() && table >= 0 ? 1 : 0;
}

/// The one record of the table whose cell of the column is blank, counted from 1; 0 when none or several are. A row
/// that holds nothing is no record.
int onlyBlankRow(const Table& table, int column) {
    int found = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (!isBlank(table.text(row, column)))
            continue;
        bool holds = false;
        for (int other = 0; other < table.columnCount() && !holds; ++other)
            holds = !isBlank(table.text(row, other));
        if (!holds)
            continue;
        if (found > 0)
            return 0;
        found = row + 1;
    }
    return found;
}

/// What the schema holds told as the form's check tells it: a sentence, and a missing value in its very words.
QString asTheCheckSays(const QString& words) {
    if (words == "не заполнено")
        return notFilledMessage;
    return words.isEmpty() ? words : words.front().toUpper() + words.mid(1);
}

/// The finding on the field that holds it, in the words of the form's own check: on its page and caption, a cell's
/// words after its row and column.
CheckFinding findingAt(const Entry& entry, const QString& numberedPath, const QString& words, bool missing = false) {
    TComplexControl& control = *entry.control;
    const QString place = CombineStr(control.currentpage, " → ", control.Caption);
    const QString said = asTheCheckSays(words);
    if (entry.column < 0)
        return {&control, {}, said, place};
    const Table* table = control.table();
    const QString column = table && entry.column < table->columnCount() ? table->column(entry.column).Caption : "";
    int row = rowNumber(numberedPath, SchemaPathOf(control.XSDPath, {}));
    // A missing value stands in the one row that leaves the cell blank, where the path cannot tell the row.
    if (row == 0 && missing && table && entry.column < table->columnCount())
        row = onlyBlankRow(*table, entry.column);
    return {&control,
            {},
            (row > 0 ? Format("Строка %d колонка %s: ", row, column) : "Колонка " + column + ": ") + said,
            place};
}

/// Without "{urn:...}" and "{http://...}", but with the quantifiers of a pattern.
QString withoutNamespaces(QString text) {
    static const QRegularExpression space(R"(\{[^{}]*[:/][^{}]*\})");
    return text.remove(space);
}

/// The first name of "( a, b )" or "one of ( a, b )", without its namespace.
QString firstExpected(const QString& list) {
    return withoutNamespaces(list).section(',', 0, 0).trimmed();
}

QString typeWords(const QString& type) {
    const QString name = type.section(':', -1);
    static const std::vector<std::pair<QStringList, QString>> words = {
        {{"integer", "int", "long", "short", "byte", "positiveInteger", "nonNegativeInteger", "unsignedInt",
          "unsignedLong", "unsignedShort", "negativeInteger", "nonPositiveInteger"},
         "нужно целое число"},
        {{"decimal", "double", "float"}, "нужно число (дробная часть через точку)"},
        {{"date"}, "нужна дата"},
        {{"dateTime"}, "нужны дата и время"},
        {{"gYear"}, "нужен год"},
        {{"boolean"}, "нужно «да» или «нет»"},
    };
    for (const auto& [names, text] : words)
        if (names.contains(name))
            return text;
    return "такое значение здесь недопустимо";
}

/// What is wrong with a value, in words: the message without its element.
QString valueWords(const QString& message) {
    static const QRegularExpression subject(R"(^Element '[^']*'(?:, attribute '[^']*')?: )");
    QString text = withoutNamespaces(message);
    text.remove(subject);
    static const QRegularExpression pattern(
        R"(^\[facet 'pattern'\] The value '(.*)' is not accepted by the pattern '(.*)'\.?$)");
    if (const QRegularExpressionMatch match = pattern.match(text); match.hasMatch())
        return Format("значение «%s» не подходит. %s", match.captured(1),
                      patternInWords('^' + match.captured(2) + '$'));
    static const QRegularExpression type(
        R"(^'(.*)' is not a valid value of the (?:atomic|list|union) type '(.*)'\.?$)");
    if (const QRegularExpressionMatch match = type.match(text); match.hasMatch())
        return Format("значение «%s» не подходит: %s.", match.captured(1), typeWords(match.captured(2)));
    return explainValidityError(message);
}

struct Told {
    QString path;     ///< where the user is to look, without numbers
    QString reporter; ///< the element that lacks it, or holds it, without numbers
    QString numbered; ///< the same with them
    QString words;    ///< what is wrong
    bool missing = false;
    QStringList others; ///< of a missing element, the other names that the schema would take in its place
    QString next;       ///< of a missing element, the element that stands where it should, if any
};

/// The names of "( a, b )" but the first, without their namespaces.
QStringList otherExpected(const QString& list) {
    QStringList names;
    for (const QString& name : withoutNamespaces(list).split(',').mid(1))
        names << name.trimmed();
    return names;
}

std::optional<Told> told(const SchemaFinding& finding) {
    static const QRegularExpression numbers(R"(\[\d+\])");
    QString plain = finding.path;
    plain.remove(numbers);
    const QString message = withoutNamespaces(finding.message);
    static const QRegularExpression missingChild(R"(Missing child element\(s\)\. Expected is (?:one of )?\( (.*) \))");
    static const QRegularExpression unexpected(R"(This element is not expected\. Expected is (?:one of )?\( (.*) \))");
    static const QRegularExpression missingAttribute(R"(The attribute '(.*)' is required but missing)");
    if (const QRegularExpressionMatch match = missingChild.match(message); match.hasMatch())
        return Told{plain + '/' + firstExpected(match.captured(1)),
                    plain,
                    finding.path,
                    "не заполнено",
                    true,
                    otherExpected(match.captured(1))};
    if (const QRegularExpressionMatch match = unexpected.match(message); match.hasMatch()) {
        const QString parent = finding.path.section('/', 0, -2);
        QString plainParent = parent;
        plainParent.remove(numbers);
        return Told{plainParent + '/' + firstExpected(match.captured(1)),
                    plainParent,
                    parent,
                    "не заполнено",
                    true,
                    otherExpected(match.captured(1)),
                    lastStep(plain)};
    }
    if (const QRegularExpressionMatch match = missingAttribute.match(message); match.hasMatch())
        return Told{plain + "/@" + match.captured(1).section(':', -1), plain, finding.path, "не заполнено", true};
    const QString attribute = finding.attribute.isEmpty() ? QString() : "/@" + finding.attribute;
    return Told{plain + attribute, plain, finding.path + attribute, valueWords(finding.message), false};
}

/// Of the names that the schema would take where one is missing, the one that it requires there is the one missing,
/// as those listed before it may be left out: it becomes the told path, and the others its alternatives.
void requiredFirst(const SchemaRules& rules, Told& what) {
    const QString parent = what.path.section('/', 0, -2);
    for (qsizetype other = what.others.size() - 1; other >= 0; --other)
        if (rules.rule(parent + '/' + what.others[other])) {
            const QString first = lastStep(what.path);
            what.path = parent + '/' + what.others.takeAt(other);
            what.others.prepend(first);
            return;
        }
}

/// The elements that the documents lack, as the schema names them.
std::set<QString> missingPaths(const std::vector<SchemaFinding>& found) {
    static const QRegularExpression expected(R"(Expected is (?:one of )?\( (.*) \))");
    std::set<QString> paths;
    for (const SchemaFinding& finding : found) {
        const std::optional<Told> what = told(finding);
        if (!what || !what->missing)
            continue;
        paths.insert(what->path.toLower());
        // Any of a choice may be the one to fill.
        if (const QRegularExpressionMatch match = expected.match(withoutNamespaces(finding.message)); match.hasMatch())
            for (const QString& name : match.captured(1).split(','))
                paths.insert((what->path.section('/', 0, -2) + '/' + name.trimmed()).toLower());
    }
    return paths;
}

} // namespace

namespace {

bool isTested(const Entry& entry) {
    return IsControlTested(*entry.control) && entry.control->document().TestVersion(entry.control->XSDPath);
}

bool isEmpty(const Entry& entry) {
    const Table* table = entry.control->table();
    return entry.column < 0 &&
           (table ? table->rowCount() == 0 : !entry.control->XSDgr && isBlank(entry.control->text()));
}

/// The number of last steps that two paths share.
qsizetype sameEnd(const QStringList& one, const QStringList& other) {
    qsizetype same = 0;
    while (same < one.size() && same < other.size() &&
           EqualText(one[one.size() - 1 - same], other[other.size() - 1 - same]))
        ++same;
    return same;
}

/// How much of a path an entry's path holds: the last steps they share, then how many of the entry's steps before
/// those the path has too, as the parcel above a table of parts tells one parcel's parts from another's.
using Likeness = std::pair<qsizetype, qsizetype>;
Likeness likeness(const QStringList& steps, const QStringList& wanted) {
    const qsizetype same = sameEnd(steps, wanted);
    const QStringList above = wanted.mid(0, wanted.size() - same);
    qsizetype shared = 0;
    for (qsizetype step = 0; step + same < steps.size(); ++step)
        shared += std::ranges::any_of(above, [&](const QString& one) { return EqualText(one, steps[step]); });
    return {same, shared};
}

/// Whether a column may stand for an element whose path ends in some steps of the column's: in its own table's
/// rows; in a section that a writer named as the table and moved; or where no column of another table is as like the
/// element's path (two steps at least at its end), a row's element and more. A column never stands for a like-named
/// element of another table.
bool mayStandFor(const std::vector<Entry>& entries, const Entry& entry, const QStringList& wanted, Likeness alike) {
    const QString table = SchemaPathOf(entry.control->XSDPath, {});
    if (entry.column < 0 || startsWithPath(wanted.join('/').prepend('/'), table))
        return true;
    const QString name = lastStep(table);
    if (std::ranges::any_of(wanted, [&](const QString& step) { return EqualText(step, name); }))
        return true;
    return alike.first >= 2 && std::ranges::none_of(entries, [&](const Entry& other) {
               return other.column >= 0 && other.control != entry.control &&
                      likeness(other.path.split('/', Qt::SkipEmptyParts), wanted) >= alike;
           });
}

/// The control that a writer moves to another place: the one whose path ends in the most of the same steps, and of
/// those the one whose other steps the path has most of; or, failing that, the empty one whose name stands deepest in
/// the path, as a section left without rows does.
const Entry* movedEntry(const std::vector<Entry>& entries, const QString& path) {
    const QStringList wanted = path.split('/', Qt::SkipEmptyParts);
    const Entry* best = nullptr;
    Likeness bestAlike{0, 0};
    for (const Entry& entry : entries) {
        const Likeness alike = likeness(entry.path.split('/', Qt::SkipEmptyParts), wanted);
        if (alike.first > 0 && alike > bestAlike && isTested(entry) && mayStandFor(entries, entry, wanted, alike)) {
            best = &entry;
            bestAlike = alike;
        }
    }
    if (best)
        return best;
    qsizetype deepest = 0;
    for (const Entry& entry : entries)
        for (qsizetype step = wanted.size() - 1; step > deepest; --step)
            if (namesAlike(lastStep(entry.path), wanted[step]) && isEmpty(entry) && isTested(entry)) {
                best = &entry;
                deepest = step;
            }
    return best;
}

/// The tables and fields that fill the element's parent, when no control holds the element itself: one of them is
/// to be filled in, as the rows of several tables are the parts of one list.
std::vector<const Entry*> neighbours(const std::vector<Entry>& entries, const QString& path) {
    const QString parent = path.section('/', 0, -2);
    std::vector<const Entry*> found;
    if (parent.count('/') < 2)
        return found; // below the root everything is a neighbour
    for (const Entry& entry : entries)
        if (entry.column < 0 && entry.path.startsWith(parent + '/', Qt::CaseInsensitive) &&
            std::ranges::none_of(found, [&](const Entry* other) { return other->control == entry.control; }))
            found.push_back(&entry);
    return found;
}

/// The field that chooses the format when none is chosen, as the schema of the description then does not fit.
const TComplexControl* unchosenFormat(const Document& document) {
    for (const XmlNode& item : FindNodeByName(document.description().Xde, "PrimaryXSDFiles").children()) {
        const TComplexControl* chooser = document.ControlByXSDPath(item.attr("Case"));
        if (chooser && isBlank(chooser->text()))
            return chooser;
    }
    return nullptr;
}

/// A document that no schema of its format takes: the field that chooses the format when none is chosen.
CheckFinding noFormatFinding(const Document& document) {
    const TComplexControl* chooser = unchosenFormat(document);
    return {const_cast<TComplexControl*>(chooser),
            {},
            chooser ? "не выбрано: от него зависит, по какой схеме проверяется документ"
                    : "документ не соответствует схеме своего формата",
            chooser ? CombineStr(chooser->currentpage, " → ", chooser->Caption) : QString()};
}

/// The entry that holds the told path itself, given the one found for it; null when none does. A table that lacks
/// its rows is named as a whole, not by its first column.
const Entry* exactEntry(const std::vector<Entry>& entries, const Told& what, const Entry* entry) {
    const bool exact = entry && startsWithPath(entry->path, what.path);
    // A writer may file the value below an element of the same name, as an area beside its unit ("…/Area/Area").
    const bool within = entry && !what.missing && EqualText(what.path, entry->path + '/' + lastStep(entry->path));
    if (within)
        return entry;
    if (!exact)
        return movedEntry(entries, what.path);
    if (entry->column >= 0 && what.missing && startsWithPath(entry->control->XSDPath, what.reporter))
        if (const auto table = std::ranges::find_if(
                entries, [&](const Entry& one) { return one.control == entry->control && one.column < 0; });
            table != entries.end())
            return &*table;
    return entry;
}

/// A missing element that no control holds: the one neighbour to fill, or the list of them to fill one of.
CheckFinding neighboursFinding(const std::vector<const Entry*>& near, const Told& what) {
    QStringList captions;
    for (const Entry* one : near)
        captions << "«" + one->control->Caption + "»";
    const QString page = near.front()->control->currentpage;
    const bool onePage = std::ranges::all_of(near, [&](const Entry* one) { return one->control->currentpage == page; });
    if (near.size() == 1)
        return findingAt(*near.front(), what.numbered, "не заполнено");
    return {near.front()->control,
            {},
            "нужно заполнить хотя бы одно из: " + captions.join(", "),
            onePage ? page : QString()};
}

/// The table of a field, a table or a column; null for a field.
const Entry* tableOf(const std::vector<Entry>& entries, const Entry* entry) {
    if (!entry || !entry->control->XSDgr || !entry->control->table())
        return nullptr;
    const auto table = std::ranges::find_if(
        entries, [&](const Entry& one) { return one.control == entry->control && one.column < 0; });
    return table == entries.end() ? nullptr : &*table;
}

/// The table whose rows hold the element of the path as a writer wrote them: the one whose own element the path
/// passes through by the most of the table's steps.
const Entry* ownTable(const std::vector<Entry>& entries, const QString& path) {
    const QStringList steps = path.split('/', Qt::SkipEmptyParts);
    const Entry* best = nullptr;
    std::pair<qsizetype, int> bestStep{-1, 0};
    for (const Entry& entry : entries) {
        if (entry.column >= 0 || !entry.control->XSDgr || !entry.control->table() || !isTested(entry))
            continue;
        const std::pair<qsizetype, int> step = tableStep(steps, entry.path);
        if (step.first >= 0 &&
            (step.second > bestStep.second || (step.second == bestStep.second && step.first > bestStep.first))) {
            best = &entry;
            bestStep = step;
        }
    }
    return best;
}

/// The names of a path's steps from `from` on, but the rows'.
QStringList namesFrom(const QStringList& steps, qsizetype from) {
    QStringList names;
    for (qsizetype step = std::max<qsizetype>(0, from); step < steps.size(); ++step)
        if (!EqualText(steps[step], "row"))
            names << steps[step];
    return names;
}

/// A missing element of a table's row stands on the cell that the user left blank there, when the cell found for it
/// is not blank or is no cell of that table. The table is the one whose rows the path passes through, or that of the
/// column found, as a writer nests one table's rows in another's. Of its columns blank in that row (in the one row
/// blank, where the path cannot tell the row): one whose own name stands for the element's, or for another that the
/// schema would take in its place; the nearest before the element that stands where the missing one should, else the
/// last; the one whose names stand for the most of the element's. A column that shares no name is taken only where no
/// column was found, and gives way to the row's filled cell that the element is filed from (a subforestry for its
/// forestry). Null when the found cell stands.
const Entry* blankCell(const std::vector<Entry>& entries, const Told& what, const Entry* found) {
    const Entry* foundTable = tableOf(entries, found);
    if (foundTable && found->column < 0)
        return nullptr;
    const QStringList steps = what.path.split('/', Qt::SkipEmptyParts);
    const Entry* best = nullptr;
    using Rank = std::tuple<bool, bool, bool, bool, int, int>;
    Rank bestRank;
    // A filled cell that a writer files the missing element from, as the forestry of a subforestry: its name ends in
    // the element's, the longer one.
    const Entry* owner = nullptr;
    const QString missing = lastStep(what.path);
    const auto filesMissing = [&](const Entry& cell) {
        const QString leaf = lastStep(cell.path);
        return missing.size() >= 6 && leaf.size() > missing.size() && leaf.endsWith(missing, Qt::CaseInsensitive);
    };
    for (const Entry* table : {ownTable(entries, what.path), foundTable}) {
        if (!table)
            continue;
        const Table& rows = *table->control->table();
        const int row = rowNumber(what.numbered, table->path);
        const auto blank = [&](const Entry& cell) {
            if (cell.column >= rows.columnCount())
                return false;
            return row > 0 ? row <= rows.rowCount() && isBlank(rows.text(row - 1, cell.column))
                           : onlyBlankRow(rows, cell.column) > 0;
        };
        if (table == foundTable && blank(*found))
            return nullptr;
        const qsizetype at = tableStep(steps, table->path).first;
        const QStringList wanted = namesFrom(steps, at >= 0 ? at + 1 : steps.size() - 1) + what.others;
        const qsizetype depth = table->path.count('/');
        const auto alike = [&](const Entry& cell) {
            int same = 0;
            for (const QString& name : namesFrom(cell.path.split('/', Qt::SkipEmptyParts), depth))
                same += std::ranges::any_of(
                    wanted, [&](const QString& one) { return namesAlike(name, one) || namesAlike(one, name); });
            return same;
        };
        // The element that stands where the missing one should holds the columns whose paths pass through it where
        // the missing one would stand.
        const qsizetype nextStep = at >= 0 ? table->path.count('/') - 1 + steps.size() - 1 - at : -1;
        const auto standsNext = [&](const Entry& cell) {
            const QStringList own = cell.path.split('/', Qt::SkipEmptyParts);
            return EqualText(lastStep(cell.path), what.next) ||
                   (nextStep > 0 && nextStep < own.size() - 1 && EqualText(own[nextStep], what.next));
        };
        int next = rows.columnCount();
        for (const Entry& cell : entries)
            if (cell.control == table->control && cell.column >= 0 && !what.next.isEmpty() && standsNext(cell))
                next = std::min(next, cell.column);
        // A writer may write a column under a name that ends its own, as the forestry of a subforestry.
        const auto leafAlike = [&](const Entry& cell) {
            const QString leaf = lastStep(cell.path);
            return std::ranges::any_of(QStringList{lastStep(what.path)} + what.others, [&](const QString& one) {
                const QString& shorter = leaf.size() <= one.size() ? leaf : one;
                const QString& longer = leaf.size() <= one.size() ? one : leaf;
                return namesAlike(shorter, longer) ||
                       (shorter.size() >= 6 && longer.endsWith(shorter, Qt::CaseInsensitive));
            });
        };
        for (const Entry& cell : entries) {
            if (cell.control != table->control || cell.column < 0 || !isTested(cell))
                continue;
            if (!blank(cell)) {
                if (row > 0 && !owner && filesMissing(cell))
                    owner = &cell;
                continue;
            }
            const int same = alike(cell);
            if (same == 0 && foundTable)
                continue;
            const bool before = cell.column < next;
            const bool required = cell.column < rows.columnCount() && rows.column(cell.column).required == "true";
            const Rank rank{same > 0, leafAlike(cell), before, required, before ? cell.column : -cell.column, same};
            if (!best || rank > bestRank) {
                best = &cell;
                bestRank = rank;
            }
        }
    }
    // A blank cell that shares no name with the element stands for it only where no filled cell files it.
    if (owner && (!best || !std::get<0>(bestRank)))
        return owner;
    return best;
}

/// Whether the entry is a column of the table that its control shows, the one of a control without alternatives.
bool isColumn(const Entry& entry) {
    const Table* table = entry.control->cntChoice() > 0 ? nullptr : entry.control->table();
    return table && entry.column >= 0 && entry.column < table->columnCount();
}

/// The row of the table that a finding on the cell is about, counted from 1; 0 when that cannot be told.
int rowOf(const Entry& cell, const Told& what) {
    if (!isColumn(cell))
        return 0;
    const Table* table = cell.control->table();
    const int row = rowNumber(what.numbered, SchemaPathOf(cell.control->XSDPath, {}));
    if (row == 0 && what.missing)
        return onlyBlankRow(*table, cell.column);
    return row <= table->rowCount() ? row : 0;
}

bool blankIn(const Entry& cell, int row) {
    return isBlank(cell.control->table()->text(row - 1, cell.column));
}

bool isUnwritten(const Entry& cell) {
    return cell.control->table()->column(cell.column).NoXML;
}

/// Whether the column picks from a fixed list what the writer is to do, and is not written itself.
bool isChooser(const Entry& cell) {
    return isUnwritten(cell) && !cell.control->table()->column(cell.column).items.isEmpty();
}

/// A row may choose, by a column of a fixed list that the writer reads and does not write, which alternative of a
/// choice it fills.
/// Where the schema asks for a blank cell of one alternative while the row fills another, the writer took the
/// alternative that a blank choice leaves it: the cell to fill is that column, the one of the row that is blank and
/// holds the choice's element. Null where the row fills no other alternative, or no such column is blank.
const Entry* blankChoice(const std::vector<Entry>& entries, const SchemaRules& rules, const Entry& cell, int row) {
    const bool otherFilled = std::ranges::any_of(entries, [&](const Entry& other) {
        return other.control == cell.control && isColumn(other) && other.column != cell.column && isTested(other) &&
               !isUnwritten(other) && !blankIn(other, row) && rules.excludeEachOther(cell.path, other.path);
    });
    if (!otherFilled)
        return nullptr;
    const auto choosing = std::ranges::find_if(entries, [&](const Entry& other) {
        return other.control == cell.control && isColumn(other) && isTested(other) && isChooser(other) &&
               blankIn(other, row) && startsWithPath(cell.path, other.path.section('/', 0, -2));
    });
    return choosing == entries.end() ? nullptr : &*choosing;
}

/// A missing element whose alternatives the row leaves blank, each of them: the one that the table's other rows fill
/// where they choose as this row does, by the columns of a fixed list that the writer reads and does not write. Null
/// where no other row tells, or they tell no single one.
const Entry* alternativeFilledAlike(const std::vector<Entry>& entries, const SchemaRules& rules, const Told& what,
                                    const Entry& cell, int row) {
    if (!what.missing || !startsWithPath(cell.path, what.path) || cell.path.size() == what.path.size())
        return nullptr;
    const Table& rows = *cell.control->table();
    std::vector<const Entry*> blanks, choosing;
    for (const Entry& other : entries) {
        if (other.control != cell.control || !isColumn(other) || !isTested(other))
            continue;
        if (isChooser(other))
            choosing.push_back(&other);
        else if (isUnwritten(other))
            continue;
        else if (startsWithPath(other.path, what.path) && other.path.size() > what.path.size()) {
            if (!blankIn(other, row))
                return nullptr; // the row fills the element in part, and the cell found stands
            blanks.push_back(&other);
        }
    }
    if (std::ranges::none_of(blanks,
                             [&](const Entry* other) { return rules.excludeEachOther(cell.path, other->path); }))
        return nullptr;
    const auto alike = [&](int other) {
        return other != row - 1 && std::ranges::all_of(choosing, [&](const Entry* column) {
                   return rows.text(other, column->column) == rows.text(row - 1, column->column);
               });
    };
    const Entry* best = nullptr;
    int bestCount = 0;
    bool single = false;
    for (const Entry* blank : blanks) {
        int count = 0;
        for (int other = 0; other < rows.rowCount(); ++other)
            count += alike(other) && !isBlank(rows.text(other, blank->column));
        if (count > bestCount) {
            best = blank;
            bestCount = count;
            single = true;
        } else if (count == bestCount) {
            single = false;
        }
    }
    return single ? best : nullptr;
}

/// The cells of its table that a finding names, each as "row → column" by the table's own caption, which may hold a
/// colon.
QStringList namedCells(const CheckFinding& finding) {
    QStringList cells;
    const Table* table = finding.control ? finding.control->table() : nullptr;
    if (!table)
        return cells;
    static const QRegularExpression cell(R"((?:^|\n)Строка (\d+) колонка )");
    for (QRegularExpressionMatchIterator found = cell.globalMatch(finding.text); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        const QStringView rest = QStringView(finding.text).mid(match.capturedEnd());
        QString caption;
        for (int column = 0; column < table->columnCount(); ++column)
            if (const QString& own = table->column(column).Caption;
                own.size() > caption.size() && rest.startsWith(own + ':'))
                caption = own;
        if (!caption.isEmpty())
            cells << match.captured(1) + " → " + caption;
    }
    return cells;
}

} // namespace

std::vector<CheckFinding> schemaFindingsByCaption(const Document& document, const std::vector<SchemaFinding>& found) {
    const std::vector<Entry> entries = entriesOf(document);
    const std::shared_ptr<const SchemaRules> rules = SchemaRules::of(document);
    std::vector<CheckFinding> findings;
    std::set<std::pair<QString, QString>> said;
    const auto add = [&](CheckFinding finding) {
        if (finding.place.isEmpty())
            finding.place = "Документ";
        finding.text = asTheCheckSays(finding.text);
        if (said.insert({finding.place, finding.text}).second)
            findings.push_back(std::move(finding));
    };
    for (const SchemaFinding& finding : found) {
        if (finding.message.contains("No matching global declaration")) {
            add(noFormatFinding(document));
            continue;
        }
        std::optional<Told> what = told(finding);
        if (!what)
            continue;
        if (rules && what->missing)
            requiredFirst(*rules, *what);
        const Entry* entry = entryFor(entries, what->path, rules.get());
        const Entry* exact = exactEntry(entries, *what, entry);
        if (const Entry* blank = what->missing ? blankCell(entries, *what, exact) : nullptr)
            exact = blank;
        if (const int row = exact && rules ? rowOf(*exact, *what) : 0; row > 0 && blankIn(*exact, row)) {
            if (const Entry* choosing = blankChoice(entries, *rules, *exact, row)) {
                add(findingAt(*choosing, what->numbered, "не заполнено", true));
                continue;
            }
            if (const Entry* alternative = alternativeFilledAlike(entries, *rules, *what, *exact, row))
                exact = alternative;
        }
        if (exact) {
            add(findingAt(*exact, what->numbered, what->words, what->missing));
            continue;
        }
        if (const std::vector<const Entry*> near = neighbours(entries, what->path); what->missing && !near.empty()) {
            add(neighboursFinding(near, *what));
            continue;
        }
        const QString documentation = rules ? rules->documentation(what->path) : QString();
        const QString words = !what->missing ? what->words
                              : documentation.isEmpty() ? QString("не заполнены обязательные сведения")
                                                        : "не заполнено: «" + documentation + "»";
        add(entry ? findingAt(*entry, what->numbered, words) : CheckFinding{nullptr, {}, words, QString()});
    }
    return findings;
}

CheckReport CheckForExport(Document& document, Ui& ui, TgxProgress* progress) {
    const Rehearsal rehearsal = rehearseExport(document, ui);
    if (rehearsal.found.empty() && rehearsal.stops.empty())
        return TestControls(document, progress);
    // Whatever else the schema asks is told at once, and not one finding an export.
    const SchemaScope schema(document, missingPaths(rehearsal.found), rehearsal.written);
    CheckReport report = TestControls(document, progress);
    // What the form's own check found is told in its words; the schema would only say it again: of a field, any
    // finding; of a table, one on the same cells.
    std::set<std::pair<const TComplexControl*, QString>> failed;
    for (const CheckFinding& finding : report.findings) {
        failed.insert({finding.control, QString()});
        for (const QString& named : namedCells(finding))
            failed.insert({finding.control, named});
    }
    const auto toldAlready = [&](const CheckFinding& finding) {
        if (!finding.control)
            return false;
        if (!finding.control->XSDgr)
            return failed.contains({finding.control, QString()});
        const QStringList cells = namedCells(finding);
        return !cells.isEmpty() && std::ranges::all_of(cells, [&](const QString& named) {
            return failed.contains({finding.control, named});
        });
    };
    const auto tell = [&](CheckFinding finding) {
        if (finding.control)
            finding.control->setError(CombineStr(finding.control->ErrText(), "\n", finding.text));
        report.findings.push_back(std::move(finding));
    };
    for (const Rehearsal::Stop& stop : rehearsal.stops) {
        auto* control = const_cast<TComplexControl*>(stop.control);
        tell({control,
              {},
              stop.text,
              control ? CombineStr(control->currentpage, " → ", control->Caption) : QString("Документ")});
    }
    for (CheckFinding& finding : schemaFindingsByCaption(document, rehearsal.found)) {
        if (toldAlready(finding))
            continue;
        tell(std::move(finding));
    }
    return report;
}

} // namespace kivo
