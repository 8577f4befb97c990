#include "plan/xml/finishing/namespaces.h"

#include <string>
#include <string_view>

namespace kivo {
namespace {

/// With its colon; empty for a name without one.
std::string_view prefixOf(std::string_view name) {
    return name.substr(0, name.find(':') + 1);
}

const char* declaredAbove(pugi::xml_node element, const char* declaration) {
    for (pugi::xml_node above = element.parent(); above; above = above.parent())
        if (const pugi::xml_attribute attribute = above.attribute(declaration))
            return attribute.value();
    return "";
}

template <typename Visit>
void forEachElement(pugi::xml_node element, const Visit& visit) {
    visit(element);
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            forEachElement(child, visit);
}

} // namespace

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

void inheritPrefix(pugi::xml_node element) {
    const std::string_view prefix = prefixOf(element.parent().name());
    if (!prefix.empty() && prefixOf(element.name()).empty() && !element.attribute("xmlns"))
        element.set_name((std::string(prefix) + element.name()).c_str());
}

void inheritPrefixes(XmlNode root) {
    forEachElement(root.raw(), inheritPrefix);
}

void dropRepeatedDeclarationsOf(pugi::xml_node element) {
    for (pugi::xml_attribute attribute = element.first_attribute(), next; attribute; attribute = next) {
        next = attribute.next_attribute();
        if (isNamespaceDeclaration(attribute) &&
            std::string_view(attribute.value()) == declaredAbove(element, attribute.name()))
            element.remove_attribute(attribute);
    }
}

void dropRepeatedDeclarations(XmlNode root) {
    forEachElement(root.raw(), dropRepeatedDeclarationsOf);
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

void ReplacePrefixes(XmlNode root, const QString& oldPrefix, const QString& newPrefix) {
    const std::string from = oldPrefix.toStdString() + ':', to = newPrefix.toStdString() + ':';
    const QByteArray oldDeclaration = "xmlns:" + oldPrefix.toUtf8(), newDeclaration = "xmlns:" + newPrefix.toUtf8();
    const auto rename = [&](auto item) {
        if (prefixOf(item.name()) == from)
            item.set_name((to + (item.name() + from.size())).c_str());
    };
    forEachElement(root.raw(), [&](pugi::xml_node element) {
        rename(element);
        for (const pugi::xml_attribute attribute : element.attributes())
            rename(attribute);
        if (pugi::xml_attribute declaration = element.attribute(oldDeclaration)) {
            element.remove_attribute(newDeclaration);
            declaration.set_name(newDeclaration);
        }
    });
}

} // namespace kivo
