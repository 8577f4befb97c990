#pragma once

#include "plan/editor/open_document.h"

#include <QMainWindow>

class QLabel;

namespace kivo {

class Form;
struct DrawingHost;
struct EditorCommand;
struct EditorMenu;

/// The editor window: the form of one document under the commands of commands/command_table.cpp.
/// Each command's QAction has the command's name.
class TfrmTPlan : public QMainWindow {
public:
    /// Opens a data file, or a new document when that is empty. Raises when it cannot. `ui` must outlive the window.
    TfrmTPlan(const DocumentKind& kind, const QString& dataFile, Ui& ui, QWidget* host = nullptr);
    ~TfrmTPlan() override;

    OpenDocument& opened() { return *opened_; }
    Document& document() { return *opened_->document; }
    Form& form() { return *form_; }
    Ui& ui() { return ui_; }
    /// What the drawings of all prints share, such as the report instance of MapInfo.
    std::shared_ptr<DrawingHost> drawingHost();

    /// Appends a line to the page "Сообщения".
    void log(const QString& line);
    /// Shows at once what the running command is doing.
    void setStatus(const QString& text);

    /// Puts another document of the same kind in place of this one; false when the user wants to go on with this one.
    bool replaceDocument(const QString& dataFile, DataRole role);
    /// Offers to save unsaved changes; false when the user wants to go on editing, or the save failed.
    bool closeQuery(bool canCancel = true);
    /// The same, but false while a command or a picker is at work.
    bool mayClose();
    void SaveSettings();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        const EditorMenu* menu;
        const EditorCommand* command;
        QAction* action;
    };

    void addCommands();
    void addStatusBar();
    void run(const EditorCommand& command);
    void showDocument(std::unique_ptr<OpenDocument> opened);
    void showFormLate();
    void showCommandsOfKind();
    void showState();
    void restorePlacement(const QString& descriptionFile);

    Ui& ui_;
    std::shared_ptr<DrawingHost> drawingHost_;
    std::unique_ptr<OpenDocument> opened_;
    std::unique_ptr<Form> form_; // after the document, which must outlive it
    std::vector<Item> actions_;
    QLabel* statePanel_ = nullptr;
    QLabel* filePanel_ = nullptr;
    QLabel* activityPanel_ = nullptr;
    bool busy_ = false;
};

} // namespace kivo
