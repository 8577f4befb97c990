#include "framework/ui/edits.h"

#include "framework/ui/icons.h"
#include "framework/ui/placement.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QCompleter>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kivo {
namespace {

struct NamedColor {
    int value;
    const char* name;
};

constexpr NamedColor standardColors[] = {
    {0x000000, "Чёрный"},      {0x000080, "Тёмно-красный"}, {0x008000, "Зелёный"},      {0x008080, "Оливковый"},
    {0x800000, "Тёмно-синий"}, {0x800080, "Фиолетовый"},    {0x808000, "Бирюзовый"},    {0x808080, "Серый"},
    {0xC0C0C0, "Серебристый"}, {0x0000FF, "Красный"},       {0x00FF00, "Ярко-зелёный"}, {0x00FFFF, "Жёлтый"},
    {0xFF0000, "Синий"},       {0xFF00FF, "Пурпурный"},     {0xFFFF00, "Голубой"},      {0xFFFFFF, "Белый"},
};

QIcon swatch(int value) {
    QPixmap pixmap(32, 32);
    pixmap.fill(colorFromValue(value));
    return pixmap;
}

constexpr auto dateFormat = "dd.MM.yyyy";

QDate typedDate(const QString& text) {
    static const QRegularExpression separated(R"(^(\d{1,2})[.,/-](\d{1,2})[.,/-](\d{2}|\d{4})$)");
    static const QRegularExpression packed(R"(^(\d{2})(\d{2})(\d{2}|\d{4})$)");
    auto match = separated.match(text);
    if (!match.hasMatch())
        match = packed.match(text);
    if (!match.hasMatch())
        return {};
    int year = match.captured(3).toInt();
    if (match.capturedLength(3) == 2)
        year += year + 2000 > QDate::currentDate().year() + 50 ? 1900 : 2000;
    return {year, match.captured(2).toInt(), match.captured(1).toInt()};
}

/// Recursive descent over + - * / and brackets.
class Expression {
public:
    explicit Expression(QString text) : text_(text.remove(' ').replace(',', '.')) {}

    std::optional<double> value() {
        const double result = sum();
        return ok_ && at_ == text_.size() && std::isfinite(result) ? std::optional(result) : std::nullopt;
    }

private:
    bool take(char sign) {
        const bool found = at_ < text_.size() && text_[at_] == sign;
        at_ += found;
        return found;
    }

    double sum() {
        double result = product();
        for (bool plus; (plus = take('+')) || take('-');)
            result += plus ? product() : -product();
        return result;
    }

    double product() {
        double result = factor();
        for (bool times; (times = take('*')) || take('/');)
            result = times ? result * factor() : result / factor();
        return result;
    }

    double factor() {
        if (take('-'))
            return -factor();
        if (take('(')) {
            const double result = sum();
            ok_ &= take(')');
            return result;
        }
        const int start = at_;
        while (at_ < text_.size() && (text_[at_].isDigit() || text_[at_] == '.'))
            ++at_;
        bool converted = false;
        const double result = text_.mid(start, at_ - start).toDouble(&converted);
        ok_ &= converted;
        return result;
    }

    QString text_;
    int at_ = 0;
    bool ok_ = true;
};

/// A list of suggestions that drops down while the user types must not swallow the click with which the user goes on
/// to another control, as a popup does: the click closes the list and goes where it was aimed.
class ClickThrough : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* popup = qobject_cast<QWidget*>(object);
        if (event->type() != QEvent::MouseButtonPress || !popup)
            return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        if (popup->rect().contains(press->pos()))
            return false;
        const QPoint global = press->globalPos();
        popup->hide();
        QWidget* target = QApplication::widgetAt(global);
        if (!target)
            return true;
        for (QWidget* taker = target; taker && !taker->isWindow(); taker = taker->parentWidget()) {
            if (taker->isEnabled() && taker->focusPolicy() & Qt::ClickFocus) {
                taker->setFocus(Qt::MouseFocusReason);
                break;
            }
        }
        QMouseEvent replay(QEvent::MouseButtonPress, target->mapFromGlobal(global), global, press->button(),
                           press->buttons(), press->modifiers());
        QApplication::sendEvent(target, &replay);
        return true;
    }
};

} // namespace

ComboBox::ComboBox(QWidget* parent, bool freeText) : QComboBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    setMaxVisibleItems(16);
    if (freeText) {
        setEditable(true);
        setInsertPolicy(NoInsert);
        // Inline completion would turn a typed "12" into the remembered "123".
        completer()->setCompletionMode(QCompleter::PopupCompletion);
        completer()->setCaseSensitivity(Qt::CaseSensitive);
        // Installed after the completer's own filter, so it sees the click first.
        completer()->popup()->installEventFilter(new ClickThrough(this));
        // Which keeps the closed list from taking the keys back from the field clicked, whenever its activation comes.
        watchWindows();
    }
}

void ComboBox::setItemSource(std::function<QStringList()> source) {
    itemSource_ = std::move(source);
    refreshItems();
}

void ComboBox::refreshItems() {
    if (!itemSource_)
        return;
    const QStringList items = itemSource_();
    bool same = items.size() == count();
    for (int i = 0; same && i < count(); ++i)
        same = items[i] == itemText(i);
    if (same)
        return;
    const QSignalBlocker quiet(this);
    const QString text = currentText();
    clear();
    addItems(items);
    setCurrentIndex(findText(text));
    setEditText(text);
}

void ComboBox::showPopup() {
    refreshItems();
    const int wanted = view()->sizeHintForColumn(0) + view()->verticalScrollBar()->sizeHint().width() + 8;
    view()->setMinimumWidth(std::min(wanted, screen()->availableSize().width() * 3 / 4));
    QComboBox::showPopup();
}

void ComboBox::focusInEvent(QFocusEvent* event) {
    if (event->reason() != Qt::PopupFocusReason)
        refreshItems();
    QComboBox::focusInEvent(event);
}

void ComboBox::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

QColor colorFromValue(int value) {
    return {value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF};
}

int colorToValue(const QColor& color) {
    return color.red() | color.green() << 8 | color.blue() << 16;
}

QString colorName(int value) {
    for (const NamedColor& color : standardColors) {
        if (color.value == value)
            return color.name;
    }
    return colorFromValue(value).name();
}

ColorComboBox::ColorComboBox(QWidget* parent) : ComboBox(parent) {
    for (const NamedColor& color : standardColors)
        addItem(swatch(color.value), color.name, color.value);
    addItem("Другой цвет...");
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        QColor chosen = colorFromValue(itemData(index).toInt());
        if (index == count() - 1)
            chosen = QColorDialog::getColor(colorFromValue(color_), this, {}, QColorDialog::DontUseNativeDialog);
        setColor(chosen.isValid() ? colorToValue(chosen) : color_);
        if (chosen.isValid() && onPicked)
            onPicked();
    });
}

int ColorComboBox::color() const {
    return color_;
}

void ColorComboBox::setColor(int value) {
    color_ = value;
    if (findData(value) < 0)
        insertItem(count() - 1, swatch(value), colorName(value), value);
    setCurrentIndex(findData(value));
}

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText("дд.мм.гггг");
    setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.,/-]{0,10}"), this));
    QAction* calendar = addAction(icon("calendar"), TrailingPosition);
    calendar->setObjectName("calendar");
    calendar->setToolTip("Календарь");
    connect(calendar, &QAction::triggered, this, [this] { showCalendar(); });
    connect(this, &QLineEdit::editingFinished, this, [this] { settle(); });
}

void DateEdit::setDateText(const QString& text) {
    settled_ = text;
    setText(text);
}

QString DateEdit::settle() {
    if (text() == settled_)
        return settled_;
    const QDate date = typedDate(text());
    if (!date.isValid() && !text().isEmpty()) {
        QToolTip::showText(mapToGlobal(rect().bottomLeft()), "Неверная дата: " + text(), window());
        setText(settled_);
        return settled_;
    }
    setDateText(date.toString(dateFormat));
    if (onChanged)
        onChanged();
    return settled_;
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier))
        return showCalendar();
    // A filled date has no room for another character: what is typed goes over the one at the cursor, past the
    // separators, as in a date printed on a form; typed at its end, it starts the date anew.
    const QString typed = event->text();
    constexpr int dateLength = 10;
    if (!isReadOnly() && typed.size() == 1 && typed[0].isDigit() && !hasSelectedText() && text().size() >= dateLength) {
        int at = cursorPosition();
        while (at < text().size() && !text()[at].isDigit())
            ++at;
        if (at < text().size())
            setSelection(at, 1);
        else
            selectAll();
    }
    QLineEdit::keyPressEvent(event);
}

void DateEdit::showCalendar() {
    if (isReadOnly())
        return;
    auto* popup = new QMenu(this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    if (const QDate date = typedDate(text()); date.isValid())
        calendar->setSelectedDate(date);
    auto* holder = new QWidgetAction(popup);
    holder->setDefaultWidget(calendar);
    popup->addAction(holder);
    const auto take = [this, popup](QDate date) {
        popup->close();
        setText(date.toString(dateFormat));
        settle();
    };
    connect(calendar, &QCalendarWidget::clicked, this, take);
    connect(calendar, &QCalendarWidget::activated, this, take);
    popup->popup(mapToGlobal(rect().bottomLeft()));
    calendar->setFocus();
}

ButtonEdit::ButtonEdit(QWidget* parent, const QList<Button>& buttons)
    : QLineEdit(parent), buttonCount_(buttons.size()) {
    // Trailing actions are laid out from the right edge inwards.
    for (int i = buttons.size() - 1; i >= 0; --i) {
        QAction* action = addAction(icon(buttons[i].icon), TrailingPosition);
        action->setObjectName(buttons[i].objectName);
        action->setToolTip(buttons[i].hint);
        connect(action, &QAction::triggered, this, [this, i] { press(i); });
    }
}

void ButtonEdit::press(int button) {
    if (button < buttonCount_ && onButton)
        onButton(button);
}

void ButtonEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_F4 || (isReadOnly() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)))
        press(0);
    else if (isReadOnly() && key == Qt::Key_Delete)
        press(1);
    else
        QLineEdit::keyPressEvent(event);
}

void ButtonEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (isReadOnly())
        press(0);
    else
        QLineEdit::mouseDoubleClickEvent(event);
}

QString TgxCalcEditProperties::DoPrepareDisplayValue(const QVariant& value) const {
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (DisplayFormat.isEmpty() || !isNumber)
        return value.toString();
    const QString decimals = DisplayFormat.section('.', 1);
    QString text = QString::number(number, 'f', decimals.size());
    for (int optional = decimals.count('#'); optional > 0 && text.endsWith('0'); --optional)
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text.toDouble() == 0 ? text.remove('-') : text;
}

TgxCalcEdit::TgxCalcEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.,+*/() -]{0,200}"), this));
}

QVariant TgxCalcEdit::value() const {
    const auto result = Expression(text()).value();
    return result ? QVariant(*result) : QVariant();
}

} // namespace kivo
