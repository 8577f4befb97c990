#pragma once

#include "plan/document/document.h"
#include "plan/form/context.h"

#include <QLabel>

class QPlainTextEdit;

// What ties any widget of the form to its control.

namespace kivo {

/// The widgets of one control, as its section lays them out.
struct ControlWidgets {
    QWidget* field = nullptr; ///< stands to the right of the caption
    QWidget* block = nullptr; ///< takes the whole width, below the field if there is one
    bool grows = false;       ///< the block can use the page's spare height
    /// Set by a control that must not simply be disabled as a whole.
    std::function<void(bool)> setEnabled = {};
};

/// Calls `refresh` now and after each change of the control's value, for as long as `widget` lives.
void watchValue(QWidget& widget, TComplexControl& control, std::function<void()> refresh);

/// Makes `editor` the widget by which the control is found and focused.
void nameEditor(QWidget& editor, const TComplexControl& control);
/// The widget below `root` that nameEditor() gave to the control, or null.
QWidget* findEditor(const QWidget& root, const TComplexControl& control);

/// Calls `leave` when the focus leaves the widget, and from commitEdits() while the widget has it.
void onLeave(QWidget& widget, std::function<void()> leave);

/// Posts what is still being typed in any widget below `root`.
void commitEdits(QWidget& root);

/// The text of a memo with its lines ended by "\n" and its no-break spaces kept, which toPlainText() turns into blanks.
QString typedText(const QPlainTextEdit& memo);

/// The control's "Height" in proportion to the font; `fallback` when the description gives none.
int designedHeight(const TComplexControl& control, int fallback);

/// The title of the section that holds the control; the control's own caption when that has none.
QString sectionTitle(const TComplexControl& control);

/// The colour of a cell in error.
QColor errorCellColor();

/// A control's caption. It turns red while the control is in error, and a click then shows the error.
class CaptionLabel : public QLabel {
public:
    /// A `redundant` caption, one that the form shows anyway, appears only while there is an error.
    CaptionLabel(QWidget* parent, TComplexControl& control, bool redundant = false);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();
    void ErrorClick();

    TComplexControl& control_;
    bool redundant_;
};

/// The caption above a table or a list: redundant when it only repeats the title of the section.
CaptionLabel* blockCaption(QWidget* parent, TComplexControl& control);

} // namespace kivo
