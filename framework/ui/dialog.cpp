#include "framework/ui/dialog.h"

#include "framework/ui/placement.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QPushButton>

namespace kivo {

Dialog::Dialog(const QString& objectName, const QString& caption, int width, int height)
    : QDialog(dialogParent()), body_(new QVBoxLayout), strip_(new QHBoxLayout), ok_(new QPushButton("OK", this)),
      cancel_(new QPushButton("Отмена", this)) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ok_->setObjectName("ok");
    ok_->setDefault(true);
    cancel_->setObjectName("cancel");
    cancel_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addLayout(strip_);
    bottom->addStretch();
    bottom->addWidget(ok_);
    bottom->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body_, 1);
    layout->addLayout(bottom);
    if (width > 0 && height > 0)
        resizeScaled(*this, width, height);
}

QPushButton* Dialog::addButton(const QString& objectName, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    strip_->addWidget(button);
    return button;
}

bool Dialog::run() {
    // The two buttons were made first, yet the keyboard must reach them last.
    QWidget* last = previousInFocusChain();
    while (last != this && (last->focusPolicy() == Qt::NoFocus || last->window() != this))
        last = last->previousInFocusChain();
    if (last != this && last != cancel_) {
        setTabOrder(last, ok_);
        setTabOrder(ok_, cancel_);
    }
    const NormalCursor cursor;
    return exec() == Accepted;
}

NormalCursor::NormalCursor() : overridden_(QGuiApplication::overrideCursor() != nullptr) {
    if (overridden_)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
}

NormalCursor::~NormalCursor() {
    if (overridden_)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace kivo
