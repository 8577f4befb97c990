#include "plan/document/lists/value_list.h"

#include "framework/core/code_name.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/description/keywords.h"
#include "plan/document/description/storage.h"
#include "plan/document/lookup.h"

#include <array>

namespace kivo {

FamilyRegistry<std::span<const FamilyListFormat>>& familyListFormats() {
    static FamilyRegistry<std::span<const FamilyListFormat>> registry;
    return registry;
}
namespace {

std::vector<ValueList::Item> enumerationOf(XmlNode root) {
    std::vector<ValueList::Item> items;
    for (XmlNode value : GetNodeByPath(root, "/xs:schema/xs:simpleType/xs:restriction").children("xs:enumeration"))
        if (const XmlNode text = value.child("xs:annotation").child("xs:documentation"))
            items.push_back({value.attr("value"), Trim(text.text())});
    return items;
}

void fillFromEnumeration(ValueList& list, XmlNode root, XmlNode element) {
    constexpr int maxLevel = 8;
    const QString filter = element.attr("Filter");
    const QString additional = element.attr("AdditionalFilter");
    const TTestDict levels(element);
    std::array<int, maxLevel + 1> lastOfLevel;
    lastOfLevel.fill(-1);
    for (const ValueList::Item& item : enumerationOf(root)) {
        const bool selected =
            item.Code.startsWith(filter) || (!additional.isEmpty() && item.Code.startsWith(additional));
        if (!selected || item.Code.isEmpty() || item.Value.isEmpty())
            continue;
        // A code whose level has no parent yet hangs on the nearest one above, so that it can still be chosen.
        const int level = std::clamp(levels.GetLevel(item.Code), 1, maxLevel);
        int parent = -1;
        for (int above = level - 1; above > 0 && parent < 0; --above)
            parent = lastOfLevel[above];
        lastOfLevel[level] = list.add(item.Code, item.Value, parent);
        std::fill(lastOfLevel.begin() + level + 1, lastOfLevel.end(), -1);
    }
}

void fillFromTree(ValueList& list, XmlNode element, int parent) {
    for (XmlNode item : element.children("Item"))
        fillFromTree(list, item, list.add(item.attr("Code"), item.attr("Value"), parent));
}

} // namespace

const ValueList::Item* ValueList::FindItemByCode(const QString& code) const {
    const int position = byCode_.value(UpperCase(code), -1);
    return position < 0 ? nullptr : &items_[position];
}

int ValueList::add(const QString& code, const QString& value, int parent) {
    const int position = static_cast<int>(items_.size());
    items_.push_back({code, value, parent});
    if (const QString key = UpperCase(code); !byCode_.contains(key))
        byCode_.insert(key, position);
    return position;
}

TTestDict::TTestDict(XmlNode element) {
    const auto digits = [](XmlNode owner, const QString& groups) {
        if (!std::ranges::all_of(groups, [](QChar c) { return c >= '0' && c <= '9'; }))
            failAt(owner, Format("Атрибут \"Template\" должен состоять из цифр, а не \"%s\".", groups));
        return groups;
    };
    if (!element.firstChild()) {
        fTemplate = digits(element, element.attr("Template"));
    } else if (const auto templates = childrenNamed(element, "Template"); !templates.empty()) {
        byCases_ = true;
        for (XmlNode rule : childrenNamed(templates.front(), "Case"))
            fConditions.push_back(
                {Trim(requiredKeyword(rule, "Value")), digits(rule, Trim(requiredKeyword(rule, "Template")))});
    }
}

int TTestDict::GetLevel(const QString& code) const {
    if (!byCases_)
        return TemplateLevel(code, fTemplate);
    for (const TDictRecord& rule : fConditions)
        if (!rule.value.isEmpty() && code.startsWith(rule.value))
            return TemplateLevel(code, rule.condition) - 1;
    return 1;
}

int TTestDict::TemplateLevel(const QString& code, const QString& groups) {
    QString rest = code;
    for (int level = groups.size(); level > 0; --level) {
        const int width = groups[level - 1].digitValue();
        if (rest.right(width) != QString(width, '0'))
            return level;
        rest.chop(width);
    }
    return 1;
}

QString findClassifierFile(const QString& fileName) {
    if (FileExists(fileName))
        return fileName;
    const QString schema = ChangeFileExt(fileName, ".xsd");
    return fileName.endsWith(".xml") && FileExists(schema) ? schema : QString();
}

std::vector<ValueList::Item> readEnumeration(const QString& fileName) {
    return enumerationOf(XmlDocument::load(fileName).root());
}

std::shared_ptr<const ValueList> FillXDoc(const QString& fileName, XmlNode element, const TStorage& description) {
    auto list = std::make_shared<ValueList>();
    const XmlDocument file = XmlDocument::load(fileName);
    const FamilyListFormat* format = nullptr;
    for (const std::span<const FamilyListFormat> formats : familyListFormats())
        for (const FamilyListFormat& each : formats)
            if (!format && EqualText(file.root().name(), QString(each.root)))
                format = &each;
    if (format)
        format->fill(*list, file.root(), description);
    else if (file.root().child("Item"))
        fillFromTree(*list, file.root(), -1);
    else
        fillFromEnumeration(*list, file.root(), element);
    if (element.hasAttr("LoadTime")) {
        list->LoadTime = "ltDynamic";
        list->XSDPath = element.attr("XPath");
        list->FilterPath = element.attr("FilterPath");
    }
    return list;
}

QString classifierCode(const QString& value) {
    return CodeName(value).code();
}

QString classifierName(const QString& value) {
    return CodeName(value).name();
}

} // namespace kivo
