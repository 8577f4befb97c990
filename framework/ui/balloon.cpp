#include "framework/ui/balloon.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int stemHeight = 10;
constexpr int stemWidth = 14;
constexpr int radius = 6;

/// The balloon's window: a rounded box whose stem points up at the control.
class BalloonWidget : public QWidget {
public:
    BalloonWidget(int icon, const QString& title, const QString& text)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
        setObjectName("BalloonTip");
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
        setFocusPolicy(Qt::NoFocus);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
        colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
        setPalette(colours);

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, stemHeight + 6, 10, 8);
        layout->setSpacing(4);
        auto* head = new QHBoxLayout;
        head->setSpacing(6);
        const QStyle::StandardPixmap pictures[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
                                                   QStyle::SP_MessageBoxCritical};
        if (icon >= biInformation && icon <= biError && !title.isEmpty()) {
            auto* picture = new QLabel(this);
            picture->setObjectName("BalloonIcon");
            const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
            picture->setPixmap(style()->standardIcon(pictures[icon - 1]).pixmap(size, size));
            head->addWidget(picture);
        }
        auto* titleLabel = new QLabel(title, this);
        titleLabel->setObjectName("BalloonTitle");
        titleLabel->setTextFormat(Qt::PlainText);
        QFont bold = titleLabel->font();
        bold.setBold(true);
        titleLabel->setFont(bold);
        titleLabel->setVisible(!title.isEmpty());
        head->addWidget(titleLabel, 1);
        layout->addLayout(head);
        auto* textLabel = new QLabel(text, this);
        textLabel->setObjectName("BalloonText");
        textLabel->setTextFormat(Qt::PlainText);
        textLabel->setWordWrap(true);
        // As wide as the text up to sixty letters, then wrapped.
        const int widest = textLabel->fontMetrics().averageCharWidth() * 60;
        textLabel->setMaximumWidth(widest);
        textLabel->setMinimumWidth(std::min(widest, textLabel->fontMetrics().horizontalAdvance(text) + 2));
        layout->addWidget(textLabel);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

    /// Places the stem's tip at the point, keeping the box on the point's screen.
    void pointAt(const QPoint& point) {
        adjustSize();
        QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
        if (QScreen* screen = QGuiApplication::screenAt(point))
            area = screen->availableGeometry();
        int left = point.x() - 2 * radius - stemWidth / 2;
        if (area.isValid()) {
            left = std::min(left, area.right() + 1 - width());
            left = std::max(left, area.left());
        }
        stemX_ = std::clamp(point.x() - left, radius + stemWidth / 2, std::max(width() - radius - stemWidth / 2, 0));
        move(left, point.y());
        setMask(QRegion(outline().toFillPolygon().toPolygon()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(palette().color(QPalette::Window));
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        painter.drawPath(outline());
    }

private:
    QPainterPath outline() const {
        const QRectF box(0.5, stemHeight + 0.5, width() - 1.0, height() - stemHeight - 1.0);
        QPainterPath boxPath;
        boxPath.addRoundedRect(box, radius, radius);
        QPainterPath stem;
        stem.moveTo(stemX_ - stemWidth / 2.0, stemHeight + 1.0);
        stem.lineTo(stemX_, 0.5);
        stem.lineTo(stemX_ + stemWidth / 2.0, stemHeight + 1.0);
        stem.closeSubpath();
        return boxPath.united(stem);
    }

    int stemX_ = 2 * radius;
};

/// The one balloon of the program and the filter that takes it away.
class ToolTip : public QObject {
public:
    ToolTip() {
        timer_.setSingleShot(true);
        timer_.setInterval(balloonTimeout);
        connect(&timer_, &QTimer::timeout, this, &ToolTip::hideTip);
        qApp->installEventFilter(this);
    }
    ~ToolTip() override {
        if (qApp)
            qApp->removeEventFilter(this);
        timer_.stop();
        // No event loop runs any more to take a later deletion.
        delete tip_.data();
    }

    bool visible() const { return tip_ && tip_->isVisible(); }
    QWidget* tip() const { return visible() ? tip_.data() : nullptr; }

    void show(const QPoint& point, int icon, const QString& title, const QString& text, QWidget* owner = nullptr) {
        hideTip();
        owner_ = owner ? owner->window() : nullptr;
        tip_ = new BalloonWidget(icon, title, text);
        tip_->pointAt(point);
        tip_->show();
        timer_.start();
    }

    void hideTip() {
        timer_.stop();
        if (tip_) {
            // A filtered event may be the balloon's own; the window goes once it is handled.
            tip_->hide();
            tip_->deleteLater();
            tip_.clear();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (tip_) {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::KeyPress:
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                // The user's change of focus between controls, not one that a window's activation makes: the window
                // system may report that of the control's window only after the balloon was shown (a slow X server
                // does).
                if (const auto reason = static_cast<QFocusEvent*>(event)->reason();
                    watched->isWidgetType() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                    hideTip();
                break;
            case QEvent::WindowDeactivate:
                // The user went to another window.
                if (watched == owner_)
                    hideTip();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    QTimer timer_;
    QPointer<BalloonWidget> tip_;
    QPointer<QWidget> owner_;
};

ToolTip* instance = nullptr;

ToolTip& toolTip() {
    if (!instance) {
        instance = new ToolTip;
        // Before the application's widgets go.
        qAddPostRoutine([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

QPoint stemAt(const QRect& rect) {
    return {rect.left() + 10, rect.top() + rect.height() - 5};
}

} // namespace

void ShowBalloonTip(const QPoint& point, int icon, const QString& title, const QString& text) {
    toolTip().show(point, icon, title, text);
}

void ShowBalloonTip(const QRect& rect, int icon, const QString& title, const QString& text) {
    ShowBalloonTip(stemAt(rect), icon, title, text);
}

void ShowBalloonTip(QWidget* control, int icon, const QString& title, const QString& text) {
    QRect rect;
    if (control)
        rect = QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        rect = screen->geometry();
    toolTip().show(stemAt(rect), icon, title, text, control);
}

void HideBalloonTip() {
    if (instance)
        instance->hideTip();
}

QWidget* balloonTip() {
    return instance ? instance->tip() : nullptr;
}

} // namespace kivo
