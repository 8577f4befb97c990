#pragma once

// The page of our provider's parameters in the connection wizard: a SQLite file, or a PostgreSQL server's host,
// port and database; the wizard adds the user, the password and integrated login.

#include "framework/schema/core/provider.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QStackedWidget;

namespace kivo::dictionary {

/// A parameter editor that the wizard can host: its page is a widget.
class ProviderParamsEditor : public schema::TjzCustomProviderParams {
public:
    using schema::TjzCustomProviderParams::TjzCustomProviderParams;
    /// The editor's page; the editor owns it until the wizard puts it into its own page.
    virtual QWidget* Control() = 0;
};

class KivoSQLParams : public ProviderParamsEditor {
public:
    KivoSQLParams(schema::TjzCustomProvider* provider, bool generate);
    ~KivoSQLParams() override;

    QWidget* Control() override;
    QString ConnectionString() const override;
    /// A string of another provider, or none, starts an empty SQLite entry.
    void SetConnectionString(const QString& value) override;
    /// Opens the database with the credentials; false with the user's text of the failure. A SQLite file that is
    /// not there fails instead of being made.
    bool CheckParametrs(QString& error, const schema::ProviderCredentials& credentials) override;
    /// Whether the entries are complete; a balloon points at the one missing.
    bool CheckForApply(QString& error) override;

private:
    /// The page of a database file, and the page of a server.
    QWidget* makeFilePage();
    QWidget* makeServerPage();
    QString settingsText(const schema::ProviderCredentials* credentials) const;

    QPointer<QWidget> page_;
    QComboBox* dbms_;
    QStackedWidget* forms_;
    QLineEdit* fileName_;
    QLineEdit* host_;
    QSpinBox* port_;
    QLineEdit* database_;
    /// What the page does not edit: the saved user, password, integrated login and work mode.
    QString original_;
};

/// Makes the parameter editor our provider's, for the connection wizard.
void registerProviderParams();

} // namespace kivo::dictionary
