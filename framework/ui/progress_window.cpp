#include "framework/ui/progress_window.h"

#include "framework/core/settings.h"
#include "framework/ui/dialog.h"
#include "framework/ui/placement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <utility>

namespace kivo {
namespace {

class ProgressWindow : public Dialog {
public:
    ProgressWindow()
        : Dialog("progressWindow", {}), header_(addLabel("header")), text_(addLabel("text")),
          message_(addLabel("message")), bar_(new QProgressBar(this)) {
        QFont bold = header_->font();
        bold.setBold(true);
        header_->setFont(bold);
        bar_->setObjectName("bar");
        body().addWidget(bar_);
        okButton().hide();
        setModal(true);
        setFixedWidth(scaled(480));
        // Room for a line of each text from the start: a window that grows once shown may be put at the screen's
        // corner by a window system that has not yet told where it is.
        for (QLabel* label : {header_, text_, message_})
            label->setText(" ");
        layout()->activate();
        setMinimumHeight(sizeHint().height());
    }

    void display(const ProgressState& state) {
        constexpr int steps = 1000; // the bar counts in 32 bits, work in 64
        const QSize before = size();
        setWindowTitle(state.caption.isEmpty() ? progressCaption() : state.caption);
        setLabel(*header_, state.header);
        setLabel(*text_, state.text);
        setLabel(*message_, state.message);
        bar_->setRange(0, state.maximum > 0 ? steps : 0);
        if (state.maximum > 0)
            bar_->setValue(int(steps * std::clamp(double(state.position) / double(state.maximum), 0.0, 1.0)));
        canCancel_ = state.canCancel;
        cancelButton().setVisible(canCancel_);
        // Placed on its owner before it is shown, the first time too: left to the window system, it would go
        // wherever that puts a new window, as the screen's corner, and be moved to its owner only after.
        if (!isVisible()) {
            centerWindow(*this);
            setVisible(true);
        }
        // A line that comes changes the height: the window stays centred on its owner, where the window system
        // would keep its corner, or take it to the screen's when it has lost track of where it is. The new size goes
        // with the new place, before the layout would ask for it alone.
        const QSize wanted = before.expandedTo(layout()->totalMinimumSize());
        if (wanted != before)
            centerWindow(*this, nullptr, wanted);
        layout()->activate();
        if (size() != wanted)
            centerWindow(*this);
    }

    bool takeCancel() { return std::exchange(cancelled_, false); }

    // The work closes the window; the user can only ask it to stop.
    void reject() override { cancelled_ = canCancel_; }
    void accept() override {}

private:
    QLabel* addLabel(const QString& name) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
        body().addWidget(label);
        return label;
    }

    void setLabel(QLabel& label, const QString& text) {
        QStringList lines = text.split('\n');
        for (QString& line : lines)
            line = label.fontMetrics().elidedText(line.trimmed(), Qt::ElideMiddle, width() - scaled(28));
        label.setText(lines.join('\n'));
        label.setVisible(!text.isEmpty());
    }

    QLabel* header_;
    QLabel* text_;
    QLabel* message_;
    QProgressBar* bar_;
    bool canCancel_ = true;
    bool cancelled_ = false;
};

class WindowedProgress : public ProgressView {
public:
    ~WindowedProgress() override {
        if (!window_)
            return;
        // Windows that were opened over this one belong to whoever made them.
        // A new parent hides a window, so one that is shown stays where it is, on the screen.
        for (QDialog* dialog : window_->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
            const bool shown = dialog->isVisible();
            const QPoint place = dialog->pos();
            dialog->setParent(window_->parentWidget(), dialog->windowFlags());
            if (shown) {
                dialog->move(place);
                dialog->show();
            }
        }
        delete window_;
    }

    bool update(const ProgressState& state) override {
        if (window_)
            window_->display(state);
        QCoreApplication::processEvents();
        return window_ && window_->takeCancel();
    }

private:
    QPointer<ProgressWindow> window_ = new ProgressWindow;
};

} // namespace

std::unique_ptr<ProgressView> openProgressWindow() {
    return std::make_unique<WindowedProgress>();
}

} // namespace kivo
