#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/settings.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "plan/document/description/forestry/kinds.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/editor_window.h"
#include "plan/forestry/inventory/map_fill.h"
#include "plan/forestry/inventory/units.h"
#include "plan/forestry/session/session.h"
#include "plan/forestry/workbook/import.h"
#include "platform/python/python_bridge.h"

namespace kivo {
namespace {

const char* const bookFilter = "Книги (*.xlsx *.xls *.ods *.fods);;Любые файлы (*)";

/// The kind's template, or empty after telling the user that it is missing.
QString templateOf(const Document& document, Ui& ui) {
    const QString path = forest::workbookTemplatePath(document.description());
    if (FileExists(path))
        return path;
    ui.Note(Format("Отсутствует шаблон для проверки \"%s\".", path));
    return {};
}

} // namespace

bool takesWorkbooks(const Document& document) {
    const ForestKind* kind = forestryOf(document.kind()).row;
    return kind && kind->takesWorkbooks;
}

void importForestWorkbook(TfrmTPlan& editor) {
    Document& document = editor.document();
    Ui& ui = editor.ui();
    const QString templatePath = templateOf(document, ui);
    if (templatePath.isEmpty())
        return;
    const QString path = ui.openFile("Введите имя файла MS Excel для импорта", document.workFolder(), bookFilter);
    if (path.isEmpty())
        return;
    // Both books are read whole first: a damaged one ends the command before anything changes.
    const xlsx::Workbook book = forest::openImportBook(path);
    const xlsx::Workbook pattern = xlsx::Workbook::load(templatePath);
    forest::ImportSession session(document.description());

    std::vector<CheckItem> sheets;
    for (int number = 1; number <= book.sheetCount(); ++number)
        sheets.push_back({book.sheet(number).name(), true});
    if (!ui.pickMany("Выберите разделы, которые будете импортировать", sheets))
        return;
    QStringList taken;
    for (int number = 1; number <= book.sheetCount(); ++number)
        if (sheets[size_t(number - 1)].checked) {
            forest::ImportExcelWorkbook(session, document, book, number, pattern, ui);
            taken << "«" + sheets[size_t(number - 1)].text + "»";
        }

    // What was read, and from where, so that the user knows which tables to look at.
    const QString done = taken.isEmpty()
                             ? Format("Импорт завершен: из книги \"%s\" не выбрано ни одного раздела.", path)
                             : Format("Импорт завершен: из книги \"%s\" загружены разделы %s.", path, taken.join(", "));
    for (const QString& error : session.errors())
        editor.log(error);
    ui.Note(session.errors().isEmpty()
                ? done + " Замечаний нет."
                : done + Format(" Замечаний: %d, они на странице \"Сообщения\".", session.errors().size()));
}

void saveForestWorkbookTemplate(TfrmTPlan& editor) {
    Document& document = editor.document();
    Ui& ui = editor.ui();
    const QString templatePath = templateOf(document, ui);
    if (templatePath.isEmpty())
        return;
    QString target = ui.saveFile("Сохранить образец книги Excel",
                                 joinPath(document.workFolder(), "Образец книги для лесной декларации.xlsx"),
                                 "Книги Excel (*.xlsx)");
    if (target.isEmpty())
        return;
    if (!target.endsWith(".xlsx", Qt::CaseInsensitive))
        target += ".xlsx";
    copyFile(templatePath, target);
    ui.Note(Format("Образец книги сохранён в \"%s\".", target));
}

void loadForestMap(TfrmTPlan& editor) {
    forest::MapHost host{gisType(), nullptr, isPythonRunning()};
    if (host.gis == TGisType::gtMapInfo)
        host.mapInfo = forest::AttachRunningMapInfo();
    forest::loadFromTaxationMap(editor.document(), editor.ui(), host);
}

} // namespace kivo
