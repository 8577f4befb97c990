#pragma once

#include "framework/core/trace.h"
#include "importer/dialog/import_batch.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPlainTextEdit;

namespace kivo {

/// The importer's window: what to import, where to, and the messages of a run.
class TfrmImport : public QDialog {
public:
    TfrmImport(const ImportSettings& settings, Ui& ui, TableConverter convert, QWidget* owner);

    ImportSettings settings() const;
    /// Adds a line to the message list.
    void ReText(const QString& line);
    /// Does nothing during a run.
    void reject() override;

private:
    using Handler = void (TfrmImport::*)();

    QPushButton* button(const char* name, const QString& caption, const QString& iconName, Handler handler);
    QCheckBox* tick(const char* name, const QString& caption, const QString& hint, bool ImportSettings::*value);
    QLayout* makeSources();
    QWidget* makeObjectKinds();
    QLayout* makeCommands();
    void showSettings();

    void XMLBtnClick();
    void MiBtnClick();
    void ProjBtnClick();
    void cmbPointsClick();
    void OKBtnClick();
    void HelpBtnClick();

    ImportSettings settings_;
    Ui& ui_;
    TableConverter convert_;
    TgxTrace protocol_;
    bool running_ = false;
    QPlainTextEdit* xmlText_ = nullptr;
    QPlainTextEdit* miText_ = nullptr;
    QPlainTextEdit* projText_ = nullptr;
    QComboBox* points_ = nullptr;
    QLabel* numbersLabel_ = nullptr;
    QPlainTextEdit* numbers_ = nullptr;
    QPlainTextEdit* messages_ = nullptr;
};

} // namespace kivo
