#pragma once

// The login to a database of the database list: the database, the user and the password, or the system's account.
// A refused login keeps the dialog open with the database's text in Russian; the password is never shown or traced.

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kivo::schema {
class TDBCustomInformations;
}

namespace kivo::dictionary {

/// The parts of the login dialog that `visibleParts` shows (user, password and the buttons always are).
enum LoginPart : unsigned { lpWindowsAuth = 1, lpDatabase = 2, lpWorkspace = 4, lpBuildSQL = 8 };

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    /// Connects to the list's default entry; false with the user's text of the failure.
    using Connect = std::function<bool(QString& error)>;

    LoginDialog(schema::TDBCustomInformations& list, unsigned visibleParts, QWidget* parent = nullptr);

    void setOnConnect(Connect connect) { connect_ = std::move(connect); }
    /// What the dialog's balloon last told the user (a hint or the text of a refused connection), empty when
    /// nothing.
    QString message() const;

    /// OK: checks the entries, writes them into the list and connects; stays open when anything is missing or the
    /// database refuses.
    void accept() override;
    void done(int result) override;

    /// The list editor; the list is saved when it closes and the dialog shows it again.
    void editDatabaseList();

private:
    void load();
    void save();
    void updateControls();
    void windowsAuthChanged();
    /// Focuses the control and points the warning balloon at it.
    void hint(QWidget* control, const QString& text);

    schema::TDBCustomInformations& list_;
    unsigned visibleParts_;
    Connect connect_;
    QLineEdit* userEdit_;
    QLineEdit* passEdit_;
    QCheckBox* windowsAuth_;
    QComboBox* databaseList_;
    QString message_;
    QPushButton* okButton_;
};

/// The system account for integrated login: "full name (host\user)", or "host\user" without a full name; empty when
/// the account cannot be read.
QString systemAccountText();

/// Makes the database list's login open this dialog (over the active window).
void installLoginDialog();

} // namespace kivo::dictionary
