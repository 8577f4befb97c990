#include "plan/form/dialogs/error_dialog.h"

#include "framework/ui/dialog.h"
#include "framework/ui/icons.h"

#include <QBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kivo {
namespace {

class TfrmError : public Dialog {
public:
    explicit TfrmError(const QString& text) : Dialog("frmError", "Диагностика ошибок", 720, 420) {
        auto* txtError = new QPlainTextEdit(text, this);
        txtError->setObjectName("txtError");
        txtError->setReadOnly(true);
        body().addWidget(txtError);
        okButton().setText("Прервать");
        okButton().setIcon(icon("stop"));
        cancelButton().setText("Продолжить");
        cancelButton().setIcon(icon("continue"));
        connect(&cancelButton(), &QPushButton::clicked, this, [this] { goOn_ = true; });
    }

    /// Only "Продолжить" goes on: Esc or closing the window stops, since the user has not said the errors may stay.
    bool stops() {
        run();
        return !goOn_;
    }

private:
    bool goOn_ = false;
};

} // namespace

void ShowErrorText(const QString& text) {
    TfrmError dialog(text);
    dialog.okButton().hide();
    dialog.cancelButton().hide();
    dialog.run();
}

bool ShowErrorList(const QStringList& lines) {
    return TfrmError(lines.join('\n')).stops();
}

} // namespace kivo
