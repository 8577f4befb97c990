#pragma once

#include <QLabel>

namespace kivo {

/// A new child widget with its stable name.
template <typename Widget>
Widget* namedChild(QWidget* parent, const char* name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    return widget;
}

/// A label for a long text, which is never taken for markup.
inline QLabel* wrappedLabel(QWidget* parent, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace kivo
