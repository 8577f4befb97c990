#pragma once

#include <QString>

#include <map>

namespace kivo {

class Table;

inline const QString noRecordsMessage =
    QStringLiteral("Не заполнен обязательный раздел. Должна быть добавлена хотя бы одна запись.");

/// Checks a table section, or the chosen alternative of a choice, and marks its cells in error.
/// Returns one message a line; empty when all is right.
QString checkTable(Table& table);

/// Check groups are alternatives: a group is not checked while another is free of errors. `spoiled` tells for each
/// group whether it has one.
bool yieldsToAnotherGroup(int group, const std::map<int, bool>& spoiled);

} // namespace kivo
