#pragma once

// The dictionary's window: log in to a database of the list, then browse its tables and their rows through the
// connection manager.

#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QTableView;

namespace kivo::db {
class DataSetModel;
class TgxConnectionManager;
class TjzCustomQuery;
} // namespace kivo::db

namespace kivo::dictionary {

class DictionaryWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DictionaryWindow(QWidget* parent = nullptr);
    ~DictionaryWindow() override;

    db::TgxConnectionManager& connections() { return *connections_; }
    /// Shows the login; true when a database opened.
    bool connectDatabase();
    void closeDatabase();
    /// Shows the rows of the table of that base name; false when the open dictionary has none.
    bool showTable(const QString& baseName);

private:
    void fillTables();
    void closeRows();
    void updateActions();

    std::unique_ptr<db::TgxConnectionManager> connections_;
    QListWidget* tables_;
    QTableView* rows_;
    QLabel* status_;
    QAction* connectAction_;
    QAction* closeAction_;
    db::TjzCustomQuery* query_ = nullptr;
    std::unique_ptr<db::DataSetModel> model_;
};

} // namespace kivo::dictionary
