#pragma once

#include "framework/core/xml.h"
#include "plan/document/families.h"

#include <QStringList>

#include <span>
#include <type_traits>

namespace kivo {

class TObjXML;

/// Appends a section's elements to `out`, the element that the walker made for the description node.
using SectionWriter = void (*)(TObjXML& run, XmlNode node, XmlNode out);

/// A row of a table of section styles: the style's name, in any letter case, and its writer.
struct SectionStyle {
    const char* name;
    SectionWriter write;
};

/// A writer that serves several styles, with the argument that tells them apart.
template <auto writer, auto argument>
void with(TObjXML& run, XmlNode node, XmlNode out) {
    if constexpr (std::is_invocable_v<decltype(writer), TObjXML&, XmlNode, decltype(argument)>)
        writer(run, out, argument);
    else
        writer(run, node, out, argument);
}

/// Calls the writer of a section style, named in any letter case; false when there is no such style.
bool WriteStyle(TObjXML& run, const QString& style, XmlNode node, XmlNode out);

/// Every style's name: the engine's own, then each family's.
QStringList sectionStyles();

/// The families' tables, each in its own folder (plan/xml/<family>/styles.cpp), as they registered them; no style is in
/// two of them.
FamilyRegistry<std::span<const SectionStyle>>& familyStyles();

} // namespace kivo
