#include "plan/xml/finishing/namespaces.h"

#include <cstring>
#include <string>
#include <string_view>

namespace kivo {

std::string_view prefixOf(std::string_view name) {
    return name.substr(0, name.find(':') + 1);
}

namespace {

const char* declaredAbove(pugi::xml_node element, const char* declaration) {
    for (pugi::xml_node above = element.parent(); above; above = above.parent())
        if (const pugi::xml_attribute attribute = above.attribute(declaration))
            return attribute.value();
    return "";
}

/// Visits the element, then those below it but for what is left whole.
template <typename Visit>
void forEachElement(pugi::xml_node element, const Visit& visit, const KeptWhole& kept) {
    visit(element);
    if (leftWhole(element, kept))
        return;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            forEachElement(child, visit, kept);
}

} // namespace

bool leftWhole(pugi::xml_node element, const KeptWhole& kept) {
    // The name is read before the set is searched: most elements of a prefixed document fail there.
    return !kept.empty() && !std::strchr(element.name(), ':') && kept.contains(element.hash_value());
}

bool isNamespaceDeclaration(pugi::xml_attribute attribute) {
    const char* name = attribute.name();
    return name[0] == 'x' && (std::string_view(name) == "xmlns" || prefixOf(name) == "xmlns:");
}

void declareNamespace(XmlNode element, const QString& uri) {
    const QString name = element.name();
    if (!name.contains(':'))
        element.setAttr("xmlns", uri);
    else if (!uri.isEmpty())
        element.setAttr("xmlns:" + name.section(':', 0, 0), uri);
}

namespace {

/// Gives the element `prefix` unless it has one or declares its own namespace. `name` is room that the calls share,
/// so that a large document's many elements are not each given a string of their own to build their names in.
void givePrefix(pugi::xml_node element, std::string_view prefix, std::string& name) {
    const char* own = element.name();
    if (std::strchr(own, ':') || element.attribute("xmlns"))
        return;
    name.assign(prefix).append(own);
    element.set_name(name.c_str());
}

} // namespace

void inheritPrefix(pugi::xml_node element) {
    const std::string_view prefix = prefixOf(element.parent().name());
    if (prefix.empty())
        return;
    std::string name;
    givePrefix(element, prefix, name);
}

void inheritPrefixOfChildren(pugi::xml_node parent) {
    const std::string_view prefix = prefixOf(parent.name());
    if (prefix.empty())
        return;
    std::string name;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            givePrefix(child, prefix, name);
}

void givePrefix(pugi::xml_node element, std::string_view prefix) {
    if (prefix.empty())
        return;
    std::string name;
    givePrefix(element, prefix, name);
}

void inheritPrefixes(XmlNode root, const KeptWhole& kept) {
    forEachElement(root.raw(), inheritPrefix, kept);
}

void dropRepeatedDeclarationsOf(pugi::xml_node element) {
    for (pugi::xml_attribute attribute = element.first_attribute(), next; attribute; attribute = next) {
        next = attribute.next_attribute();
        if (isNamespaceDeclaration(attribute) &&
            std::string_view(attribute.value()) == declaredAbove(element, attribute.name()))
            element.remove_attribute(attribute);
    }
}

void dropRepeatedDeclarations(XmlNode root, const KeptWhole& kept) {
    forEachElement(root.raw(), dropRepeatedDeclarationsOf, kept);
}

void RenameNodeNS(XmlNode element, const QString& name, const QString& uri) {
    std::vector<XmlNode> line;
    for (XmlNode above = element; above; above = above.parent())
        line.insert(line.begin(), above);
    // The children keep the namespace that the old name gave them, wherever that name inherited it from.
    std::string prefix;
    for (const XmlNode& step : line)
        if (const std::string_view own = prefixOf(step.raw().name()); !own.empty() || step.hasAttr("xmlns"))
            prefix = own;
    for (const XmlNode& child : element.children())
        if (!child.name().contains(':') && !child.hasAttr("xmlns"))
            child.rename(QString::fromStdString(prefix) + child.name());

    element.rename(name);
    declareNamespace(element, uri);
}

namespace {

/// Renames prefixes in the names of one element, its attributes and its declarations.
class PrefixRenames {
public:
    explicit PrefixRenames(const std::vector<std::pair<QString, QString>>& renames) {
        for (const auto& [oldPrefix, newPrefix] : renames)
            steps_.push_back({oldPrefix.toStdString() + ':', newPrefix.toStdString() + ':',
                              "xmlns:" + oldPrefix.toUtf8(), "xmlns:" + newPrefix.toUtf8()});
    }

    /// Each pair in turn, as a walk of its own would rename them: the element's names are all that it reads.
    void operator()(pugi::xml_node element) {
        for (const Rename& step : steps_) {
            rename(element, step);
            for (const pugi::xml_attribute attribute : element.attributes())
                rename(attribute, step);
            if (pugi::xml_attribute declaration = element.attribute(step.oldDeclaration)) {
                element.remove_attribute(step.newDeclaration);
                declaration.set_name(step.newDeclaration);
            }
        }
    }

private:
    struct Rename {
        std::string from, to;
        QByteArray oldDeclaration, newDeclaration;
    };

    void rename(auto item, const Rename& step) {
        if (prefixOf(item.name()) == step.from) {
            renamed_.assign(step.to).append(item.name() + step.from.size());
            item.set_name(renamed_.c_str());
        }
    }

    std::vector<Rename> steps_;
    std::string renamed_;
};

} // namespace

void ReplacePrefixes(XmlNode root, const std::vector<std::pair<QString, QString>>& renames, const KeptWhole& kept) {
    PrefixRenames rename(renames);
    forEachElement(
        root.raw(), [&](pugi::xml_node element) { rename(element); }, kept);
}

void ReplacePrefixesOf(XmlNode element, const std::vector<std::pair<QString, QString>>& renames) {
    PrefixRenames rename(renames);
    rename(element.raw());
}

} // namespace kivo
