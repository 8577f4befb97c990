#pragma once

#include <QStringList>

namespace kivo {

/// Shows an error text for reading.
void ShowErrorText(const QString& text);

/// Shows the messages of a check; true when the user chose "Прервать".
bool ShowErrorList(const QStringList& lines);

} // namespace kivo
