#include "framework/core/settings.h"
#include "plan/document/description/cadastral/profile.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/drawings/printing.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/editor_window.h"
#include "plan/editor/settings/choosers.h"
#include "plan/forestry/copy_paste/dialog.h"
#include "plan/forestry/inventory/map_fill.h"
#include "plan/forestry/printed_view/printed_view.h"
#include "plan/forestry/valuation/calculation.h"
#include "plan/forestry/valuation/mdo_view.h"
#include "plan/forestry/valuation/report/report.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "plan/form/context.h"
#include "plan/graphics/graphics.h"
#include "plan/print/print.h"
#include "platform/mapbasic/desktop.h"

#include <QTimer>

namespace kivo {
namespace {

std::vector<EditorCommand> fileCommands() {
    return {
        {.name = "new",
         .caption = "Создать новый",
         .run = [](TfrmTPlan& editor) { editor.replaceDocument({}, DataRole::Own); },
         .icon = "new",
         .shortcut = "Ctrl+N"},
        {.name = "example",
         .caption = "Загрузить пример данных",
         .run = loadExample,
         .isOffered = [](const OpenDocument& opened) { return !opened.kind.example.isEmpty(); }},
        {.name = "save", .caption = "Сохранить", .run = saveDocument, .icon = "save", .shortcut = "Ctrl+S"},
        {.name = "saveAs", .caption = "Сохранить как", .run = saveCopy, .shortcut = "Ctrl+Shift+S"},
        {.name = "loadForestXml",
         .caption = "Загрузить лесную декларацию из XML",
         .run = [](TfrmTPlan& editor) { forest::loadForestXml(editor.document(), editor.ui()); },
         .addedAs = "acLoadLesDeklFromXML"},
        {.name = "archive", .caption = "Создать архив рабочей папки", .run = archiveWorkFolder, .icon = "archive"},
        // The window does not close under a running command, this one included.
        {.name = "close",
         .caption = "Закрыть",
         .run = [](TfrmTPlan& editor) { QTimer::singleShot(0, &editor, &QWidget::close); },
         .shortcut = "Ctrl+W"},
    };
}

bool takesWorkbooks(const OpenDocument& opened) {
    return takesWorkbooks(*opened.document);
}

bool hasParcels(const OpenDocument& opened) {
    return opened.document->geometryByName(newParcelsControl) != nullptr;
}

/// The registry's store knows only the cadastral family's parcels.
bool hasRegistryParcels(const OpenDocument& opened) {
    return hasParcels(opened) && cadastralProfile(opened.document->kind()) != nullptr;
}

bool isForestProject(const OpenDocument& opened) {
    return forestryOf(opened.document->kind()).developmentProject;
}

/// The valuation mode: the document's form holds the valuation control.
bool isValuation(const OpenDocument& opened) {
    const TComplexControl* control = opened.document->ControlByControlName("MDO");
    return control && control->type_ == TControlType::ctMdo;
}

bool isNotValuation(const OpenDocument& opened) {
    return !isValuation(opened);
}

/// A kind without a print description has no printed form to offer.
bool printsForms(const OpenDocument& opened) {
    return !isValuation(opened) && hasPrintDescription(*opened.document);
}

forest::CalculationContext valuationContext(TfrmTPlan& editor) {
    return {editor.document(),
            forest::valuationControl(editor.document()),
            attachMapInfo(),
            editor.ui(),
            [&editor] { saveDocument(editor); },
            [&editor](const QStringList& lines) {
                for (const QString& line : lines)
                    editor.log(line);
            }};
}

void recalculateDocument(TfrmTPlan& editor) {
    RecalcGeo(editor.document(), editor.ui(), true, [&](const QString& text) { editor.setStatus(text); });
}

/// The commands that compute and check the document's content, in the menu's order.
std::vector<EditorCommand> checkingCommands() {
    return {
        {.name = "recalculate",
         .caption = "Пересчет данных",
         .run = recalculateDocument,
         .icon = "recalculate",
         .label = "Пересчет",
         .shortcut = "F5",
         .isOffered = hasParcels},
        {.name = "analyse",
         .caption = "Анализ графических объектов",
         .run = [](TfrmTPlan& editor) { GraphAnalitics(editor.document(), editor.ui()); },
         .icon = "analyse",
         .shortcut = "F6",
         .isOffered = hasParcels},
        {.name = "loadAdjacent",
         .caption = "Загрузить смежные участки Росреестра",
         .run = [](TfrmTPlan& editor) { LoadSmezh(editor.document(), editor.ui()); },
         .isOffered = hasRegistryParcels},
        {.name = "check",
         .caption = "Проверка корректности заполнения",
         .run = checkDocument,
         .icon = "check",
         .label = "Проверить",
         .shortcut = "F7",
         .isOffered = isNotValuation},
        {.name = "calculateMdo",
         .caption = "Расчет МДО",
         .run = [](TfrmTPlan& editor) { forest::CalcMdo(valuationContext(editor)); },
         .icon = "check",
         .label = "Расчет МДО",
         .isOffered = isValuation},
    };
}

/// The commands that make the document's files: its XML and its printed forms.
std::vector<EditorCommand> outputCommands() {
    return {
        {.name = "exportXml",
         .caption = "Сформировать XML документ",
         .run = exportXml,
         .icon = "xml",
         .label = "Сформировать XML",
         .shortcut = "F9"},
        {.name = "print",
         .caption = "Вывод печатной формы",
         .run = printDocument,
         .icon = "print",
         .label = "Печатная форма",
         .shortcut = "Ctrl+P",
         .isOffered = printsForms},
        {.name = "printMdo",
         .caption = "Вывод формы в MS Excel",
         .run =
             [](TfrmTPlan& editor) {
                 forest::PrintMdo(0, editor.document(), forest::valuationControl(editor.document()), editor.ui());
             },
         .icon = "print",
         .label = "Вывод в Excel",
         .isOffered = isValuation},
        {.name = "redraw",
         .caption = "Вывод печатной формы после правки",
         .run = redrawPrintedDocument,
         .isOffered = printsForms},
    };
}

/// The forestry tools that fill a form from other sources.
std::vector<EditorCommand> forestryTools() {
    return {
        {.name = "printedView",
         .caption = "Показать XML в печатном виде",
         .run = [](TfrmTPlan& editor) { forest_print::showPrintedView(editor.document(), editor.ui()); },
         .isOffered = isForestProject},
        {.name = "importWorkbook",
         .caption = "Загрузить данные из книги Excel для лесной декларации",
         .run = importForestWorkbook,
         .isOffered = takesWorkbooks},
        {.name = "saveWorkbookTemplate",
         .caption = "Сохранить образец книги Excel",
         .run = saveForestWorkbookTemplate,
         .isOffered = takesWorkbooks},
        {.name = "loadForestMap",
         .caption = "Загрузить лесные выдела из лесоустроительной карты",
         .run = loadForestMap,
         .isOffered = [](const OpenDocument& opened) { return forest::takesTaxationMap(*opened.document); }},
        {.name = "distributeUnits",
         .caption = "Разноска данных из выделов по таблицам",
         .run = distributeUnits,
         .isOffered = isForestProject},
        {.name = "autoFill",
         .caption = "Автоматическая разноска",
         .run = distributeAutomatically,
         .isOffered = isForestProject},
        {.name = "loadInventoryUnits",
         .caption = "Загрузить лесные выдела из БД ТАВО",
         .run = loadInventoryUnits,
         .isOffered = [](const OpenDocument& opened) { return takesInventoryUnits(*opened.document); }},
    };
}

std::vector<EditorCommand> documentCommands() {
    std::vector<EditorCommand> commands = checkingCommands();
    for (const std::vector<EditorCommand>& part : {outputCommands(), forestryTools()})
        commands.insert(commands.end(), part.begin(), part.end());
    return commands;
}

std::vector<EditorCommand> serviceCommands() {
    return {
        {.name = "navigator",
         .caption = "Навигатор по форме",
         .run = showFormNavigator,
         .icon = "navigator",
         .shortcut = "Ctrl+G",
         .addedAs = "acNavigator"},
        {.name = "settings", .caption = "Настройки", .run = showSettings, .icon = "settings"},
    };
}

std::vector<EditorCommand> helpCommands() {
    return {
        {.name = "help",
         .caption = "Руководство пользователя",
         .run = [](TfrmTPlan& editor) { showHelp(editor.ui(), "editor.html", editorHelpAnchor(editor)); },
         .icon = "help",
         .shortcut = "F1"},
        {.name = "gettingStarted",
         .caption = "Как начать работу?",
         .run = [](TfrmTPlan& editor) { showHelp(editor.ui(), "start.html"); }},
        {.name = "about", .caption = "О программе", .run = [](TfrmTPlan&) { showAbout(); }},
    };
}

} // namespace

const std::vector<EditorMenu>& editorMenus() {
    static const std::vector<EditorMenu> menus = {
        {"Файл", fileCommands()},
        {"Действия", documentCommands()},
        {"Сервис", serviceCommands()},
        {"Справка", helpCommands()},
    };
    return menus;
}

FormExtensions formExtensions(TfrmTPlan& editor, const Document& document) {
    FormExtensions extensions;
    if (forestryProfile(document.kind()))
        extensions.ShowCopyPaste = [&editor](TComplexControl& section) {
            forest::ShowCopyPaste(section, editor.ui(), &editor);
        };
    forest::registerValuationProgram();
    forest::addValuation(extensions, [&editor](Document&) { forest::RecalcMdo(valuationContext(editor)); });
    addGraphics(extensions,
                [] { return gisType() == TGisType::gtMapInfo ? readMapInfoSelection() : readHostSelection(); });
    return extensions;
}

PrintExtensions printExtensions(TfrmTPlan& editor) {
    PrintExtensions extensions;
    addDrawings(extensions, editor.drawingHost());
    extensions.chooseForm = choosePrintedForm;
    extensions.RecalcGeo = [&editor](Document&) { recalculateDocument(editor); };
    extensions.SelectCertificate = [&editor](Document& document) {
        const EditorSettings before = document.settings;
        chooseCertificate(document.settings);
        editor.opened().settingsEdited(before);
    };
    return extensions;
}

} // namespace kivo
