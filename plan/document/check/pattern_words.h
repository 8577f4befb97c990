#pragma once

#include <QString>

namespace kivo {

/// What a value that a field's pattern takes looks like, told in words for the user, as a sentence; the patterns of
/// numbers, digit codes, cadastral numbers, file types, Russian names and e-mail addresses are known, and any other
/// gives a sentence that says only that the format is not kept.
QString patternInWords(const QString& pattern);

} // namespace kivo
