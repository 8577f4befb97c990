#pragma once

// Reading printed documents back.

#include "platform/office/docx/document.h"
#include "tests/support/test.h"

namespace kivo::test {

/// "a|b/c|d": the reachable cells of each row.
inline QString tableText(const docx::Table& table) {
    QStringList rows;
    for (int row = 1; row <= table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 1; column <= table.cellCount(row); ++column) {
            if (const auto cell = table.findCell(row, column))
                cells << cell->plainText();
        }
        rows << cells.join('|');
    }
    return rows.join('/');
}

/// Appends a table written in the form that tableText gives; a cell "@name" holds that bookmark instead of a text.
inline docx::Table appendTable(docx::Document& document, const QString& text) {
    const QStringList rows = text.split('/');
    const size_t columns = size_t(rows.first().count('|')) + 1;
    docx::Table table = document.appendTable(rows.size(), std::vector(columns, 480.0 / double(columns)));
    for (int row = 0; row < rows.size(); ++row) {
        int column = 0;
        for (const QString& content : rows[row].split('|')) {
            docx::Cell cell = table.cell(row + 1, ++column);
            if (content.startsWith('@'))
                cell.firstParagraph().addBookmark(content.mid(1));
            else
                cell.setText(content);
        }
    }
    return table;
}

/// The text of a PDF as pdftotext lays it out; pages end with a form feed.
inline QString pdfText(const QString& pdf) {
    return QString::fromUtf8(runTool("pdftotext", {"-layout", pdf, "-"}).output);
}

} // namespace kivo::test
