#pragma once

#include "framework/core/xml.h"

#include <QStringList>

namespace kivo {

class TObjXML;

/// Appends a section's elements to `out`, the element that the walker made for the description node.
using SectionWriter = void (*)(TObjXML& run, XmlNode node, XmlNode out);

/// Calls the writer of a section style, named in any letter case; false when there is no such style.
bool WriteStyle(TObjXML& run, const QString& style, XmlNode node, XmlNode out);

QStringList sectionStyles();

} // namespace kivo
