#include "plan/document/lookup.h"

#include "framework/core/dates.h"
#include "framework/core/text.h"
#include "plan/document/document.h"

namespace kivo {
namespace {

template <typename Test>
XmlNode findDescendant(XmlNode root, Test test) {
    return XmlNode(
        root.raw().find_node([&](pugi::xml_node node) { return node.type() == pugi::node_element && test(node); }));
}

/// Folding the bytes of UTF-8 folds the Latin letters only.
bool sameText(const char* a, const char* b) {
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    for (; *a && fold(*a) == fold(*b); ++a)
        ++b;
    return *a == *b;
}

XmlNode findByAttribute(XmlNode root, const char* name, const QString& value) {
    const QByteArray wanted = value.toUtf8();
    return findDescendant(root, [&](pugi::xml_node node) {
        const pugi::xml_attribute attribute = node.attribute(name);
        return attribute && sameText(attribute.value(), wanted.constData());
    });
}

template <typename Test>
const TGridRecord* findColumn(const TComplexControl* section, Test test) {
    if (section && section->XSDgr)
        for (const TGridRecord& column : section->XSDgr->columns())
            if (test(column.XSDPath))
                return &column;
    return nullptr;
}

const TGridRecord* columnContaining(const TComplexControl* section, const QString& part) {
    return findColumn(section, [&](const QString& path) { return containsText(path, part); });
}

int indexOf(const TGridRecord* column) {
    return column ? column->index : -1;
}

} // namespace

XmlNode FindNodeByName(XmlNode root, const QString& name) {
    const QByteArray wanted = name.toUtf8();
    return findDescendant(root, [&](pugi::xml_node node) { return sameText(node.name(), wanted.constData()); });
}

XmlNode FindNodeByXPath(XmlNode root, const QString& path) {
    return findByAttribute(root, "XPath", path);
}

QString GetCaseValue(const Document& document, const QString& path) {
    return EqualText(path, "#CurDate") ? DateToStr(QDate::currentDate()) : document.GetValueByXSDPath(path, true);
}

bool caseHolds(const Document& document, XmlNode node) {
    return EqualText(Trim(GetCaseValue(document, node.attr("Case"))), Trim(node.attr("Value")));
}

DocumentSchemas chosenSchemas(const Document& document) {
    const XmlNode description = document.description().Xde;
    const auto named = [&](const char* name) { return Trim(FindNodeWithAttribute(description, name).attr(name)); };
    for (const XmlNode& item : FindNodeByName(description, "PrimaryXSDFiles").children())
        if (EqualText(item.name(), "Item") && item.hasAttr("Case") && item.hasAttr("Value") &&
            !isBlank(item.attr("File")) && caseHolds(document, item))
            return {Trim(item.attr("File")), named("SecondXSDFile")};
    return {named("PrimaryXSDFile"), named("SecondXSDFile")};
}

XmlNode ContourAccessColumns(XmlNode description) {
    return FindNodeByName(description, "ContourAccess");
}

XmlNode FindNodeByXSDPath(XmlNode root, const QString& path) {
    return findByAttribute(root, "XSDPath", path);
}

XmlNode FindNodeWithAttribute(XmlNode root, const QString& attribute) {
    const XmlName name(attribute);
    if (root.hasAttr(name))
        return root;
    return findDescendant(root, [&](pugi::xml_node node) { return !node.attribute(name.utf8()).empty(); });
}

XmlNode GetNodeByPath(XmlNode root, const QString& path) {
    const QString step = '/' + root.name();
    if (path == step)
        return root;
    if (path.startsWith(step + '/'))
        for (XmlNode child : root.children())
            if (const XmlNode found = GetNodeByPath(child, path.mid(step.size())))
                return found;
    return {};
}

QString GetRequiredAttr(XmlNode element) {
    return element.attr("required", "false");
}

bool IsNodeRequired(XmlNode element) {
    return EqualText(GetRequiredAttr(element), "true");
}

QString LastXPathPart(const QString& path) {
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? QString() : path.mid(slash);
}

int GridColumnIndexByPathPart(const Document& document, const QString& sectionPath, const QString& part) {
    return indexOf(columnContaining(document.ControlByXSDPath(sectionPath), part));
}

int GridColumnIndexByPathPart(const TComplexControl& section, const QString& part) {
    return indexOf(columnContaining(&section, part));
}

int LastPartString(const Document& document, const QString& sectionPath, const QString& ending) {
    return indexOf(findColumn(document.ControlByXSDPath(sectionPath),
                              [&](const QString& path) { return EqualText(path.right(ending.size()), ending); }));
}

} // namespace kivo
