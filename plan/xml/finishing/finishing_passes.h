#pragma once

#include "framework/core/xml.h"
#include "plan/document/families.h"
#include "plan/xml/finishing/namespaces.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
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

/// The same passes told part by part, for a document that is written out while it is built: each part comes out as
/// finishDocument() would leave it in the whole document. Whole children of an element are finished a run at a time,
/// the element is opened (its name and attributes made final to be written out before the rest of its content) once
/// its parent is, and each part is settled once all above it is open.
class PartFinishing {
public:
    /// `constant` is null for the accompanying document. The elements in `keptWhole` stay as finishDocument() leaves
    /// them; the set lives as long as this.
    PartFinishing(const Document& document, const ConstantSource* constant, const KeptWhole& keptWhole);
    ~PartFinishing();
    PartFinishing(const PartFinishing&) = delete;
    PartFinishing& operator=(const PartFinishing&) = delete;

    /// Gives the element the prefix that it inherits, `parentPrefix` being the one that its parent's children take
    /// (ignored for the root), and returns the one that its own children take.
    std::string name(XmlNode element, std::string_view parentPrefix) const;
    /// Whether a named element can be opened: whether what finishing makes of it is told by its name, its attributes
    /// and what lies above it, given that some of its content stays.
    bool opens(XmlNode element) const;
    /// Whether what becomes of a whole element depends on the siblings that follow it, which must then be whole too.
    bool waitsForSiblings(XmlNode element) const;
    /// Finishes an element that opens by itself, once those above it are open: its name and attributes are then final.
    void open(XmlNode element) const;
    /// Finishes the children of `parent` before `end` (all of them when it is null), which are whole, their names
    /// taking `prefix`; `parent` is named and opens. Those that go are removed.
    void finish(XmlNode parent, std::string_view prefix, pugi::xml_node end) const;
    /// What is left of finishing a part once all above it is open.
    void settle(XmlNode part) const;

private:
    class Pass;
    const Document& document_;
    const ConstantSource* constant_;
    const KeptWhole& keptWhole_;
    std::unique_ptr<Pass> pass_;
};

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
    /// The family's own passes on an element that stays, after the empty elements below it are gone: renamed
    /// prefixes and the like. With `withContent` false they finish the element alone, whose content comes later.
    /// They leave alone what `leftWhole` tells of.
    void (*finish)(const Document& document, XmlNode element, bool withContent, const ConstantSource& constant,
                   const KeptWhole& kept) = nullptr;
    /// Passes told element by element in the walk that drops the empty elements, so that a part is walked once: each
    /// element that stays, all below it finished. Where the walk leaves the content as it is (`whole`: it starts with
    /// text or its writer kept it whole), the passes walk that themselves.
    void (*finishStaying)(const Document& document, XmlNode element, bool whole,
                          const ConstantSource& constant) = nullptr;
    /// Whether the same walk drops the declarations that repeat those above, rather than a walk of each part once all
    /// above it is open: whether no pass after the walk changes a declaration.
    bool (*settlesStaying)(const Document& document) = nullptr;
    /// For a document finished part by part: whether the rules above, or the family's passes, need the element's
    /// whole content to tell what becomes of it, beyond knowing that some of it stays. Every element for which
    /// `drops` looks at the content must be one.
    bool (*needsWholeContent)(const Document& document, XmlNode element) = nullptr;
    /// Whether they need the siblings that follow the element too.
    bool (*needsLaterSiblings)(const Document& document, XmlNode element) = nullptr;
};

/// The families' parts, each in its own folder, as they registered them.
FamilyRegistry<const FamilyFinishing*>& familyFinishing();

} // namespace kivo
