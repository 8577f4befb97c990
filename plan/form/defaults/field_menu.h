#pragma once

class QMenu;
class QPlainTextEdit;
class QString;
class QWidget;

// The context menu of fields: the clipboard, and the commands on remembered values.
namespace kivo {

class TComplexControl;
class TFieldPrompts;
class Ui;

/// Gives the menu to the editor of a field, or to the selector of a choice section.
void attachFieldMenu(QWidget* editor, TComplexControl& control, TFieldPrompts& store, Ui& ui);
/// The menu of the long-text editor, which offers the texts remembered for a path.
void attachLongTextMenu(QPlainTextEdit* memo, const QString& xsdPath, TFieldPrompts& store, Ui& ui);
/// Appends the four commands on a control's default, for the menus of table sections.
void addDefaultsActions(QMenu& menu, TComplexControl& control, TFieldPrompts& store, Ui& ui);

} // namespace kivo
