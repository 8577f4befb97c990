#pragma once

#include <QDialog>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace kivo {

/// A modal window with a body above a strip that ends in "OK" and "Отмена" (named "ok" and "cancel").
class Dialog : public QDialog {
public:
    /// The size is designed for 96 dots per inch; zero leaves it to the layout. The parent is `dialogParent()`.
    Dialog(const QString& objectName, const QString& caption, int width = 0, int height = 0);

    QVBoxLayout& body() { return *body_; }
    /// The left part of the bottom strip, for further buttons.
    QHBoxLayout& strip() { return *strip_; }
    QPushButton& okButton() { return *ok_; }
    QPushButton& cancelButton() { return *cancel_; }

    /// Adds a text button to the left part of the strip.
    QPushButton* addButton(const QString& objectName, const QString& caption);

    /// Shows the window under the normal cursor; true when it was closed with "OK".
    bool run();

private:
    QVBoxLayout* body_;
    QHBoxLayout* strip_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

/// Shows the normal cursor while it lives, although a wait cursor is up.
class NormalCursor {
public:
    NormalCursor();
    ~NormalCursor();
    Q_DISABLE_COPY(NormalCursor)

private:
    bool overridden_;
};

} // namespace kivo
