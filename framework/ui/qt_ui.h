#pragma once

#include "framework/core/ui.h"

namespace kivo {

/// The `Ui` for people. Once one was made, Qt's standard buttons, menus and dialogs speak Russian.
class QtUi : public Ui {
public:
    QtUi();
    ~QtUi() override;

    Button messageBox(const QString& message, DialogType type, const std::vector<Button>& buttons,
                      Button defaultButton) override;
    Button ChoiceDlg(const QString& message, const QString& yes, const QString& no, const QString& caption) override;
    QString openFile(const QString& caption, const QString& start, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& start, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& start) override;
    std::optional<int> pick(const QString& caption, const QStringList& items, int current = 0) override;
    bool pickMany(const QString& caption, std::vector<CheckItem>& items) override;
    std::optional<QString> askText(const QString& caption, const QString& label, const QString& text = {},
                                   bool secret = false) override;
    bool openDocument(const QString& path) override;
    bool ShowFolder(const QString& path) override;
    std::unique_ptr<ProgressView> openProgress() override;
    void StartWaitCursor() override;
    void StopWaitCursor() override;

private:
    int waitDepth_ = 0;
};

/// A description's file filter, "Файлы *.pdf|*.pdf|Все файлы *.*|*.*", in the form that `Ui` takes.
QString fileFilter(const QString& pairs);

} // namespace kivo
