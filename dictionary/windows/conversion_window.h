#pragma once

// The window "Конвертация выписок в хранилище": registry extracts into the local store and into a database, with
// the file's information lines, the progress of each file and Cancel.

#include "dictionary/convert.h"

#include <QWidget>

#include <utility>
#include <vector>

class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;

namespace kivo::db {
class TgxConnection;
}

namespace kivo::dictionary {

class ConversionWindow : public QWidget {
    Q_OBJECT
public:
    /// `databases`: the names and connection strings of the user's list, offered as destinations. The store is at
    /// first the one that the settings or the dictionary of `connection` name (the default connection's when none).
    explicit ConversionWindow(std::vector<std::pair<QString, QString>> databases = {},
                              const db::TgxConnection* connection = nullptr, QWidget* parent = nullptr);
    ~ConversionWindow() override;

    void addFiles(const QStringList& files);
    QStringList files() const;
    /// Where the extracts go; an empty store or database leaves that one out.
    ExtractTarget target() const;
    void setStore(const QString& folder);
    /// A connection string typed in, or the entry of the user's list of that name.
    void setDatabase(const QString& connectionString);
    bool chooseDatabase(const QString& name);
    /// The store's projection: the numbers of a MapInfo earth clause, or none for tables that cover the data.
    void setCoordSys(const QString& clause, const QString& title = {});

    /// Converts every file in turn; true when each went wherever it was to go. Cancel stops at once: what the file
    /// being converted would have changed is rolled back, and the files after it are not begun.
    bool convert();
    void cancel();
    bool running() const { return running_; }

signals:
    /// A status text of the conversion, as the window shows it.
    void statusShown(const QString& text);
    /// The run has ended; whether every file was converted.
    void finished(bool converted);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The parts of the window, each with its connections.
    void addFilesRow(QFormLayout& form);
    void addStoreRow(QFormLayout& form);
    void addDatabaseRow(QFormLayout& form);
    void addProjectionRow(QFormLayout& form);
    QWidget* makeResults();
    void addProgress(QVBoxLayout& layout);
    QHBoxLayout* makeButtons();

    void chooseFiles();
    void chooseStore();
    void chooseProjection();
    void showInfo(const conversion::NameValueList& info);
    void status(const QString& text, qint64 value, conversion::TgxStatusType type, bool& cancel);
    void log(const QString& line);
    void updateControls();

    std::vector<std::pair<QString, QString>> databases_;
    QListWidget* files_;
    QLineEdit* store_;
    QComboBox* databaseList_;
    QLineEdit* database_;
    QLineEdit* coordSysTitle_;
    QString coordSys_;
    QTreeWidget* info_;
    QLabel* file_;
    QLabel* status_;
    QProgressBar* progress_;
    QPlainTextEdit* log_;
    QPushButton* convert_;
    QPushButton* cancel_;
    QPushButton* close_;
    QWidget* settings_;
    qint64 scale_ = 1;
    bool running_ = false;
    bool cancelled_ = false;
    bool closeAfterRun_ = false;
    qint64 lastPump_ = 0;
};

/// The program's conversion window, made on first use and brought to the front; the arguments as for the window.
ConversionWindow& showConversionWindow(std::vector<std::pair<QString, QString>> databases = {},
                                       const db::TgxConnection* connection = nullptr);

} // namespace kivo::dictionary
