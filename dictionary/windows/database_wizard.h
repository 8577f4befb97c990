#pragma once

// The connection wizard: the entry's name and provider, then the provider's own parameters with the user, the
// password, integrated login and a test of the connection.

#include "dictionary/windows/wizard.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace kivo {
class ClassDescriptor;
}

namespace kivo::dictionary {

class ProviderParamsEditor;

/// A wizard that edits a database entry's name and connection string.
class TgxDatabaseConfigWizard : public TgxWizard {
public:
    using TgxWizard::TgxWizard;
    /// Shows the wizard; on finishing writes the name and the connection string back and answers true, else
    /// leaves both as they were.
    virtual bool EditDbConnStr(QString& name, QString& connectionString, bool setUserPassword) = 0;
};

class TEditDBInfoFrm : public TgxDatabaseConfigWizard {
public:
    explicit TEditDBInfoFrm(QWidget* parent = nullptr);
    ~TEditDBInfoFrm() override;

    bool EditDbConnStr(QString& name, QString& connectionString, bool setUserPassword) override;

    const QString& ConnectionStr() const { return connectionStr_; }
    void SetConnectionStr(const QString& value) { connectionStr_ = value; }
    const QString& DBNameStr() const { return dbNameStr_; }
    /// The provider class named by the connection string's "jzProvider"; null when it names none registered.
    const ClassDescriptor* ProviderClass() const;
    void SetProviderClass(const ClassDescriptor& providerClass);
    const ClassDescriptor* SelectedProviderClass() const;
    /// The parameter editor of the provider's page, null before it is shown or without one.
    ProviderParamsEditor* ParametrEdit() const { return parametrEdit_.get(); }

    void btnNextClick() override;
    /// Tries the connection with the page's parameters and credentials; says the outcome in a message box.
    void btCheckConnectionClick();

protected:
    void DoShow() override;

private:
    // The two pages of its own, each with its connections.
    void buildProviderChoice();
    void buildProviderParams();

    void tsChoiceProviderShow();
    void tsProviderParamsShow();
    void tsProviderParamsHide();
    void UpdateProviderParamsControl();

    WizardSheet* tsChoiceProvider_;
    WizardSheet* tsProviderParams_;
    QLineEdit* edDBName_;
    QComboBox* cbProviderList_;
    QPlainTextEdit* edProviderDescript_;
    QVBoxLayout* liParamControl_;
    QLineEdit* edUser_;
    QLineEdit* edPassword_;
    QCheckBox* cbInternalAuth_;

    bool setUserPassword_ = false;
    QString connectionStr_;
    QString beforeConnectionStr_;
    QString dbNameStr_;
    std::unique_ptr<ProviderParamsEditor> parametrEdit_;
};

/// Makes the database list's editor add and change entries through this wizard.
void installDatabaseWizard();

} // namespace kivo::dictionary
