// The form keeps the storeys and tree items of an allotment packed into one cell: items ended by ";", fields parted
// by "#"; the additional descriptions likewise.

#include "plan/print/forestry/taxation.h"

#include "framework/core/code_name.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/print/forestry/texts.h"
#include "plan/print/form_values.h"

namespace kivo {

namespace {

const QString quarterMark = "Квартал1";
const QString base = "taxationDescription/";

struct Species {
    QString name;
    QString abbreviation;
};

/// "tree.xml" of the form's schema folder, or of the classifiers two folders above it.
std::vector<Species> readSpecies(const TStorage& description) {
    std::vector<Species> species;
    for (const QString& name : {QString("tree.xml"), QString("../../tree.xml")}) {
        const QString file = resolvePath(description.XSDPath, name);
        if (!FileExists(file))
            continue;
        const XmlDocument list = XmlDocument::load(file);
        for (const XmlNode& row : list.root().children())
            if (EqualText(row.name(), "row"))
                species.push_back({row.attr("name"), row.attr("abbreviation")});
        break;
    }
    return species;
}

QString abbreviationOf(const std::vector<Species>& species, const QString& value) {
    const QString name = ClassifierValueText(value);
    for (const Species& each : species)
        if (CText(each.name, name))
            return each.abbreviation;
    return name;
}

/// The name of a classifier value, only where it has one.
QString namedOnly(const QString& value) {
    const CodeName coded(value);
    return coded.paired() ? coded.name() : QString();
}

/// The `count` fields of an item, the last one taking the rest.
QStringList fieldsOf(const QString& item, int count) {
    QStringList fields = item.split('#');
    while (fields.size() > count && count > 0)
        fields[count - 1] += '#' + fields.takeAt(count);
    while (fields.size() < count)
        fields << QString();
    return fields;
}

/// Parts ended by "#" and the last by ";", for as long as the separators are found.
QStringList partsOf(const QString& cell, int count) {
    QStringList parts;
    int from = 0;
    for (int index = 0; index < count; ++index) {
        const int end = cell.indexOf(index + 1 < count ? '#' : ';', from);
        if (end < 0)
            break;
        parts << cell.mid(from, end - from);
        from = end + 1;
    }
    // The form ends every value of a nested row with "#", the last one too.
    if (parts.size() == count && parts.last().endsWith('#'))
        parts.last().chop(1);
    return parts;
}

QString undergrowthText(const QString& cell) {
    const QStringList parts = partsOf(cell, 5);
    const char* around[][2] = {{"", ""}, {" (", ")"}, {" ", " м, "}, {" ", " шт/га, "}, {" ", " га"}};
    QString text;
    for (int index = 0; index < parts.size(); ++index)
        text += around[index][0] + parts[index] + around[index][1];
    return text;
}

QString reliefText(const QString& cell) {
    const QStringList parts = partsOf(cell, 3);
    QString text = parts.isEmpty() ? QString() : ClassifierValueText(parts[0]);
    if (parts.size() > 1)
        text += ", " + ClassifierValueText(parts[1]);
    if (parts.size() > 2)
        text += ", (" + parts[2] + ')';
    return text;
}

QString sumText(double sum) {
    return FloatToStr(sum);
}

/// Writes the number of an additional description and its text on its line; the allotment's last line takes all that
/// remain, each on a line of its own.
void writeDescription(docx::Table table, int line, bool isLast, const QString& number, const QString& text) {
    for (const auto& [column, value] : {std::pair(18, number), std::pair(19, text)}) {
        docx::Cell cell = table.cell(line, column);
        cell.setText(isLast && !cell.plainText().isEmpty() ? cell.plainText() + '\n' + value : value);
    }
}

} // namespace

int CharCount(const QString& text, QChar character) {
    return int(text.count(character));
}

namespace {

/// The run of digits and commas at the quarter's bookmark, such as the list of all quarters, becomes this quarter.
void markQuarter(docx::Document& word, const QString& quarter) {
    if (quarter.isEmpty() || !word.hasBookmark(quarterMark))
        return;
    const int at = word.bookmark(quarterMark).range().start();
    const QString text = word.range(at, at + 100).text();
    int length = 0;
    while (length < text.size() && QString("0123456789,").contains(text[length]))
        ++length;
    if (length < text.size())
        word.range(at, at + length).setText(quarter);
}

/// The storeys of an allotment's tree items, one line an item: the fields of a storey merged over the lines of its
/// run of items, the fields of an item on its own line.
void writeStoreys(docx::Table table, int V, int n, const QString& trees, const std::vector<Species>& species) {
    const QStringList items = trees.split(';');
    const int count = CharCount(items.value(0), '#') + 1;
    std::vector<QStringList> fields;
    for (int item = 0; item < n; ++item)
        fields.push_back(fieldsOf(items.value(item), count));
    auto sameStorey = [&](const QStringList& a, const QStringList& b) {
        return EqualText(a[0], b[0]) && EqualText(a[1], b[1]);
    };
    QStringList previous = {"$$", "$$"};
    int r = 0;
    for (int item = 0; item < n; ++item) {
        const QStringList& f = fields[size_t(item)];
        if (!sameStorey(f, previous)) {
            int s = 0;
            while (item + s + 1 < n && sameStorey(fields[size_t(item + s + 1)], f))
                ++s;
            if (s > 0)
                for (const int column : {4, 5, 6, 12, 13, 14})
                    table.cell(V + r, column).merge(table.cell(V + r + s, column));
            table.cell(V + r, 4).setText(f[0]);
            table.cell(V + r, 5).setText(namedOnly(f[1]));
            table.cell(V + r, 6).setText(f[2]);
            table.cell(V + r, 12).setText(namedOnly(f[3]));
            table.cell(V + r, 13).setText(f[4]);
            table.cell(V + r, 14).setText(f[5]);
            previous = QStringList{f[0], f[1]};
            r = item + s + 1;
        }
        const int line = V + item;
        const std::pair<int, QString> cells[] = {{7, abbreviationOf(species, f.value(8))},
                                                 {8, f.value(9)},
                                                 {9, f.value(10)},
                                                 {10, f.value(11)},
                                                 {15, f.value(15)},
                                                 {16, ClassifierValueText(f.value(12))},
                                                 {17, f.value(16)}};
        for (const auto& [column, text] : cells)
            table.cell(line, column).setText(text);
    }
}

/// The allotment's forest activities, each on a line of its own, in its column merged over the allotment's lines.
void writeActivities(docx::Table table, int V, int n, const QString& activities) {
    if (n > 1)
        table.cell(V, 20).merge(table.cell(V + n - 1, 20));
    if (activities.isEmpty())
        return;
    QStringList names = activities.split(';');
    names.removeLast(); // the text after the last ";"
    for (QString& name : names) {
        if (name.endsWith('#'))
            name.chop(1);
        name = ClassifierValueText(name);
    }
    table.cell(V, 20).setText(names.join('\n'));
}

/// The totals line below an allotment's lines, or below the cutting area's.
void writeTotals(docx::Table table, int line, const char* caption, double stock, double volume) {
    table.cell(line, 1).merge(table.cell(line, 2));
    table.cell(line, 1).setText(caption);
    table.cell(line, 13).setText(sumText(stock));
    table.cell(line, 16).setText(sumText(volume));
}

/// One allotment of the cutting area, on its lines from `V` and its totals line; returns its stock and volume.
class AllotmentLines {
public:
    AllotmentLines(Document& form, docx::Table table, const QString& path)
        : form_(form), table_(table), path_(path), species_(readSpecies(form.description())) {}

    QString cell(int row, const QString& part) const { return cellByPathPart(form_, path_, row, base + part); }
    int linesOf(int row) const { return std::max(1, CharCount(cell(row, "treesStoreyInfo"), ';')); }

    std::pair<double, double> write(int row, int V) {
        const int n = linesOf(row);
        auto mergedOverLines = [&](int column, const QString& text) {
            if (n > 1)
                table_.cell(V, column).merge(table_.cell(V + n - 1, column));
            table_.cell(V, column).setText(text);
        };
        // An allotment number in brackets follows its quarter; a form without the column of the number alone gives
        // the whole number.
        QString number = ColumnIndexByPathPart(form_, path_, base + "taxationNumberTavo") >= 0
                             ? cell(row, "taxationNumberTavo")
                             : cell(row, "taxationNumber");
        if (number.contains('('))
            number = textBefore(textAfter(number, "("), ")");
        mergedOverLines(1, number);
        mergedOverLines(2, cell(row, "taxationSquare"));
        mergedOverLines(3, cell(row, "CuttingSquares"));
        mergedOverLines(11, ClassifierValueText(cell(row, "Bonitet")));
        const double stock = TryStrToFloat(cell(row, "taxationResources/stock")).value_or(0);
        const double volume = TryStrToFloat(cell(row, "taxationResources/volume")).value_or(0);
        if (const QString trees = cell(row, "treesStoreyInfo"); trees.contains(';')) {
            writeStoreys(table_, V, n, trees, species_);
            writeDescriptions(row, V, n);
        }
        writeActivities(table_, V, n, cell(row, "forestsActivities"));
        writeTotals(table_, V + n, "Всего по выделу", stock, volume);
        return {stock, volume};
    }

private:
    /// The numbered additional descriptions, one a line; the allotment's last line takes all that remain.
    void writeDescriptions(int row, int V, int n) {
        int k = 0;
        const std::pair<const char*, QString (*)(const QString&)> descriptions[] = {
            {"additionalPlantings/one", undergrowthText},
            {"additionalPlantings/two/landTwo", namedOnly},
            {"additionalPlantings/three", reliefText},
            {"additionalPlantings/four/landFour", namedOnly}};
        for (int index = 0; index < 4; ++index) {
            const QString value = cell(row, descriptions[index].first);
            if (value.isEmpty())
                continue;
            writeDescription(table_, V + k, k >= n - 1, QString::number(index + 1), descriptions[index].second(value));
            if (index < 3 && k < n - 1)
                ++k;
        }
    }

    Document& form_;
    docx::Table table_;
    const QString& path_;
    const std::vector<Species> species_;
};

} // namespace

void FillTaxationTable(TObjPrint& print, docx::Table table, const QString& path) {
    Document& form = print.form;
    const Table* grid = gridAt(form, path);
    if (!grid || grid->rowCount() == 0)
        return;
    AllotmentLines allotments(form, table, path);
    const QString& quarter = print.fSelQuart;
    markQuarter(print.word(), quarter);
    std::vector<int> printed;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString number = allotments.cell(row, "taxationNumber");
        if (!quarter.isEmpty() && (!number.contains('(') || !EqualText(Trim(textBefore(number, "(")), quarter)))
            continue;
        if (TryStrToFloat(allotments.cell(row, "CuttingSquares")).value_or(0) > 0)
            printed.push_back(row);
    }
    for (const int row : printed)
        table.addRows(allotments.linesOf(row) + 1);
    // The template's row stays the last one: the total of the cutting area.
    int V = 1;
    double stockSum = 0, volumeSum = 0;
    for (const int row : printed) {
        const auto [stock, volume] = allotments.write(row, V);
        stockSum += stock;
        volumeSum += volume;
        V += allotments.linesOf(row) + 1;
    }
    writeTotals(table, V, "Итого по лесосеке", stockSum, volumeSum);
    if (table.previous())
        table.joinToPrevious();
}

} // namespace kivo
