#include "plan/print/file_route/form_generator.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/print/document_route/document_route.h"
#include "plan/print/tables/tables.h"

#include <QRegularExpression>

namespace kivo {

namespace {

const QString headingMark = "&&&";
constexpr double pointsPerCentimetre = 28.35;

QStringList handOffLines(const QString& name) {
    return splitLines(fromAnsi(readFile(GetTempPath2() + name)));
}

QString shownText(QString value) {
    return value == "Empty" ? QString() : value.replace("%%%", "\n");
}

/// At the size that the picture's side file gives.
void placePicture(docx::Bookmark bookmark, const QString& file) {
    docx::Picture picture = bookmark.addPicture(file);
    const QString sideFile = ChangeFileExt(file, ".dim");
    const QStringList size = FileExists(sideFile) ? readLines(sideFile) : QStringList();
    const double width = StrToFloatDef(size.value(0), 0);
    const double height = StrToFloatDef(size.value(1), 0);
    // The side file holds centimetres or points; no sheet is 120 cm, and no drawing a mere 120 points.
    const double unit = std::max(width, height) < 120 ? pointsPerCentimetre : 1;
    if (width > 0 && height > 0)
        picture.setSize(width * unit, height * unit);
}

struct CellLine {
    int column;
    QString text;
    QString search;
};

/// Reads "Data.txt": bookmarks, then tables, then drawings. Its counts of tables and rows are only upper bounds, so
/// lines are recognised by their form.
class FormGenerator {
public:
    explicit FormGenerator(docx::Document& document) : document_(document), lines_(handOffLines("Data.txt")) {}

    void fill() {
        for (int count = takeCount(); count > 0; --count)
            fillBookmark(take());
        takeCount();
        static const QRegularExpression blockStart(R"(^\d+,\d+$)");
        while (blockStart.match(peek()).hasMatch())
            fillTable();
        while (next_ < lines_.size()) {
            if (const QString line = take(); !TryStrToInt(line))
                placeDrawing(line);
        }
    }

private:
    QString peek(int ahead = 0) const { return lines_.value(next_ + ahead); }

    QString take() {
        if (next_ >= lines_.size())
            throw EgxException("Файл Data.txt оборван. Повторите вывод печатной формы.");
        return lines_[next_++];
    }

    int takeCount() { return TryStrToInt(peek()) ? StrToInt(take()) : 0; }

    void fillBookmark(const QString& line) {
        if (std::optional<docx::Bookmark> bookmark = document_.findBookmark(textBefore(line, ",")))
            bookmark->insertAfter(shownText(textAfter(line, ",")));
    }

    std::vector<CellLine> takeCells() {
        // The text may itself hold "#".
        static const QRegularExpression form(R"(^(\d+)#(.*)#([^#]*)#\d+$)");
        std::vector<CellLine> cells;
        for (auto match = form.match(peek()); match.hasMatch(); match = form.match(lines_.value(++next_)))
            cells.push_back({match.captured(1).toInt(), shownText(match.captured(2)), match.captured(3)});
        return cells;
    }

    void fillTable() {
        const QString head = take();
        const bool namesTable = !peek().contains(',') && !TryStrToInt(peek()) && TryStrToInt(peek(1));
        if (head.startsWith("0,") && !namesTable)
            return;
        const std::optional<docx::Bookmark> bookmark = document_.findBookmark(take());
        const int type = StrToInt(take());
        const int columns = StrToInt(take());
        const std::vector<CellLine> cells = takeCells();
        if (!bookmark || columns < 1)
            return;
        if (type == 1) {
            fillRows(bookmark->table(), StrToInt(textAfter(head, ",")), cells, size_t(columns));
            return;
        }
        for (const CellLine& cell : cells)
            writeAtSearchText(bookmark->table(), cell.search, cell.text, type);
    }

    static void fillRows(docx::Table table, int firstRow, const std::vector<CellLine>& cells, size_t columns) {
        table.insertRows(firstRow, int(cells.size() / columns) - 1);
        for (size_t index = 0; index < cells.size(); ++index)
            table.cell(firstRow + int(index / columns), cells[index].column).setText(cells[index].text);
        for (size_t index = 0; index < cells.size(); ++index) {
            if (!cells[index].text.startsWith(headingMark))
                continue;
            const int row = firstRow + int(index / columns);
            docx::Cell heading = table.cell(row, 1);
            heading.merge(table.cell(row, table.cellCount(row)));
            heading.setText(cells[index].text.mid(headingMark.size()));
            heading.setFormat({.keepWithNext = true});
        }
    }

    /// "<bookmark>,1,<window>,<picture>," or "<bookmark>,2,<scale>"; the bookmark "1" stands for "Окно1".
    void placeDrawing(const QString& line) {
        const QString name = line.section(',', 0, 0);
        std::optional<docx::Bookmark> bookmark = document_.findBookmark(TryStrToInt(name) ? "Окно" + name : name);
        if (!bookmark)
            return;
        if (line.section(',', 1, 1) == "2") {
            bookmark->insertAfter(line.section(',', 2));
            return;
        }
        if (const QString file = line.section(',', 3, -2); !file.isEmpty())
            placePicture(*bookmark, file);
    }

    docx::Document& document_;
    const QStringList lines_;
    int next_ = 0;
};

/// A row for each entry of the hand-off file: three lines of colour and a caption.
void fillServitudeLegend(docx::Table table) {
    const QStringList lines = handOffLines("ЛегендаСервитута.ini");
    const int count = int(lines.size() - 1) / 4;
    table.addRows(count - 1);
    for (int row = 1; row <= count; ++row) {
        const QStringList entry = lines.mid(4 * row - 3, 4);
        const unsigned color = StrToInt(entry[0]) << 16 | StrToInt(entry[1]) << 8 | StrToInt(entry[2]);
        table.cell(row, 1).addShape({.x = -20, .y = 7, .width = 40, .lineWeight = 1.5, .lineColor = color});
        table.cell(row, 2).setText(entry[3]);
    }
}

/// "Data.txt" has no lines for the servitude scheme: its pictures are found by their names.
void fillServitudeScheme(docx::Document& document, const QString& folder) {
    const std::optional<docx::Bookmark> legend = document.findBookmark("ЛегендаСервитута");
    if (!legend)
        return;
    fillServitudeLegend(legend->table());
    // Without a scale nothing was drawn, and the pictures in the folder are those of an earlier print.
    const QString scale = FileExists(GetTempPath2() + "Scale.txt") ? handOffLines("Scale.txt").value(0) : QString();
    if (StrToIntDef(scale, 0) <= 0)
        return;
    if (std::optional<docx::Bookmark> bookmark = document.findBookmark("Масштаб"))
        bookmark->insertAfter(scale);
    for (const QString name : {"СхемаСервитута", "СитуацияСервитута"}) {
        const std::optional<docx::Bookmark> bookmark = document.findBookmark("Рисунок_" + name);
        if (const QString file = joinPath(folder, name + ".bmp"); bookmark && FileExists(file))
            placePicture(*bookmark, file);
    }
}

void deleteHiddenSections(docx::Document& document) {
    if (!FileExists(GetTempPath2() + "Sections.ini"))
        return;
    const QStringList lines = handOffLines("Sections.ini");
    std::set<int, std::greater<>> hidden;
    for (int at = 1; at + 2 < lines.size(); at += 3) {
        if (lines[at + 2] == "0" && StrToInt(lines[at]) > 0)
            hidden.insert(StrToInt(lines[at]));
    }
    for (const int number : hidden)
        document.section(number).remove();
}

} // namespace

QString generateForm(const QString& templatePath) {
    // "Inp.txt" holds the root folder, a comma and the template.
    const QString file =
        templatePath.isEmpty() ? '/' + textAfter(handOffLines("Inp.txt").value(0), "/,/") : templatePath;
    const QString folder = handOffLines("WorkPath.ini").value(0);
    if (folder.isEmpty() || !DirectoryExists(folder))
        throw EgxException("Не определена рабочая папка.");

    docx::Document document = docx::Document::load(file);
    FormGenerator(document).fill();
    fillServitudeScheme(document, folder);
    deleteHiddenSections(document);
    const QString result = joinPath(folder, ChangeFileExt(ExtractFileName(file), ".docx"));
    saveKeepingPrevious(document, result);
    return result;
}

} // namespace kivo
