// The forestry agency's lists of report rates ("SimpleTable"): only the rows of the report's own kind, each with the
// abbreviation of its unit. A list format is one row of `formats`.

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/description/storage.h"
#include "plan/document/forestry/family.h"
#include "plan/document/lists/value_list.h"

namespace kivo {
namespace {

QHash<QString, QString> unitAbbreviations(const TStorage& description) {
    QHash<QString, QString> units;
    const QString file = resolvePath(description.XSDPath, "../../unitType.xml");
    if (forestryOf(description.profile).reportKind == 0 || !FileExists(file))
        return units;
    const XmlDocument types = XmlDocument::load(file);
    for (XmlNode row : childrenNamed(types.root(), "Row"))
        if (const QString id = UpperCase(row.attr("id")); !units.contains(id))
            units.insert(id, row.attr("abbreviation"));
    return units;
}

void fillFromTable(ValueList& list, XmlNode root, const TStorage& description) {
    const QString kind = QString::number(forestryOf(description.profile).reportKind);
    const auto units = unitAbbreviations(description);
    for (XmlNode row : childrenNamed(root, "row")) {
        if (row.attr("reportRateTypeId") != kind)
            continue;
        QString text = Trim(row.attr("aliasName", row.attr("name")));
        if (const QString unit = units.value(UpperCase(Trim(row.attr("unitTypeId")))); !unit.isEmpty())
            text += " (" + unit + ")";
        const QString parentCode = Trim(row.attr("parentId"));
        if (parentCode.isEmpty())
            list.add(Trim(row.attr("id")), text);
        else if (const ValueList::Item* parent = list.FindItemByCode(parentCode))
            list.add(Trim(row.attr("id")), text, static_cast<int>(parent - list.items().data()));
    }
}

constexpr FamilyListFormat formats[] = {{"SimpleTable", fillFromTable}};

} // namespace

std::span<const FamilyListFormat> forestryListFormats() {
    return formats;
}

} // namespace kivo
