#pragma once

#include <QString>

/// Parameter strings: "name=value;name=value", with or without the closing delimiter. Names match in any letter case.
namespace kivo {

/// The trimmed value of the first such pair, or empty. Double quotes protect the delimiter and stay in the value.
QString ExtractParam(const QString& parameters, const QString& name, const QString& delimiter = ";");
/// Whether the value is "Yes" or "1".
bool ExtractParamBool(const QString& parameters, const QString& name, const QString& delimiter = ";");

enum class ParamChange { Set, Delete };
/// The string with the pair replaced in place, appended or removed; it has no closing delimiter.
QString SetParamValue(const QString& parameters, const QString& name, const QString& value,
                      ParamChange change = ParamChange::Set, const QString& delimiter = ";");

} // namespace kivo
