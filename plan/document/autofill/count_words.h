#pragma once

#include <QString>

namespace kivo {

/// "<count in words> земельных участков" in the genitive. It starts with a blank, and two stand between numerals.
QString ParcelCountInWords(int count);

/// "1 контур", "2 контура", "5 контуров".
QString ContourCountText(int count);

} // namespace kivo
