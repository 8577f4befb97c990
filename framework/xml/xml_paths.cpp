#include "framework/xml/xml_paths.h"

#include <cstring>

#include "framework/core/text.h"

namespace kivo {
namespace {

QString localPart(const char* name) {
    const char* colon = std::strchr(name, ':');
    return QString::fromUtf8(colon ? colon + 1 : name);
}

/// The first attribute of the element whose local name is `name`; its full name, or empty.
QString attributeNamed(XmlNode element, const QString& name) {
    if (!element)
        return {};
    for (const pugi::xml_attribute attribute : element.raw().attributes())
        if (localPart(attribute.name()) == name)
            return QString::fromUtf8(attribute.name());
    return {};
}

XmlNode childNamed(XmlNode element, const QString& name) {
    for (XmlNode child = element.firstChild(); child; child = child.nextSibling())
        if (child.localName() == name)
            return child;
    return {};
}

} // namespace

QString XmlPathNode::value() const {
    return isAttribute() ? element.attr(attribute) : element.text();
}

bool gxOXMLIsAttributeName(const QString& name) {
    return name.startsWith('@');
}

QStringList gxOXMLGetXPathStrList(const QString& xpath, bool deleteAttributeNode) {
    QStringList steps;
    for (const QString& step : StrToList(xpath, "/", true, true))
        if (!step.isEmpty() && !(deleteAttributeNode && gxOXMLIsAttributeName(step)))
            steps << step;
    return steps;
}

QStringList gxOXMLGetXPathStrList(const XmlPathNode& node, bool deleteAttributeNode) {
    return gxOXMLGetXPathStrList(gxOXMLGetNodeXPath(node), deleteAttributeNode);
}

bool gxOXMLIsAttributeXpath(const QString& xpath) {
    const QStringList steps = gxOXMLGetXPathStrList(xpath, false);
    return !steps.isEmpty() && gxOXMLIsAttributeName(steps.last());
}

QString gxOXMLGetNodeXPathFromXPath(const QString& xpath) {
    QString path;
    for (const QString& step : gxOXMLGetXPathStrList(xpath, false))
        path += '/' + step;
    return path;
}

QString gxOXMLGetNodeXPath(const XmlPathNode& node) {
    QStringList steps;
    if (node.isAttribute())
        steps.prepend('@' + localPart(node.attribute.toUtf8().constData()));
    for (XmlNode element = node.element; element; element = element.parent())
        steps.prepend(element.localName());
    const QString path = steps.join('/');
    return path.startsWith('/') ? path : '/' + path;
}

XmlPathNode gxOXMLGetNodeByXPath(XmlNode node, const QString& xpath, bool force) {
    if (!node)
        return {};
    const bool absolute = xpath.startsWith('/');
    const QStringList requested = gxOXMLGetXPathStrList(xpath, false);
    const QStringList start = absolute ? gxOXMLGetXPathStrList(XmlPathNode{node, {}}, false) : QStringList{};
    if (requested.isEmpty())
        return {};
    QString wanted = requested.last();
    if (gxOXMLIsAttributeName(wanted))
        wanted.remove(0, 1);

    if (requested.size() == 1 && gxOXMLIsAttributeName(requested.first())) {
        const QString attribute = attributeNamed(node, wanted);
        return attribute.isEmpty() ? XmlPathNode{} : XmlPathNode{node, attribute};
    }
    qsizetype first = 0;
    if (absolute) {
        if (requested.size() < start.size())
            return {};
        if (requested.mid(0, start.size()) != start)
            return {};
        if (requested.size() == start.size())
            return {node, {}};
        first = start.size();
    }

    XmlPathNode current{node, {}};
    for (qsizetype index = first; index < requested.size(); ++index) {
        const QString& step = requested[index];
        if (current.isAttribute())
            continue; // nothing lies below an attribute
        if (gxOXMLIsAttributeName(step)) {
            const QString name = step.mid(1);
            QString attribute = attributeNamed(current.element, name);
            if (attribute.isEmpty() && force) {
                current.element.setAttr(name, {});
                attribute = name;
            }
            if (!attribute.isEmpty())
                current.attribute = attribute;
        } else if (XmlNode child = childNamed(current.element, step)) {
            current.element = child;
        } else if (force) {
            current.element = current.element.addChild(step);
        }
    }

    if (gxOXMLGetNodeXPath(current) == gxOXMLGetNodeXPathFromXPath(xpath))
        return current;
    const QString reached =
        current.isAttribute() ? localPart(current.attribute.toUtf8().constData()) : current.element.localName();
    if (!absolute ? reached == wanted : gxOXMLGetNodeXPath(current) == xpath)
        return current;
    return {};
}

} // namespace kivo
