#pragma once

#include <QString>

namespace kivo {

/// Draws the visible mark of an electronic signature into a PNG file. On paper it measures 227 by 63 pixels at 96 dots
/// per inch; the picture is finer, so that its small print can be read.
void saveSignatureStamp(const QString& path, const QString& serialNumber, const QString& owner,
                        const QString& validity);

} // namespace kivo
