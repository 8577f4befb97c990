#pragma once

// The dictionary's window: log in to a database of the list and browse and edit its tables' rows, open, save and
// merge schema files, look at their tables, fields, relations, users and roles, and generate or update a database
// from a file. Every view is shown by the window manager in an MDI child of the window.

#include "dictionary/commands.h"

#include <QMainWindow>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QPlainTextEdit;

namespace kivo {
class TgxView;
} // namespace kivo

namespace kivo::db {
class TgxConnectionManager;
} // namespace kivo::db

namespace kivo::schema {
class TjzSchema;
} // namespace kivo::schema

namespace kivo::dictionary {

class ConversionWindow;
class DictionaryWindowManager;

/// The views of a dictionary that the menu "Вид" opens.
enum class SchemaView { Tables, Fields, Relations, Users, Roles };

class DictionaryWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DictionaryWindow(QWidget* parent = nullptr);
    ~DictionaryWindow() override;

    db::TgxConnectionManager& connections() { return *connections_; }
    DictionaryWindowManager& manager() { return *manager_; }
    QMdiArea& area() { return *area_; }

    /// Shows the login; true when a database opened.
    bool connectDatabase();
    /// Closes the database's views (asking about unsaved rows) and the connection; false when a view kept it.
    bool closeDatabase();
    /// Shows the rows of the table of that base name; false when the open database's dictionary has none.
    bool showTable(const QString& baseName);

    /// Opens a schema file and shows its tables; its messages go to the log. False when it could not be read.
    bool openSchemaFile(const QString& path);
    /// The schema file that the commands work on: that of the active view, else the last opened; empty for none.
    QString currentSchemaFile() const;
    /// The commands of the program on the current schema file; their messages go to the log; true when clean.
    bool saveSchemaAs(const QString& out);
    bool mergeSchema(const QString& source, const QString& out);
    bool generateDatabase(const QString& connectionString);
    /// Updates the open database from the current schema file, then opens it again.
    bool updateDatabase();
    /// A view of the current dictionary (the database's when open, else the current file's); null without one.
    TgxView* showSchemaView(SchemaView view);
    /// The conversion of registry extracts, as a page of the window (one for the window).
    ConversionWindow& showConversion();
    /// The log of the commands' messages.
    QPlainTextEdit& log() { return *log_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    /// When a dialog of this window closes and leaves no window active (no window manager hands the keyboard
    /// back), the window takes it again, so that its keys (Ctrl+S, F5, Insert) keep working.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct OpenedFile {
        QString path;
        std::shared_ptr<schema::TjzSchema> schema;
        /// The file as the window read it: a save over it asks when another has changed it since.
        FileStamp stamp;
    };

    void buildMenus();
    void buildFileMenu();
    void buildDatabaseMenu();
    void buildViewMenu();
    void buildWindowMenu();
    void updateActions();
    /// Why the logged-in user may not change the open database's structure and rights; empty when he may.
    QString structureRefusal() const;
    void showTablesOfDatabase();
    bool runCommand(const QStringList& arguments);
    /// Runs a command of the program, its lines into the log and its outcome into the status line.
    bool runCommand(const std::function<int(const CommandOutput&)>& command);
    schema::TjzSchema* currentSchema() const;
    void askOpenSchema();
    void askSaveSchema();
    void askMergeSchema();
    void askGenerate();

    std::unique_ptr<db::TgxConnectionManager> connections_;
    QMdiArea* area_;
    std::unique_ptr<DictionaryWindowManager> manager_;
    std::vector<OpenedFile> files_;
    QPlainTextEdit* log_;
    QLabel* status_;
    QAction* connectAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* mergeAction_ = nullptr;
    QAction* generateAction_ = nullptr;
    QAction* updateAction_ = nullptr;
};

} // namespace kivo::dictionary
