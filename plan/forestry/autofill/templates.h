// The two documents of a project kind's templates folder from which the distribution takes texts and tables.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kivo {
class TStorage;
class Ui;
} // namespace kivo

namespace kivo::docx {
class Document;
}

namespace kivo::forest {

/// The regulations and the characteristic of the works, between the bookmarks "ГеологияНачало" and
/// "ГеологияКонец", "ПриложениеНачало" and "ПриложениеКонец".
inline constexpr char lawsDocument[] = "Перечень законодательных актов.docx";
/// The fire equipment by kind of use: the tables at the bookmarks "Вид1" and "Вид2", each with two heading rows.
inline constexpr char equipmentDocument[] = "Пожарная техника и оборудование.docx";

/// The kind's document of this name in its folder "Шаблоны".
QString templateDocument(const TStorage& description, const char* name);

/// The text from the start of one bookmark to the end of the other, each "$$" a line break. Nothing, after a
/// message that names the document, when it is missing, damaged or lacks a bookmark.
std::optional<QString> ReadBookmarkRange(const QString& path, const QString& startBookmark, const QString& endBookmark,
                                         Ui& ui);

/// The rows after the two heading rows of the first table at the bookmark, each row its cells' texts without line
/// breaks. Nothing, after a message, when the document is missing or damaged; no rows when it lacks the bookmark.
std::optional<std::vector<QStringList>> ReadBookmarkTable(const QString& path, const QString& bookmark, Ui& ui);

/// The documents of the templates folder are written from reviewable text when the product is built: "@ <start> <end>:
/// text" is a paragraph between two bookmarks; "@<bookmark> <caption>" a caption before a table whose range the
/// bookmark holds, whose rows follow as lines of cells between "|"; other lines are paragraphs; lines beginning with
/// "#" are comments. Raises on a row outside a table.
docx::Document documentFromText(const QString& text);

} // namespace kivo::forest
