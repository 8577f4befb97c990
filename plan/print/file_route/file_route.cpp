#include "plan/print/file_route/file_route.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/process.h"
#include "framework/core/text.h"
#include "plan/parcels/plan_geometry.h"
#include "plan/print/content/party_texts.h"
#include "plan/print/content/work_path_files.h"
#include "plan/print/file_route/form_generator.h"
#include "plan/print/form_values.h"
#include "plan/print/tables/tables.h"
#include "platform/office/libre_office.h"

namespace kivo {

namespace {

QString bookmarkValue(const TObjPrint& print, XmlNode bookmark) {
    const QString source = bookmark.attr("Source");
    QString value;
    if (bookmark.hasAttr("AlterSource1"))
        value = GetBookmarkValue(print, bookmark);
    else if (TestFilterNodes(print.form, bookmark, source))
        value = sourceValue(print.form, source);

    const QString style = bookmark.attr("StyleSource");
    if (EqualText(style, "stSNILS"))
        return snilsText(value);
    if (EqualText(style, "stKLASS"))
        return ClassifierValueText(value);
    return EqualText(style, "stEMPTY") && isBlank(value) ? "Empty" : value;
}

void writeBookmarks(TObjPrint& print, XmlNode list) {
    const std::vector<XmlNode> bookmarks = childrenNamed(list, "Bookmark");
    print.fileData << QString::number(bookmarks.size());
    for (const XmlNode bookmark : bookmarks)
        print.fileData << bookmark.attr("MarkName") + ',' + bookmarkValue(print, bookmark);
}

void WriteTableFiles(TObjPrint& print, XmlNode tables) {
    print.fileData << QString::number(intAttribute(tables, "Count"));
    for (const XmlNode table : childrenNamed(tables, "Table")) {
        const QString style = table.attr("Style");
        if (EqualText(style, "TextFile"))
            WriteTextFileTable(print, table);
        else if (EqualText(style, "QFTTable"))
            WriteQFTTableFile(print, table);
        else if (EqualText(style, "SpatialTable"))
            WriteSpatialTableFile(print, table);
    }
}

void WriteSectionsFile(TObjPrint& print, XmlNode sections) {
    const std::vector<XmlNode> items = childrenNamed(sections, "Item");
    QStringList lines{QString::number(items.size())};
    for (const XmlNode item : items) {
        lines << QString::number(intAttribute(item, "Number")) << item.attr("Page")
              << (IsPageVisible(print.form, item.attr("Page")) ? "1" : "0");
    }
    writeHandOffFile(print, "Sections.ini", lines);
}

QString GetOfficeWriterPath(TEditorType editor) {
    if (editor == TEditorType::etLibreOffice)
        return office::findOffice();
    const QString installed = "/opt/openoffice4/program/soffice";
    return FileExists(installed) ? installed : GetAppPath("openoffice4");
}

bool templateExists(TObjPrint& print, const QString& path) {
    if (!FileExists(path))
        print.ui.Note(Format("Не найден шаблон документа \"%s\".", path));
    return FileExists(path);
}

} // namespace

bool drawWindows(TObjPrint& print, XmlNode windows) {
    const PlanGeometry* geometry = print.form.geometryByName(newParcelsControl);
    if (!geometry || !print.extensions.MakeGraphicWindows)
        return false;
    if (print.form.kind().recalculatesBounds && !geometry->TestBounds() && print.extensions.RecalcGeo)
        print.extensions.RecalcGeo(print.form);
    print.extensions.MakeGraphicWindows(print, windows);
    return true;
}

void ExecuteStyleOld(TObjPrint& print, XmlNode item) {
    print.fWasError = false;
    print.formName = item.attr("Caption");
    print.route = PrintRoute::File;
    print.fileData.clear();
    WriteWorkPathFiles(print);
    // Whatever stops this print, the macro must not find the data of the previous one.
    removeFile(GetTempPath2() + "Data.txt");
    removeFile(GetTempPath2() + "Scale.txt");
    for (const XmlNode definition : childrenNamed(item, "Definition")) {
        for (const XmlNode part : definition.children()) {
            if (EqualText(part.name(), "Bookmarks"))
                writeBookmarks(print, part);
            else if (EqualText(part.name(), "Tables"))
                WriteTableFiles(print, part);
            else if (EqualText(part.name(), "Sections"))
                WriteSectionsFile(print, part);
            else if (EqualText(part.name(), "Windows") && (print.fWasError || !drawWindows(print, part)))
                print.fileData << "0";
        }
    }
    if (!writeHandOffFile(print, "Data.txt", std::exchange(print.fileData, {})))
        return;
    if (print.fWasError)
        print.ui.Note("Были ошибки при формировании документа.");
    else if (!print.flagrun)
        print.ui.Note("Данные для печати подготовлены, но документ не создан: его собирает текстовый редактор, а "
                      "флажок «Запускать редактор сразу же после подготовки формы» снят.");
    else if (gisType() != TGisType::gtNone)
        RunEditor(print);
}

void RunEditor(TObjPrint& print) {
    const TEditorType editor = print.form.settings.EditorType;
    const QString generator = productPath(formGeneratorProgram);
    if (editor == TEditorType::etWord) {
        const QString file = print.templatePath(print.formName + ".dot");
        if (!FileExists(generator))
            print.ui.Note("На компьютере не найден MS Word. Попробуйте вывести в LibreOffice или OpenOffice.");
        else if (templateExists(print, file))
            startProcess(generator, {file, "/m" + print.fModuleName});
        return;
    }
    const bool isLibre = editor == TEditorType::etLibreOffice;
    const QString program = GetOfficeWriterPath(editor);
    const QString file = print.templatePath((isLibre ? "LibreOffice/" : "OpenOffice/") + print.formName + ".ott");
    if (program.isEmpty()) {
        print.ui.Note(isLibre ? "На компьютере не найден LibreOffice. Попробуйте вывести в MS Word или OpenOffice."
                              : "На компьютере не найден OpenOffice. Попробуйте вывести в MS Word или LibreOffice.");
    } else if (templateExists(print, file)) {
        ProcessOptions options;
        options.environment.insert(formGeneratorVariable, generator);
        office::keepNamesReadable(options);
        startProcess(program,
                     {office::profileTrusting(ExtractFilePath(file)), "--norestore", file,
                      "macro://./Standard.Module1.FormGen(параметры)"},
                     options);
    }
}

} // namespace kivo
