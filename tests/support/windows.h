#pragma once

// Driving real windows: finding controls, answering modal dialogs, typing, and screenshots for the eye.

#include "tests/support/test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace kivo::test {

/// The control of that name and class; raises when there is none.
template <typename Control = QWidget>
Control& control(const QObject& window, const QString& name) {
    for (QObject* child : window.findChildren<QObject*>(name)) {
        if (auto* found = dynamic_cast<Control*>(child))
            return *found;
    }
    throw std::runtime_error("no control named " + name.toStdString());
}

inline void click(const QObject& window, const QString& buttonName) {
    control<QAbstractButton>(window, buttonName).click();
}

/// Types any text, Cyrillic included, into the widget that has the focus inside `widget`.
inline void type(QWidget& widget, const QString& text) {
    for (const QChar letter : text) {
        const int key = letter == '\n' ? int(Qt::Key_Return) : letter.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, letter);
        QApplication::sendEvent(widget.focusWidget() ? widget.focusWidget() : &widget, &press);
    }
}

inline void press(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(widget.focusWidget() ? widget.focusWidget() : &widget, key, modifiers);
    QApplication::processEvents();
}

/// Shows a window and gives it the keyboard.
inline void activate(QWidget& window) {
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.window(); }));
}

/// Runs `open`, and `answer` on the modal dialog that it shows; a dialog left open is cancelled. May nest.
inline void inDialog(const std::function<void()>& open, const std::function<void(QDialog&)>& answer) {
    const QWidget* outer = QApplication::activeModalWidget();
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == outer || dialog->objectName() == "progressWindow")
            return;
        poll.stop();
        answered = true;
        EXPECT_EQ(errorOf([&] { answer(*dialog); }), QString());
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start(1);
    open();
    EXPECT_TRUE(answered) << "no dialog was shown";
}

/// Saves the window's picture in the folder that KIVO_SCREENSHOTS names, when it is set.
inline void screenshot(QWidget& window, const QString& name) {
    if (const QString folder = qEnvironmentVariable("KIVO_SCREENSHOTS"); !folder.isEmpty()) {
        QApplication::processEvents();
        window.grab().save(folder + "/" + name + ".png");
    }
}

} // namespace kivo::test
