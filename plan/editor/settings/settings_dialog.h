#pragma once

#include "plan/document/settings/editor_settings.h"

namespace kivo {

class TStorage;
class Ui;
struct ToleranceTable;

/// Shows the dialog "Настройки" with the pages of this document kind; true when it was closed with "OK".
/// "Отмена", Esc and the close button leave `settings` as they were.
bool editSettings(EditorSettings& settings, const TStorage& description, const ToleranceTable& tolerances, Ui& ui);

} // namespace kivo
