#include "plan/forestry/autofill/templates.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "platform/office/docx/document.h"

namespace kivo::forest {
namespace {

struct PendingTable {
    QString bookmark;
    std::vector<QStringList> rows;
};

void writeTable(docx::Document& document, const PendingTable& pending) {
    if (pending.rows.empty())
        return;
    int columns = 0;
    for (const QStringList& row : pending.rows)
        columns = std::max(columns, int(row.size()));
    docx::Table table =
        document.appendTable(int(pending.rows.size()), std::vector<double>(size_t(columns), 480.0 / columns));
    for (size_t row = 0; row < pending.rows.size(); ++row)
        for (int column = 0; column < pending.rows[row].size(); ++column)
            table.cell(int(row) + 1, column + 1).setText(pending.rows[row][column]);
    table.setHeaderRows(2);
    document.addBookmark(pending.bookmark, table.range());
}

} // namespace

docx::Document documentFromText(const QString& text) {
    docx::Document document;
    std::optional<PendingTable> table;
    const auto closeTable = [&] {
        if (table)
            writeTable(document, *table);
        table.reset();
    };
    for (const QString& line : splitLines(text)) {
        if (line.startsWith('#') || isBlank(line))
            continue;
        if (line.startsWith('|')) {
            if (!table)
                throw EgxCommonException(Format("Строка таблицы вне таблицы: \"%s\"", line));
            QStringList cells = line.split('|');
            cells.removeFirst();
            if (!cells.isEmpty() && isBlank(cells.back()))
                cells.removeLast();
            for (QString& cell : cells)
                cell = Trim(cell);
            table->rows.push_back(cells);
            continue;
        }
        closeTable();
        if (line.startsWith("@ ")) {
            const QString head = textBefore(line.mid(2), ":");
            const QStringList marks = head.split(' ', Qt::SkipEmptyParts);
            if (marks.size() != 2)
                throw EgxCommonException(Format("Ожидались две закладки: \"%s\"", line));
            docx::Paragraph paragraph = document.appendParagraph(Trim(textAfter(line, ":")));
            document.addBookmark(marks[0], paragraph);
            paragraph.addBookmark(marks[1]);
        } else if (line.startsWith('@')) {
            table = PendingTable{textBefore(line.mid(1), " "), {}};
            document.appendParagraph(Trim(textAfter(line, " ")));
        } else {
            document.appendParagraph(line);
        }
    }
    closeTable();
    return document;
}

} // namespace kivo::forest
