#pragma once

#include "plan/document/description/control_type.h"

#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace kivo {

class Document;
class TComplexControl;
class TFieldPrompts;
class Ui;
struct FormContext;

/// Makes the widget of a control that takes the whole width of its section. The widget keeps itself up to date with
/// Document::subscribe(); the form sizes it by "Height", enables it and shows its errors.
using ControlBuilder = std::function<QWidget*(TComplexControl& control, FormContext& form, QWidget* parent)>;

/// What the layers above add to the form. A kind or a command that nobody supplies is absent from it.
struct FormExtensions {
    /// The graphics field and the valuation table.
    std::map<TControlType, ControlBuilder> controlKinds;

    /// "Заполнить из табличной формы" for a table section.
    std::function<void(TComplexControl& section)> ShowCopyPaste;
    /// "Формула из графики" in the long-text editor: the formula that the user chose, or an empty text.
    std::function<QString(FormContext& form)> chooseFormula;
};

/// What every widget and picker of a form works with. It lives as long as the form.
struct FormContext {
    Document& document;
    TFieldPrompts& prompts;
    Ui& ui;
    FormExtensions extensions = {};
};

} // namespace kivo
