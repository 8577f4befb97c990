#include "plan/form/dialogs/klass_dialog.h"

#include "framework/core/text.h"
#include "framework/core/ui.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace kivo {

TfrmKlass::TfrmKlass(Ui& ui, const QString& caption, int width, int height)
    : Dialog("frmKlass", caption, width, height), ui_(ui), tools_(new TableBar(this, {}, ui)) {
    strip().addWidget(tools_);
}

QHBoxLayout& TfrmKlass::addSearch(std::function<void(const QString&, bool)> find) {
    FindTxt = new QLineEdit(this);
    FindTxt->setObjectName("FindTxt");
    FindTxt->setToolTip("Текст для поиска в классификаторе");
    FindTxt->setPlaceholderText(FindTxt->toolTip());
    const auto search = [this, find = std::move(find)](bool forwards) {
        if (!isBlank(FindTxt->text()))
            find(Trim(FindTxt->text()), forwards);
    };
    auto* buttons = new TableBar(this, {}, ui_);
    auto* down =
        buttons->addButton("FindDown", "find-down", "Искать вниз по классификатору", [search] { search(true); });
    buttons->addButton("FindUp", "find-up", "Искать вверх по классификатору", [search] { search(false); });
    connect(FindTxt, &QLineEdit::returnPressed, down, &QToolButton::click);

    auto* panel = new QHBoxLayout;
    panel->addWidget(FindTxt, 1);
    panel->addWidget(buttons);
    body().insertLayout(0, panel);
    return *panel;
}

void TfrmKlass::accept() {
    bool may = true;
    if (runGuarded(ui_, [&] { may = !canAccept || canAccept(); }) && may)
        Dialog::accept();
}

void TfrmKlass::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (FindTxt && event->matches(QKeySequence::Find))
        FindTxt->setFocus();
    else if (enter && event->modifiers() & Qt::ControlModifier)
        accept();
    else if (!(enter && FindTxt && focusWidget() == FindTxt)) // there Enter has searched
        Dialog::keyPressEvent(event);
}

} // namespace kivo
