#include "plan/print/document_route/document_route.h"

#include "framework/core/backup.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/print/content/value_styles.h"
#include "plan/print/content/work_path_files.h"
#include "plan/print/file_route/file_route.h"
#include "plan/print/styles.h"
#include "plan/print/tables/tables.h"
#include "platform/office/libre_office.h"

#include <QScopeGuard>

#include <ranges>

namespace kivo {

namespace {

constexpr int numberedTableBookmarks = 60;
constexpr int stepsBesideTables = 6;

constexpr TableStyle ownTableStyles[] = {
    {"TextFile", "Текстовая таблица: ", WriteTextFileTable},
    {"QFTTable", "Таблица стиля ЦФТ: ", FillQFTTable},
    {"VirtualGridTable", "Таблица по списку объектов: ", FillVirtualGridTable},
    {"SpatialTable", "Графическая таблица: ", FillSpatialTable},
};

int CountTables(XmlNode item) {
    size_t count = 0;
    for (const XmlNode definition : childrenNamed(item, "Definition")) {
        for (const XmlNode tables : childrenNamed(definition, "Tables"))
            count += childrenNamed(tables, "Table").size();
    }
    return int(count);
}

/// A table whose first row says "no data" and whose other rows show a section of the form that may be left out.
void FillBookmarkGroup(TObjPrint& print, XmlNode group) {
    const std::optional<docx::Bookmark> bookmark = print.word().findBookmark(GetAttrText(group, "MarkName"));
    const TComplexControl* control = print.form.ControlByXSDPath(GetAttrText(group, "Source"));
    const TGroupControl* section = control ? print.form.GroupByIndex(control->GroupNumber) : nullptr;
    if (!bookmark || !section)
        return;
    docx::Table table = bookmark->table();
    if (section->checked()) {
        table.deleteRow(1);
        for (const XmlNode element : childrenNamed(group, "Bookmark"))
            GetStyledBookmarkValue(print, element);
    } else {
        for (int row = table.rowCount(); row > 1; --row)
            table.deleteRow(row);
    }
}

void FillBookmarks(TObjPrint& print, XmlNode bookmarks) {
    print.Progress.Next("Формирование закладок");
    for (const XmlNode element : bookmarks.children()) {
        if (EqualText(element.name(), "Bookmark"))
            GetStyledBookmarkValue(print, element);
        else if (EqualText(element.name(), "Group"))
            FillBookmarkGroup(print, element);
    }
}

void FillTables(TObjPrint& print, XmlNode tables) {
    print.Progress.Next("Заполнение таблиц");
    for (const XmlNode table : childrenNamed(tables, "Table")) {
        print.Progress.Next();
        const QString comment = table.attr("Comment", table.attr("Bookmark"));
        std::vector<std::span<const TableStyle>> tableStyles{ownTableStyles};
        tableStyles.insert(tableStyles.end(), familyTableStyles().begin(), familyTableStyles().end());
        for (const TableStyle& style : tableStyles | std::views::join) {
            if (!EqualText(table.attr("Style"), style.keyword))
                continue;
            print.Progress.SetText(style.progressText + comment);
            try {
                style.fill(print, table);
            } catch (EgxException& error) {
                ReRaise(error, Format("Не удалось заполнить таблицу \"%s\".", comment));
            }
        }
    }
}

void DeleteSections(TObjPrint& print, XmlNode sections) {
    print.Progress.Next("Удаление ненужных разделов");
    docx::Document& word = print.word();
    const std::vector<XmlNode> items = childrenNamed(sections, "Item");
    for (const XmlNode item : items | std::views::reverse) {
        if (IsPageVisible(print.form, item.attr("Page")))
            continue;
        const std::optional<docx::Bookmark> first = word.findBookmark(item.attr("Bstart"));
        const std::optional<docx::Bookmark> last = word.findBookmark(item.attr("Bend"));
        if (item.hasAttr("Number")) {
            word.section(intAttribute(item, "Number")).remove();
        } else if (first && last) {
            const int lowest = first->range().sectionNumber();
            for (int number = last->range().sectionNumber(); number >= lowest; --number)
                word.section(number).remove();
        }
    }
}

void drawGraphicWindows(TObjPrint& print, XmlNode windows) {
    print.Progress.SetText("Формирование графических окон");
    drawWindows(print, windows);
}

/// The boundary agreement act is the document's second table; its first two columns print as one.
void FormatAgreementActTable(docx::Document& word) {
    docx::Table act = word.table(2);
    dashEmptyCells(act);
    for (int row = 1; row <= act.rowCount(); ++row) {
        act.cell(row, 2).setText({});
        act.cell(row, 1).merge(act.cell(row, 2));
    }
    act.joinToPrevious();
}

void RunProcedures(TObjPrint& print, XmlNode procedures) {
    for (const XmlNode procedure : childrenNamed(procedures, "Procedure")) {
        if (EqualText(procedure.attr("Style"), "stAktSogl"))
            FormatAgreementActTable(print.word());
    }
}

void FillDefinition(TObjPrint& print, XmlNode item) {
    static constexpr std::pair<const char*, void (*)(TObjPrint&, XmlNode)> parts[] = {
        {"Bookmarks", FillBookmarks},    {"Tables", FillTables},        {"Sections", DeleteSections},
        {"Windows", drawGraphicWindows}, {"Procedures", RunProcedures},
    };
    for (const XmlNode definition : childrenNamed(item, "Definition")) {
        for (const XmlNode element : definition.children()) {
            for (const auto& [name, fill] : parts) {
                if (EqualText(element.name(), name))
                    fill(print, element);
            }
        }
    }
}

QString outputPath(const TObjPrint& print, const QString& name, const QString& extension) {
    return printedFilePath(print.WorkPath, name, print.fSelQuart, extension);
}

/// A step that needs LibreOffice; the saved document is of use without it.
bool runOfficeStep(TObjPrint& print, const QString& failure, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const EgxException& error) {
        print.Progress.Close();
        print.ui.Note(failure + "\n\n" + error.message());
        return false;
    }
}

void show(TObjPrint& print, const QString& path) {
    if (!print.ui.openDocument(path))
        print.ui.Note(Format("Не удалось показать файл \"%s\": на компьютере нет программы, которая открывает такие "
                             "файлы. Файл записан, откройте его сами.",
                             path));
}

/// Where the files of the run are, so that a print that opens nothing still says what it made.
QString endOfPrint(const TObjPrint& print) {
    const QString files = print.pdfPath.isEmpty()
                              ? Format("записан в файл \"%s\".", print.docxPath)
                              : Format("записан в файлы \"%s\" и \"%s\".", print.docxPath, print.pdfPath);
    return (print.fWasError ? "Были ошибки при формировании документа. Документ " : "Документ готов и ") + files;
}

void deliver(TObjPrint& print, XmlNode item) {
    print.docxPath = outputPath(print, item.attr("Caption"), ".docx");
    saveKeepingPrevious(print.word(), print.docxPath);
    if (print.word().hasTableOfContents() &&
        !runOfficeStep(print, "Не удалось обновить оглавление.", [&] { office::refreshIndexes(print.docxPath); }))
        print.fWasError = true;

    if (item.hasAttr("ToPDF") && !print.fWasError) {
        const QString pdf = outputPath(print, item.attr("Caption"), ".pdf");
        print.Progress.SetText("Сохранение в формате PDF");
        if (runOfficeStep(print, Format("Не получилось создать файл \"%s\". Возможно он уже открыт.", pdf),
                          [&] { exportPdfKeepingPrevious(print.docxPath, pdf); }))
            print.pdfPath = pdf;
    }
    print.Progress.Close();
    // Told before anything is opened: a word processor that comes up would hide the message.
    print.ui.Note(endOfPrint(print));
    if (!print.flagrun)
        return;
    show(print, print.docxPath);
    if (!print.pdfPath.isEmpty())
        show(print, print.pdfPath);
}

} // namespace

void numberTables(TObjPrint& print) {
    print.tabNumber = 0;
    for (int index = 1; index <= numberedTableBookmarks; ++index) {
        if (std::optional<docx::Bookmark> bookmark = print.word().findBookmark("Тн_" + QString::number(index)))
            bookmark->setText("Таблица №" + QString::number(++print.tabNumber));
    }
}

QString printedFilePath(const QString& workFolder, const QString& caption, const QString& quarter,
                        const QString& extension) {
    return workFolder + safeFileName(CombineStr(caption, "_", quarter) + extension);
}

void saveKeepingPrevious(const docx::Document& document, const QString& path) {
    if (FileExists(path))
        keepBackup(path);
    document.save(path);
}

void exportPdfKeepingPrevious(const QString& docx, const QString& pdf) {
    if (FileExists(pdf))
        keepBackup(pdf);
    office::exportPdf(docx, pdf);
}

void removeTemporaryFiles(TObjPrint& print) {
    for (const QString& file : std::exchange(print.temporaryFiles, {}))
        removeFile(file);
}

void BuildWordDocument(TObjPrint& print, XmlNode item) {
    print.Progress.SetMax(CountTables(item) + stepsBesideTables);
    print.Progress.Next("Формирование структуры таблиц");
    ExpandTables(print, item);
    FillDefinition(print, item);
    print.Progress.Next("Чистовое редактирование");
    CollapseTables(print, item);
    print.Progress.SetMax(0);
    for (const FamilyTables* family : familyTables())
        if (family->documentFilled)
            family->documentFilled(print);
}

void ExecuteStyleNew(TObjPrint& print, XmlNode item) {
    print.fWasError = false;
    print.formName = textBefore(item.attr("Caption"), "#");
    print.route = PrintRoute::Document;
    print.pdfPath.clear();
    print.stampPath.clear();
    if (!WriteWorkPathFiles(print))
        return;
    const QString file = print.templatePath(print.formName + ".dot");
    if (!FileExists(file))
        throw EgxException(Format("Не найден шаблон документа \"%s\".", file));
    print.setWord(docx::Document::load(file));
    if (print.form.settings.fSignFile && item.hasAttr("MakeSignature"))
        MakeSignatureStamp(print);

    print.Progress.Open({}, {}, print.formMenuName, "Подготовка печатного документа");
    const auto closeProgress = qScopeGuard([&] {
        print.Progress.Close();
        removeTemporaryFiles(print);
    });
    BuildWordDocument(print, item);
    deliver(print, item);
}

} // namespace kivo
