#pragma once

// The login to a database of the database list: the database, the user and the password, or the system's account.
// A refused login keeps the dialog open with the database's text in Russian; the password is never shown or traced.

#include "framework/core/message_bus.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace kivo::schema {
class TDBCustomInformations;
class TDBInfo;
class TvrDBInformations;
} // namespace kivo::schema

namespace kivo::dictionary {

/// While it lives, a login that is asked for belongs to the window, which may have just been shown and not be active
/// yet; closed, the login gives the window the activation back.
class LoginOwner {
public:
    explicit LoginOwner(QWidget& window);
    ~LoginOwner();
    LoginOwner(const LoginOwner&) = delete;
    LoginOwner& operator=(const LoginOwner&) = delete;

private:
    QPointer<QWidget> previous_;
};

/// The parts of the login dialog that `visibleParts` shows (user, password and the buttons always are).
enum LoginPart : unsigned { lpWindowsAuth = 1, lpDatabase = 2, lpWorkspace = 4, lpBuildSQL = 8 };

/// Sent on the bus, at once, when the user adds a workspace to the login's list or takes one from it.
struct TgxLoginFormMessage : TgxMessage {
    enum Kind { lmAddWorkSpace, lmRemoveWorkSpace };
    TgxLoginFormMessage(Kind kind, QString path) : kind(kind), path(std::move(path)) {}
    Kind kind;
    QString path;
};

/// The system account that integrated login uses: the host stands for the domain and the logon server.
struct TNetUserInfo {
    QString DomainName;
    QString UserName;
    QString ServerName;
    QString UserFullName;
};

/// The account of the program's user from the system's user database; false when it cannot be read.
bool GetUserInfo(TNetUserInfo& info);

/// The fixed names of the workspace list and the session files, in any letter case.
bool IsServiceWorkspaceName(const QString& name);

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    /// Connects to the list's default entry; false with the user's text of the failure.
    using Connect = std::function<bool(QString& error)>;

    LoginDialog(schema::TDBCustomInformations& list, unsigned visibleParts, QWidget* parent = nullptr);

    void SetOnConnect(Connect connect) { connect_ = std::move(connect); }
    /// What the dialog's balloon last told the user (a hint or the text of a refused connection), empty when
    /// nothing.
    QString message() const;

    /// OK: checks the entries, writes them into the list and connects; stays open when anything is missing or the
    /// database refuses.
    void accept() override;
    void done(int result) override;

    /// The list editor; the list is saved when it closes and the dialog shows it again.
    void EditDatabaseList();
    /// Asks for a workspace file and adds it.
    void WorkspaceAddBtnClick();
    /// A workspace file goes to the head of the user's workspaces (moved there when listed already).
    void addWorkspace(const QString& path);
    /// Takes the selected workspace from the list; the first entry stays.
    void WorkspaceDeleteBtnClick();

private:
    // The rows of the dialog and its buttons, each with its connections.
    void addAccountRows(QFormLayout& form);
    void addDatabaseRow(QFormLayout& form);
    void addWorkspaceRows(QFormLayout& form);
    QDialogButtonBox* makeButtons();

    void LoadDBInformations();
    void SaveDBInformations();
    void UpdateControls();
    void WindowsAuthChkClick();
    /// The list's workspaces, when it keeps them.
    schema::TvrDBInformations* workspaces() const;
    void LoadWorkspaceList();
    std::optional<int> indexOfWorkspace(const QString& path) const;
    void CheckMaxWorkspaceCount();
    void WorkspaceListClick();
    /// The entry chosen in the database list, else the list's default.
    const schema::TDBInfo* selectedEntry() const;
    /// Whether the chosen database keeps no passwords, so an empty one is what it takes.
    bool selectedKeepsNoPasswords() const;
    /// Whether the chosen database's provider logs the system's account in as a user of its own.
    bool selectedTakesSystemAccount() const;
    /// Focuses the control and points the warning balloon at it.
    void ShowControlHint(QWidget* control, const QString& text);

    schema::TDBCustomInformations& list_;
    unsigned visibleParts_;
    Connect connect_;
    QLineEdit* userEdit_;
    QLineEdit* passEdit_;
    QCheckBox* windowsAuth_;
    QComboBox* databaseList_;
    QListWidget* workspaceList_;
    QToolButton* workspaceDelete_;
    QCheckBox* openBuildSQL_;
    QString message_;
    QPushButton* okButton_;
};

/// The system account for integrated login: "full name (host\user)", or "host\user" without a full name; empty when
/// the account cannot be read.
QString systemAccountText();

/// Makes the database list's login open this dialog (over the active window), its list editor the connection
/// wizard, and the choices of classifier elements and addresses their dialogs.
void installLoginDialog();

} // namespace kivo::dictionary
