#pragma once

#include "framework/core/xml.h"

#include <QStringList>

/// Paths of the form "/Doc/Part/@id": element names separated by "/", an attribute as a last step after "@", a
/// leading "/" for a path from the root. No predicates, wildcards or axes.
namespace kivo {

/// What a path names: an element, or one attribute of it.
struct XmlPathNode {
    XmlNode element;
    QString attribute; ///< empty for the element itself

    explicit operator bool() const { return bool(element); }
    bool isAttribute() const { return !attribute.isEmpty(); }
    /// The attribute's value, or the element's text.
    QString value() const;
    bool operator==(const XmlPathNode&) const = default;
};

bool gxOXMLIsAttributeName(const QString& name);
/// The steps of a path, trimmed, without empty ones; without attribute steps when `deleteAttributeNode` is set.
QStringList gxOXMLGetXPathStrList(const QString& xpath, bool deleteAttributeNode);
QStringList gxOXMLGetXPathStrList(const XmlPathNode& node, bool deleteAttributeNode);
/// Whether the last step is an attribute step.
bool gxOXMLIsAttributeXpath(const QString& xpath);
/// "/" and a step for every step: "a//b/ @c" becomes "/a/b/@c", an empty path an empty text.
QString gxOXMLGetNodeXPathFromXPath(const QString& xpath);
/// The absolute path of local names, "/a/b/@id" for an attribute; "/" for no node.
QString gxOXMLGetNodeXPath(const XmlPathNode& node);
/// The node that a path names from `node`, optionally creating the steps that are missing. A step that is not found
/// without `force` is skipped, and the next one looked for in the same place.
XmlPathNode gxOXMLGetNodeByXPath(XmlNode node, const QString& xpath, bool force);

} // namespace kivo
