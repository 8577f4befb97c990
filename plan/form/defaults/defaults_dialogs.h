#pragma once

#include <QString>

#include <optional>

namespace kivo {

class TComplexControl;
class TFieldPrompts;
class Ui;

/// Lists the values remembered for a field, or for each column of a section, for deleting; then writes the store.
void ShowEditDefaults(TFieldPrompts& store, const TComplexControl& control, Ui& ui);

/// Lets the user load, delete and mark the records that a table or choice section has collected.
void chooseStoredRecords(TFieldPrompts& store, TComplexControl& section, Ui& ui);

/// Lets the user pick and delete the long texts remembered for a path; the picked one has real line breaks.
std::optional<QString> chooseRememberedText(TFieldPrompts& store, const QString& xsdPath, Ui& ui);

} // namespace kivo
