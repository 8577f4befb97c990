#pragma once

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kivo {

class Document;
class TfrmTPlan;
class Ui;
struct FormExtensions;
struct OpenDocument;
struct PrintExtensions;
struct PrintMenuChoice;

/// A menu item of the editor window. It runs after the form's edits are committed, and may raise to report an error.
struct EditorCommand {
    const char* name;
    const char* caption; ///< "HideActions" of a description names a command by it
    std::function<void(TfrmTPlan&)> run;
    const char* icon = nullptr;  ///< with a picture it is on the tool bar too
    const char* label = nullptr; ///< a short text beside that picture
    const char* shortcut = "";
    /// When set, it is shown only where the description's "AddActions" has this "Action" for its menu.
    const char* addedAs = nullptr;
    /// When set, it is shown only for the documents that this accepts.
    bool (*isOffered)(const OpenDocument&) = nullptr;
};

struct EditorMenu {
    const char* caption;
    std::vector<EditorCommand> commands;
};

// command_table.cpp: the one place where the layers below are joined to the editor.
const std::vector<EditorMenu>& editorMenus();
/// What the form of `document`, about to be shown in the editor, gets from the layers above.
FormExtensions formExtensions(TfrmTPlan& editor, const Document& document);
PrintExtensions printExtensions(TfrmTPlan& editor);

// file_commands.cpp
/// Opens the kind's example with a work folder of its own, which receives the example's attachments.
void loadExample(TfrmTPlan& editor);
void saveDocument(TfrmTPlan& editor);
/// Saves into the work folder, which an export or a print needs; false, after a message or a refusal, when it did not.
bool saveBeforeOutput(TfrmTPlan& editor);
void saveCopy(TfrmTPlan& editor);
void archiveWorkFolder(TfrmTPlan& editor);

// check_commands.cpp
void checkDocument(TfrmTPlan& editor);
/// Checks the document and lists its errors; false when there are some and the user chose to stop. `findings` gets
/// how many the user chose to go on with.
bool passesOrUserGoesOn(TfrmTPlan& editor, int* findings = nullptr);
/// The value of the description's split table for each run of an export or a print: a single empty one for one
/// document, and none when the user cancels.
QStringList chooseQuarters(const Document& document);

// export_command.cpp
void exportXml(TfrmTPlan& editor);

// print_commands.cpp
void printDocument(TfrmTPlan& editor);
void redrawPrintedDocument(TfrmTPlan& editor);
/// Nothing when the user cancels.
std::optional<PrintMenuChoice> choosePrintedForm(const QStringList& captions);

// service_commands.cpp
void showSettings(TfrmTPlan& editor);
void showFormNavigator(TfrmTPlan& editor);

// forest_commands.cpp
/// Whether the kind has tables that a workbook laid out like the template fills.
bool takesWorkbooks(const Document& document);
void importForestWorkbook(TfrmTPlan& editor);
void saveForestWorkbookTemplate(TfrmTPlan& editor);
/// Fills the taxation tables from the inventory map, read in MapInfo when that is the GIS, else from its files.
void loadForestMap(TfrmTPlan& editor);

// autofill_commands.cpp
/// Whether the kind has a table that the forest-inventory database fills.
bool takesInventoryUnits(const Document& document);
void distributeUnits(TfrmTPlan& editor);
void distributeAutomatically(TfrmTPlan& editor);
void loadInventoryUnits(TfrmTPlan& editor);

// help_commands.cpp
/// Opens a page of the shipped help in the user's browser, or in a window of ours when the desktop has none; at the
/// heading `anchor` when one is given.
void showHelp(Ui& ui, const QString& page, const QString& anchor = {});
/// The guide's part about the page of the document that the editor shows, when it has one.
QString editorHelpAnchor(TfrmTPlan& editor);
void showAbout();

} // namespace kivo
