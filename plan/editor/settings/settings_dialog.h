#pragma once

#include "plan/document/settings/editor_settings.h"

namespace kivo {

class TStorage;
class Ui;
struct ToleranceTable;

/// Shows the dialog "Настройки" with the pages of this document kind; true when it was closed with "OK".
/// Rounding, word processor, graphic exchange, short numbers, store folder and certificate are taken however it closes.
bool editSettings(EditorSettings& settings, const TStorage& description, const ToleranceTable& tolerances, Ui& ui);

} // namespace kivo
