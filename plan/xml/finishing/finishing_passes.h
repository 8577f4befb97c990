#pragma once

#include "framework/core/xml.h"
#include "plan/document/families.h"
#include "plan/xml/finishing/namespaces.h"

#include <functional>
#include <span>
#include <unordered_set>

// What is done to a written document before it is saved.

namespace kivo {

class Document;

/// The value of one of the description's constants, by its XPath.
using ConstantSource = std::function<QString(const QString& xpath)>;

/// Every pass that the kind of `document` calls for; a family's passes may ask the description's constants. The
/// elements in `keptWhole` (see TObjXML::keptWhole) stay as they are, but for the family's rules on whole elements.
void finishDocument(const Document& document, XmlNode root, const ConstantSource& constant,
                    const KeptWhole& keptWhole = {});

/// The accompanying document only loses its empty elements.
void finishSecondDocument(const Document& document, XmlNode root);

/// A family's part in finishing: its lists and rules, in plan/xml/<family>/finishing.cpp. Names are full ("ns1:table")
/// and match in any letter case. Every member may stay empty.
struct FamilyFinishing {
    /// Whether the document is of the family; the rules below but `keptAnywhere` and `keptEmptied` are for such alone.
    bool (*owns)(const Document& document) = nullptr;
    /// Empty elements that stay in a document of any family, since the family's schemas require them where they occur.
    std::span<const char* const> keptAnywhere;
    /// Elements that stay in any document when all their children are gone; also those whose name holds one of
    /// `keptEmptiedWithin`.
    std::span<const char* const> keptEmptied;
    std::span<const char* const> keptEmptiedWithin;
    /// Empty elements that stay in the family's own documents.
    std::span<const char* const> keptInOwn;
    /// Whether an empty element stays, given whether the lists keep it.
    bool (*keepsEmpty)(const Document& document, XmlNode element, bool listed) = nullptr;
    /// Whether an element goes whatever it holds: `filled` tells whether it kept some content.
    bool (*drops)(const Document& document, XmlNode element, bool filled) = nullptr;
    /// The family's own passes, after the empty elements are gone: renamed prefixes and the like. They leave alone
    /// what `leftWhole` tells of.
    void (*finish)(const Document& document, XmlNode root, const ConstantSource& constant,
                   const KeptWhole& kept) = nullptr;
};

/// The families' parts, each in its own folder, as they registered them.
FamilyRegistry<const FamilyFinishing*>& familyFinishing();

} // namespace kivo
