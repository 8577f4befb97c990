// "Заполнение": the dialog in which a table section is filled from pasted or loaded rows.
#pragma once

class QWidget;

namespace kivo {
class TComplexControl;
class Ui;
} // namespace kivo

namespace kivo::forest {

/// Opens the dialog modally for the table section; nothing for a control that is no table section.
void ShowCopyPaste(TComplexControl& section, Ui& ui, QWidget* parent = nullptr);

} // namespace kivo::forest
