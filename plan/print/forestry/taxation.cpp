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

void FillTaxationTable(TObjPrint& print, docx::Table table, const QString& path) {
    Document& form = print.form;
    const Table* grid = gridAt(form, path);
    if (!grid)
        return;
    const std::vector<Species> species = readSpecies(form.description());
    if (grid->rowCount() == 0)
        return;
    auto cell = [&](int row, const QString& part) { return cellByPathPart(form, path, row, base + part); };

    const QString& quarter = print.fSelQuart;
    docx::Document& word = print.word();
    if (!quarter.isEmpty() && word.hasBookmark(quarterMark)) {
        // The run of digits and commas at the bookmark, such as the list of all quarters, becomes this quarter.
        const int at = word.bookmark(quarterMark).range().start();
        const QString text = word.range(at, at + 100).text();
        int length = 0;
        while (length < text.size() && QString("0123456789,").contains(text[length]))
            ++length;
        if (length < text.size())
            word.range(at, at + length).setText(quarter);
    }

    std::vector<int> printed;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString number = cell(row, "taxationNumber");
        if (!quarter.isEmpty() && (!number.contains('(') || !EqualText(Trim(textBefore(number, "(")), quarter)))
            continue;
        if (TryStrToFloat(cell(row, "CuttingSquares")).value_or(0) > 0)
            printed.push_back(row);
    }
    auto linesOf = [&](int row) { return std::max(1, CharCount(cell(row, "treesStoreyInfo"), ';')); };
    for (const int row : printed)
        table.addRows(linesOf(row) + 1);
    // The template's row stays the last one: the total of the cutting area.
    int V = 1;
    double stockSum = 0, volumeSum = 0;
    for (const int row : printed) {
        const int n = linesOf(row);
        auto mergedOverLines = [&](int column, const QString& text) {
            if (n > 1)
                table.cell(V, column).merge(table.cell(V + n - 1, column));
            table.cell(V, column).setText(text);
        };
        // An allotment number in brackets follows its quarter; a form without the column of the number alone gives
        // the whole number.
        QString number = ColumnIndexByPathPart(form, path, base + "taxationNumberTavo") >= 0
                             ? cell(row, "taxationNumberTavo")
                             : cell(row, "taxationNumber");
        if (number.contains('('))
            number = textBefore(textAfter(number, "("), ")");
        mergedOverLines(1, number);
        mergedOverLines(2, cell(row, "taxationSquare"));
        mergedOverLines(3, cell(row, "CuttingSquares"));
        mergedOverLines(11, ClassifierValueText(cell(row, "Bonitet")));
        double stock = 0, volume = 0;
        if (const std::optional<double> value = TryStrToFloat(cell(row, "taxationResources/stock")))
            stock += *value;
        if (const std::optional<double> value = TryStrToFloat(cell(row, "taxationResources/volume")))
            volume += *value;
        stockSum += stock;
        volumeSum += volume;

        const QString trees = cell(row, "treesStoreyInfo");
        if (!trees.isEmpty() && trees.contains(';')) {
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
                writeDescription(table, V + k, k >= n - 1, QString::number(index + 1),
                                 descriptions[index].second(value));
                if (index < 3 && k < n - 1)
                    ++k;
            }
        }

        if (n > 1)
            table.cell(V, 20).merge(table.cell(V + n - 1, 20));
        if (const QString activities = cell(row, "forestsActivities"); !activities.isEmpty()) {
            QStringList names = activities.split(';');
            names.removeLast(); // the text after the last ";"
            for (QString& name : names) {
                if (name.endsWith('#'))
                    name.chop(1);
                name = ClassifierValueText(name);
            }
            table.cell(V, 20).setText(names.join('\n'));
        }

        table.cell(V + n, 1).merge(table.cell(V + n, 2));
        table.cell(V + n, 1).setText("Всего по выделу");
        table.cell(V + n, 13).setText(sumText(stock));
        table.cell(V + n, 16).setText(sumText(volume));
        V += n + 1;
    }
    table.cell(V, 1).merge(table.cell(V, 2));
    table.cell(V, 1).setText("Итого по лесосеке");
    table.cell(V, 13).setText(sumText(stockSum));
    table.cell(V, 16).setText(sumText(volumeSum));
    if (table.previous())
        table.joinToPrevious();
}

} // namespace kivo
