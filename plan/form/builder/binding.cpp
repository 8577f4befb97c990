#include "plan/form/builder/binding.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/ui/placement.h"
#include "framework/ui/table_view.h"
#include "plan/form/dialogs/error_dialog.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace kivo {
namespace {

constexpr auto controlProperty = "kivoControl";

QVariant identityOf(const TComplexControl& control) {
    return QVariant::fromValue(reinterpret_cast<quintptr>(&control));
}

class LeaveWatcher : public QObject {
public:
    LeaveWatcher(QWidget& widget, std::function<void()> leave) : QObject(&widget), leave(std::move(leave)) {
        widget.installEventFilter(this);
    }

    const std::function<void()> leave;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            // Opening a list or looking into the GIS is not leaving the field.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                leave();
        }
        return false;
    }
};

} // namespace

void watchValue(QWidget& widget, TComplexControl& control, std::function<void()> refresh) {
    refresh();
    control.document().subscribe(&widget, [&control, refresh = std::move(refresh)](const Change& change) {
        if (change.kind == Change::Kind::Value && change.control == &control)
            refresh();
    });
}

void nameEditor(QWidget& editor, const TComplexControl& control) {
    editor.setObjectName(control.ControlName);
    editor.setAccessibleName(control.Caption);
    editor.setProperty("XSDPath", control.XSDPath);
    editor.setProperty(controlProperty, identityOf(control));
}

QString typedText(const QPlainTextEdit& memo) {
    return memo.document()->toRawText().replace(QChar::ParagraphSeparator, '\n').replace(QChar::LineSeparator, '\n');
}

QWidget* findEditor(const QWidget& root, const TComplexControl& control) {
    for (QWidget* widget : root.findChildren<QWidget*>(control.ControlName)) {
        if (widget->property(controlProperty) == identityOf(control))
            return widget;
    }
    return nullptr;
}

void onLeave(QWidget& widget, std::function<void()> leave) {
    new LeaveWatcher(widget, std::move(leave));
}

void commitEdits(QWidget& root) {
    for (QTableView* view : root.findChildren<QTableView*>()) {
        if (auto* table = dynamic_cast<TableView*>(view))
            table->commitEditor();
    }
    const QWidget* focused = root.window()->focusWidget();
    if (!focused || !root.isAncestorOf(focused))
        return;
    for (QObject* child : focused->children()) {
        if (const auto* watcher = dynamic_cast<LeaveWatcher*>(child))
            return watcher->leave();
    }
}

int designedHeight(const TComplexControl& control, int fallback) {
    return scaled(std::clamp(StrToIntDef(control.xnode.attr("Height"), fallback), 0, 4000));
}

QString sectionTitle(const TComplexControl& control) {
    const TGroupControl* group = control.document().GroupByIndex(control.GroupNumber);
    return group && !group->caption().isEmpty() ? group->caption() : control.Caption;
}

QColor errorCellColor() {
    return {0xFF, 0xC9, 0xC4};
}

CaptionLabel::CaptionLabel(QWidget* parent, TComplexControl& control, bool redundant)
    : QLabel(redundant ? "Есть ошибки заполнения" : control.xnode.attr("Caption"), parent), control_(control),
      redundant_(redundant) {
    setObjectName(control.ControlName + "_label");
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    refresh();
    control.document().subscribe(this, [this](const Change& change) {
        if (change.kind == Change::Kind::Errors || (change.kind == Change::Kind::Value && change.control == &control_))
            refresh();
    });
}

void CaptionLabel::refresh() {
    const bool inError = control_.TestError();
    QPalette colors;
    if (inError)
        colors.setColor(QPalette::WindowText, QColor(0xC8, 0x23, 0x1A));
    setPalette(colors);
    setCursor(inError ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const QString firstLines = Trim(control_.ErrText()).section('\n', 0, 9);
    setToolTip(inError ? Qt::convertFromPlainText(firstLines, Qt::WhiteSpaceNormal) : QString());
    if (redundant_)
        setVisible(inError);
}

void CaptionLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        ErrorClick();
}

void CaptionLabel::ErrorClick() {
    if (!isBlank(control_.ErrText()))
        ShowErrorText(control_.ErrText());
}

CaptionLabel* blockCaption(QWidget* parent, TComplexControl& control) {
    const TGroupControl* group = control.document().GroupByIndex(control.GroupNumber);
    const QString caption = Trim(control.Caption);
    return new CaptionLabel(parent, control, caption.isEmpty() || caption == "." || (group && caption == group->Title));
}

} // namespace kivo
