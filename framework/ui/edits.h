#pragma once

#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace kivo {

/// A drop-down list that never widens its window, shows its longest item whole and lets the wheel scroll the page.
class ComboBox : public QComboBox {
public:
    /// With `freeText` the user may type a text that the list lacks.
    explicit ComboBox(QWidget* parent = nullptr, bool freeText = false);

    /// Asked for the items each time the list drops down or takes the focus; for lists of suggestions.
    void setItemSource(std::function<QStringList()> source);
    void showPopup() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void refreshItems();

    std::function<QStringList()> itemSource_;
};

/// Colours are stored as integers, red in the lowest byte.
QColor colorFromValue(int value);
int colorToValue(const QColor& color);
/// The Russian name of a standard colour, else "#rrggbb".
QString colorName(int value);

/// A list of the standard colours with a last item that opens the colour dialog.
class ColorComboBox : public ComboBox {
public:
    explicit ColorComboBox(QWidget* parent = nullptr);

    int color() const;
    void setColor(int value);

    /// Called when the user has chosen a colour.
    std::function<void()> onPicked;

private:
    int color_ = 0;
};

/// A date that may be empty: typed as dd.mm.yyyy or taken from a calendar (F4).
class DateEdit : public QLineEdit {
public:
    explicit DateEdit(QWidget* parent = nullptr);

    void setDateText(const QString& text);
    /// Completes what was typed ("1.2.24" gives "01.02.2024"); a text that is no date gives way to the last date.
    QString settle();

    /// Called when the user has entered another date or emptied the field.
    std::function<void()> onChanged;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showCalendar();

    QString settled_;
};

/// A text with picture buttons at its right end. F4 presses the first button; when the text cannot be typed, so do
/// Enter, Space and a double click, and Delete presses the second.
class ButtonEdit : public QLineEdit {
public:
    struct Button {
        QString objectName;
        QString icon;
        QString hint;
    };
    ButtonEdit(QWidget* parent, const QList<Button>& buttons);

    /// Called with the position of the pressed button.
    std::function<void(int)> onButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void press(int button);

    int buttonCount_;
};

/// How a calculator edit shows its value.
struct TgxCalcEditProperties {
    /// "0" is a digit always shown, "#" one shown when significant. Empty shows the value as it is.
    QString DisplayFormat = "0.########";

    /// Nothing for a null or empty value; a text that is no number stays as it is.
    QString DoPrepareDisplayValue(const QVariant& value) const;
};

/// An edit for a number, which also works out a typed expression such as "2,5*(3+1)".
class TgxCalcEdit : public QLineEdit {
public:
    explicit TgxCalcEdit(QWidget* parent = nullptr);

    /// The number; a null variant when the text is blank or is no expression.
    QVariant value() const;
};

} // namespace kivo
