// The layout of the printed view's tables: the widths of their columns, and the row of their title and number.
#include "plan/document/document.h"
#include "plan/forestry/printed_view/printed_view.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kivo::forest_print {

namespace {

// The width of a line of `letters` at the tables' size of 8 points: a tight estimate of a letter, a little over half
// its height, and of the cell's margins.
double lineWidth(qsizetype letters) {
    constexpr double letter = 8 * 0.55, margins = 2 + 1;
    return double(letters) * letter + margins;
}

// Whether "Таблица №<number>" fits on one line in the table's last column.
bool numberFits(const docx::Table& table, int columns, const QString& number) {
    return table.cell(1, columns).width() >= lineWidth(number.size());
}

void borderless(docx::Cell cell, std::initializer_list<docx::Side> sides) {
    for (docx::Side side : sides)
        cell.setBorder(side, false);
}

} // namespace

void fitColumnsToWords(docx::Table& table, int row, int columns) {
    // Each column's longest word, in its caption and in the rows below it; a row of merged cells tells no column's.
    static const QRegularExpression blanks("\\s+");
    std::vector<double> now(columns), need(columns, lineWidth(1));
    for (int line = row; line <= table.rowCount(); ++line)
        if (table.cellCount(line) == columns)
            for (int column = 0; column < columns; ++column)
                for (const QString& word : table.cell(line, column + 1).plainText().split(blanks, Qt::SkipEmptyParts))
                    need[column] = std::max(need[column], lineWidth(word.size()));
    double total = 0, needed = 0, spare = 0, lacking = 0;
    for (int column = 0; column < columns; ++column) {
        now[column] = table.cell(row, column + 1).width();
        total += now[column];
        needed += need[column];
        spare += std::max(0.0, now[column] - need[column]);
        lacking += std::max(0.0, need[column] - now[column]);
    }
    if (lacking <= 0)
        return;
    // A table too narrow for its words at the view's 8 points is set in smaller type, down to 6 points, until every
    // word fits whole: a number broken over two lines misleads its reader.
    if (needed > total) {
        const double points = std::max(6.0, std::floor(8 * total / needed * 2) / 2);
        table.setFont({.size = points});
        const double scale = points / 8;
        needed = spare = lacking = 0;
        for (int column = 0; column < columns; ++column) {
            const double margins = lineWidth(0);
            need[column] = margins + (need[column] - margins) * scale;
            needed += need[column];
            spare += std::max(0.0, now[column] - need[column]);
            lacking += std::max(0.0, need[column] - now[column]);
        }
        if (lacking <= 0)
            return;
    }
    std::vector<double> widths(columns);
    if (needed <= total) {
        // Columns too narrow for their words take from those with room to spare.
        for (int column = 0; column < columns; ++column)
            widths[column] = now[column] < need[column] ? need[column]
                                                        : now[column] - (now[column] - need[column]) * lacking / spare;
    } else {
        // Too narrow for every word: the columns whose words fit an even share of what is left get what they need,
        // and the others share the rest, so that only the longest words break.
        std::vector<bool> settled(columns, false);
        double left = total;
        int open = columns;
        for (bool changed = true; changed && open > 0;) {
            changed = false;
            for (int column = 0; column < columns; ++column)
                if (!settled[column] && need[column] <= left / open) {
                    settled[column] = changed = true;
                    left -= need[column];
                    --open;
                }
        }
        for (int column = 0; column < columns; ++column)
            widths[column] = settled[column] ? need[column] : left / open;
    }
    table.setWidths(row, widths);
}

FileCaption fileCaptionOf(XmlNode content) {
    FileCaption caption;
    for (XmlNode description : content.children()) {
        if (!named(description, "description"))
            continue;
        for (XmlNode part : description.children()) {
            if (named(part, "number"))
                caption.number = part.text().trimmed();
            else if (named(part, "name"))
                caption.name = part.text().simplified();
        }
    }
    return caption;
}

QString titleOfTable(const PrintRun& run, const TComplexControl& control, XmlNode content) {
    QString title = sectionTitleOf(run.form, control);
    const FileCaption given = fileCaptionOf(content);
    // Our own export gives the caption of the table's part, which its heading shows already.
    const TGroupControl* group = run.form.GroupByIndex(control.GroupNumber);
    if (!given.name.isEmpty() && given.name != title &&
        !(group && (given.name == group->caption() || given.name == group->Title)))
        title += '\n' + given.name;
    // The file numbers its tables in the order in which it holds them, the view in the order of its paper: the
    // file's number stands beside the view's own.
    if (!given.number.isEmpty())
        title += "\nНомер таблицы в файле: " + given.number;
    return title;
}

void printTitleRow(PrintRun& run, docx::Table& table, const QString& title, int columns, bool numbered,
                   const QString& fileNumber) {
    int titleRow = 1;
    if ((numbered || !fileNumber.isEmpty()) && columns >= 2) {
        const QString number = "Таблица №" + (fileNumber.isEmpty() ? QString::number(++run.tabNumber) : fileNumber);
        if (numberFits(table, columns, number)) {
            if (columns > 2)
                table.cell(1, 1).merge(table.cell(1, columns - 1));
            table.cell(1, 1).setText(title);
            docx::Cell cell = table.cell(1, 2);
            cell.setText(number);
            cell.setFormat({.alignment = docx::Alignment::Right});
            for (docx::Cell top : {cell, table.cell(1, 1)})
                borderless(top, {docx::Side::Top, docx::Side::Left, docx::Side::Right});
        } else {
            // A narrow last column would wrap the number: it takes a row of its own above the title, the width of the
            // table, and repeats with the title on every page.
            const int head = table.headerRows();
            table.insertRows(1);
            table.setHeaderRows(head + 1);
            table.cell(1, 1).merge(table.cell(1, columns));
            docx::Cell cell = table.cell(1, 1);
            cell.setText(number);
            cell.setFormat({.alignment = docx::Alignment::Right});
            borderless(cell, {docx::Side::Top, docx::Side::Left, docx::Side::Right, docx::Side::Bottom});
            titleRow = 2;
            table.cell(2, 1).merge(table.cell(2, columns));
            table.cell(2, 1).setText(title);
            borderless(table.cell(2, 1), {docx::Side::Top, docx::Side::Left, docx::Side::Right});
        }
    } else {
        if (columns > 1)
            table.cell(1, 1).merge(table.cell(1, columns));
        table.cell(1, 1).setText(title);
    }
    table.cell(titleRow, 1).setFont({.name = "Arial", .size = 12, .bold = true});
    keepTogether(table, std::min(titleRow + 2, table.rowCount()));
}

} // namespace kivo::forest_print
