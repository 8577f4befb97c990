#include "plan/xml/finishing/finishing_passes.h"

#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/document/document.h"
#include "plan/xml/finishing/namespaces.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

namespace kivo {

FamilyRegistry<const FamilyFinishing*>& familyFinishing() {
    static FamilyRegistry<const FamilyFinishing*> registry;
    return registry;
}
namespace {

bool startsWithText(pugi::xml_node element) {
    const pugi::xml_node first = element.first_child();
    return first && first.type() != pugi::node_element && *first.value();
}

bool hasAttributes(pugi::xml_node element) {
    const auto attributes = element.attributes();
    return std::any_of(attributes.begin(), attributes.end(),
                       [](pugi::xml_attribute a) { return !isNamespaceDeclaration(a); });
}

using NameSet = std::unordered_set<std::string>;

void addNames(NameSet& names, std::span<const char* const> list) {
    for (const char* name : list)
        names.insert(LCase(name).toStdString());
}

/// Whether the lists hold the element's name in any case. A Latin name, as nearly every name is, is lowered in place
/// rather than made a QString, since this is asked of every element that stays empty in a large document.
bool isListed(const NameSet& names, const char* name) {
    std::string lowered;
    for (const char* c = name; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte >= 0x80)
            return names.contains(LCase(QString::fromUtf8(name)).toStdString());
        lowered.push_back(static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte));
    }
    return names.contains(lowered);
}

/// Removes the elements that stayed empty, but for those that the schemas require, and turns "$$" into line breaks.
class EmptyNodePass {
public:
    EmptyNodePass(const Document& document, const ConstantSource* constant, const KeptWhole& keptWhole)
        : document_(document), constant_(constant), keptWhole_(keptWhole) {
        for (const FamilyFinishing* family : familyFinishing()) {
            addNames(kept_, family->keptAnywhere);
            addNames(keptEmptied_, family->keptEmptied);
            for (const char* part : family->keptEmptiedWithin)
                keptEmptiedWithin_ << part;
            if (family->owns && family->owns(document)) {
                own_ = family;
                addNames(kept_, family->keptInOwn);
                if (constant)
                    finishStaying_ = family->finishStaying;
                settlesStaying_ = finishStaying_ && family->settlesStaying && family->settlesStaying(document);
            }
        }
    }

    /// A family's own rules look at the names of neighbours and children, which must then be final before any rule
    /// is asked of an element: its children get their prefixes first. Else each element inherits its prefix, and
    /// loses the declarations that repeat those above it, as it is cleaned. Either way this pass spares a large
    /// document further walks.
    bool namesFirst() const { return own_ != nullptr; }

    /// With a family's own rules, the children's prefixes, given before the rules look at them or their neighbours.
    /// The parent's name is final by then.
    void nameChildren(XmlNode parent) const {
        if (namesFirst())
            inheritPrefixOfChildren(parent.raw());
    }

    /// Last to first, so that of several empty namesakes of which one must stay, the first does.
    void cleanChildren(XmlNode parent) const {
        for (XmlNode child = parent.lastChild(); child;) {
            const XmlNode previous = child.previousSibling();
            if (!clean(child))
                child.remove();
            child = previous;
        }
    }

    /// Whether what becomes of the named element is told before its content is whole, as long as some of it stays.
    bool opens(XmlNode element) const {
        if (startsWithText(element.raw()) || leftWhole(element.raw(), keptWhole_))
            return false;
        if (!own_)
            return true;
        const bool wantsContent = own_->needsWholeContent && own_->needsWholeContent(document_, element);
        return !wantsContent &&
               !(own_->drops && (own_->drops(document_, element, false) || own_->drops(document_, element, true)));
    }

    bool waitsForSiblings(XmlNode element) const {
        return own_ && own_->needsLaterSiblings && own_->needsLaterSiblings(document_, element);
    }

    /// Whether the element stays; one that does is finished by the family's passes told element by element.
    bool clean(XmlNode element) const {
        if (isTextAlone(element.raw()))
            return cleanTextAlone(element);
        if (!keeps(element))
            return false;
        if (!finishStaying_)
            return true;
        // The walk leaves alone what starts with text or was kept whole, and what it holds is walked here.
        const bool whole = startsWithText(element.raw()) || leftWhole(element.raw(), keptWhole_);
        finishStaying_(document_, element, whole, *constant_);
        if (settlesStaying_ && whole)
            dropRepeatedDeclarations(element, keptWhole_);
        else if (settlesStaying_)
            dropRepeatedDeclarationsOf(element.raw());
        return true;
    }

    /// Whether the walk has dropped the repeated declarations of what stays, and a part needs no walk for them.
    bool settled() const { return settlesStaying_; }

private:
    /// A text without attributes or other content, which most elements of a large document are.
    static bool isTextAlone(pugi::xml_node element) {
        const pugi::xml_node first = element.first_child();
        return first && first.type() == pugi::node_pcdata && *first.value() && !first.next_sibling() &&
               !element.first_attribute();
    }

    /// What clean() does to a text alone, without the walks of what it holds and of what it declares: it has nothing
    /// below it to name, clean or settle, and declares nothing unless the family's passes renamed it.
    bool cleanTextAlone(XmlNode element) const {
        const pugi::xml_node raw = element.raw();
        if (!namesFirst()) {
            inheritPrefix(raw);
            if (keptWhole_.contains(raw.hash_value()) && !std::strchr(raw.name(), ':'))
                return keptAsItIs(element);
        }
        if (own_ && own_->drops && own_->drops(document_, element, false))
            return false;
        return cleanTextValue(element) && keptAsItIs(element);
    }

    /// The family's passes on a text alone that stays.
    bool keptAsItIs(XmlNode element) const {
        if (finishStaying_) {
            finishStaying_(document_, element, true, *constant_);
            if (settlesStaying_)
                dropRepeatedDeclarationsOf(element.raw());
        }
        return true;
    }

    bool keeps(XmlNode element) const {
        if (!namesFirst()) {
            inheritPrefix(element.raw());
            dropRepeatedDeclarationsOf(element.raw());
            // Its children would inherit a prefix that it has got from above.
            if (keptWhole_.contains(element.raw().hash_value()) && !std::strchr(element.raw().name(), ':'))
                return true;
        }
        nameChildren(element);
        if (own_ && own_->drops && own_->drops(document_, element, false))
            return false;
        if (startsWithText(element.raw()))
            return cleanText(element);
        if (!element.firstChild())
            return hasAttributes(element.raw()) || isRequired(element);
        if (!leftWhole(element.raw(), keptWhole_))
            cleanChildren(element);
        if (element.firstChild() || hasAttributes(element.raw()))
            return !(own_ && own_->drops && own_->drops(document_, element, true));
        if (isListed(keptEmptied_, element.raw().name()))
            return true;
        const QString name = element.name();
        return std::ranges::any_of(keptEmptiedWithin_, [&](const QString& part) { return name.contains(part); });
    }

    bool cleanText(XmlNode element) const {
        if (element.firstChild()) {
            gxPrint(Format("Не удаляем (%s)", element.name()));
            // Nothing below is cleaned, but all of it is named; the children have their prefixes already.
            for (XmlNode child = element.firstChild(); child; child = child.nextSibling()) {
                inheritPrefixes(child, keptWhole_);
                if (!namesFirst())
                    dropRepeatedDeclarations(child);
            }
            return true;
        }
        return cleanTextValue(element);
    }

    /// Whether an element that holds a text alone stays; its line breaks are made.
    bool cleanTextValue(XmlNode element) const {
        const std::string_view text = element.raw().first_child().value();
        if (std::ranges::all_of(text, [](unsigned char c) { return c <= ' '; }))
            return isRequired(element);
        if (text.find("$$") != std::string_view::npos)
            element.setText(element.text().replace("$$", "\r\n"));
        return true;
    }

    bool isRequired(XmlNode element) const {
        const bool listed = isListed(kept_, element.raw().name());
        return own_ && own_->keepsEmpty ? own_->keepsEmpty(document_, element, listed) : listed;
    }

    const Document& document_;
    const ConstantSource* constant_;
    const KeptWhole& keptWhole_;
    const FamilyFinishing* own_ = nullptr;
    decltype(FamilyFinishing::finishStaying) finishStaying_ = nullptr;
    bool settlesStaying_ = false;
    NameSet kept_;
    NameSet keptEmptied_;
    QStringList keptEmptiedWithin_;
};

} // namespace

class PartFinishing::Pass : public EmptyNodePass {
public:
    using EmptyNodePass::EmptyNodePass;
};

PartFinishing::PartFinishing(const Document& document, const ConstantSource* constant, const KeptWhole& keptWhole)
    : document_(document), constant_(constant), keptWhole_(keptWhole),
      pass_(std::make_unique<Pass>(document, constant, keptWhole)) {
    gxPrint("проверка пустых");
}

PartFinishing::~PartFinishing() = default;

std::string PartFinishing::name(XmlNode element, std::string_view parentPrefix) const {
    const pugi::xml_node raw = element.raw();
    if (raw.parent().type() == pugi::node_element) {
        if (pass_->namesFirst())
            givePrefix(raw, parentPrefix);
        else
            inheritPrefix(raw);
    }
    return std::string(prefixOf(raw.name()));
}

bool PartFinishing::opens(XmlNode element) const {
    return pass_->opens(element);
}

bool PartFinishing::waitsForSiblings(XmlNode element) const {
    return pass_->waitsForSiblings(element);
}

void PartFinishing::open(XmlNode element) const {
    if (!pass_->namesFirst())
        return dropRepeatedDeclarationsOf(element.raw());
    for (const FamilyFinishing* family : familyFinishing())
        if (constant_ && family->finish && family->owns && family->owns(document_))
            family->finish(document_, element, false, *constant_, keptWhole_);
    dropRepeatedDeclarationsOf(element.raw());
}

void PartFinishing::finish(XmlNode parent, std::string_view prefix, pugi::xml_node end) const {
    const XmlNode last = end ? XmlNode(end).previousSibling() : parent.lastChild();
    if (!last)
        return;
    const XmlNode first = parent.firstChild();
    if (pass_->namesFirst())
        for (XmlNode child = first;; child = child.nextSibling()) {
            givePrefix(child.raw(), prefix);
            if (child == last)
                break;
        }
    // The family's passes come once the run has lost its empty elements, as they would in the whole document.
    std::vector<XmlNode> kept;
    for (XmlNode child = last; child;) {
        const XmlNode previous = child == first ? XmlNode() : child.previousSibling();
        if (pass_->clean(child))
            kept.push_back(child);
        else
            child.remove();
        child = previous;
    }
    if (!pass_->namesFirst())
        return;
    for (auto child = kept.rbegin(); child != kept.rend(); ++child)
        for (const FamilyFinishing* family : familyFinishing())
            if (constant_ && family->finish && family->owns && family->owns(document_))
                family->finish(document_, *child, true, *constant_, keptWhole_);
}

void PartFinishing::settle(XmlNode part) const {
    if (pass_->namesFirst() && !pass_->settled())
        dropRepeatedDeclarations(part, keptWhole_);
}

namespace {

/// Also gives every element its prefix, which the lists of required elements know it by, and drops the repeated
/// declarations, after a family's own passes where the document has them.
void RemoveEmptyNodes(const Document& document, XmlNode root, const ConstantSource* constant,
                      const KeptWhole& keptWhole) {
    const PartFinishing finishing(document, constant, keptWhole);
    finishing.finish(root, finishing.name(root, {}), {});
    finishing.open(root);
    for (XmlNode child = root.firstChild(); child; child = child.nextSibling())
        finishing.settle(child);
}

} // namespace

void finishDocument(const Document& document, XmlNode root, const ConstantSource& constant,
                    const KeptWhole& keptWhole) {
    RemoveEmptyNodes(document, root, &constant, keptWhole);
}

} // namespace kivo
