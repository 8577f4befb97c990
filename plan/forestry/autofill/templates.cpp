#include "plan/forestry/autofill/templates.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "plan/document/description/storage.h"
#include "platform/office/docx/document.h"

namespace kivo::forest {
namespace {

/// The document, or nothing after telling the user why it cannot be read.
std::optional<docx::Document> openTemplate(const QString& path, Ui& ui) {
    if (!FileExists(path)) {
        ui.Note(Format("Не найден документ \"%s\"; данные из него не загружены.", path));
        return std::nullopt;
    }
    try {
        return docx::Document::load(path);
    } catch (const std::exception& error) {
        ui.Note(Format("Не удалось прочитать документ \"%s\": %s\nДанные из него не загружены.", path,
                       QString::fromUtf8(error.what())));
        return std::nullopt;
    }
}

QString withoutBreaks(QString text) {
    text.remove('\r');
    text.remove('\n');
    text.remove(QChar(7));
    return text;
}

} // namespace

QString templateDocument(const TStorage& description, const char* name) {
    return joinPath(description.fSchemaPath, QString("Шаблоны/") + QString::fromUtf8(name));
}

std::optional<QString> ReadBookmarkRange(const QString& path, const QString& startBookmark, const QString& endBookmark,
                                         Ui& ui) {
    const std::optional<docx::Document> document = openTemplate(path, ui);
    if (!document)
        return std::nullopt;
    const auto start = document->findBookmark(startBookmark);
    const auto end = document->findBookmark(endBookmark);
    if (!start || !end) {
        ui.Note(Format("В документе \"%s\" нет закладки \"%s\"; текст из него не загружен.", path,
                       start ? endBookmark : startBookmark));
        return std::nullopt;
    }
    QString text = document->range(start->range().start(), end->range().end()).text();
    return text.replace("$$", "\r\n");
}

std::optional<std::vector<QStringList>> ReadBookmarkTable(const QString& path, const QString& bookmark, Ui& ui) {
    const std::optional<docx::Document> document = openTemplate(path, ui);
    if (!document)
        return std::nullopt;
    std::vector<QStringList> rows;
    const auto mark = document->findBookmark(bookmark);
    if (!mark)
        return rows;
    const std::vector<docx::Table> tables = mark->inTable() ? std::vector{mark->table()} : mark->range().tables();
    if (tables.empty())
        return rows;
    const docx::Table& table = tables.front();
    // Rows and cells count from 1; the first two rows are headings.
    for (int row = 3; row <= table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 1; column <= table.cellCount(row); ++column) {
            const std::optional<docx::Cell> cell = table.findCell(row, column);
            cells << (cell ? withoutBreaks(cell->text()) : QString());
        }
        rows.push_back(cells);
    }
    return rows;
}

} // namespace kivo::forest
