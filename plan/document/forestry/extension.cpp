#include "plan/document/forestry/extension.h"

#include "framework/core/text.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/forestry/family.h"

namespace kivo {
namespace {

/// The control of the forest user's type: a project and a plot design have one user or a list of them.
const TComplexControl* forestUserType(const Document& document) {
    const ForestryProfile& kind = forestryOf(document.kind());
    if (kind.developmentProject)
        return document.ControlByXSDPath("/forestDevelopmentProject/forestUserType");
    return kind.plotDesign ? document.ControlByXSDPath("/forestPlotDesignDocumentation/forestUserType") : nullptr;
}

} // namespace

std::unique_ptr<DocumentExtension> makeForestryExtension(const KindProfile& kind) {
    return forestryProfile(kind) ? std::make_unique<ForestExtension>() : nullptr;
}

ForestExtension* forestPart(Document& document) {
    return dynamic_cast<ForestExtension*>(document.extension());
}

const ForestExtension* forestPart(const Document& document) {
    return dynamic_cast<const ForestExtension*>(document.extension());
}

void ForestExtension::built(Document& document) {
    if (!forestryOf(document.kind()).developmentProject)
        return;
    // A project's term of use is one row: unlimited or not, then years, months and days.
    TComplexControl* period = document.ControlByXSDPath("/forestDevelopmentProject/general/usePeriod");
    if (period && period->XSDgr && EqualText(period->XSDPattern, "special:oneRecord"))
        period->table()->setRows({{false, "0", "0", "0"}});
    // A project has no graphics of its own.
    document.setPageVisible(document.pageIndex("Графика"), false);
}

bool protectiveForests(const QString& specialPurpose) {
    // As the writers tell the three purposes, whatever the case of the first letter.
    return specialPurpose.contains(QString("ащит"));
}

bool filedInVersion(const TGridRecord& column, const QString& version) {
    if (column.xnode.hasAttr("Unfiled"))
        return false;
    const QString first = column.xnode.attr("MinVersion"), last = column.xnode.attr("MaxVersion");
    return version.isEmpty() || (version >= first && (last.isEmpty() || version <= last));
}

void ForestExtension::applyLayoutRules(Document& document) {
    SetForestUserGroups(document);
    SetVersionColumns(document);
}

void ForestExtension::edited(Document& document, const Change& change) {
    if (change.control && change.control == forestUserType(document))
        SetForestUserGroups(document);
}

void ForestExtension::SetVersionColumns(Document& document) {
    const QString version = document.GetVersion();
    for (TComplexControl* control : document.controls()) {
        if (!control->XSDgr)
            continue;
        const std::vector<TGridRecord>& columns = control->XSDgr->columns();
        for (int position = 0; position < static_cast<int>(columns.size()); ++position)
            if (columns[position].xnode.hasAttr("MinVersion") || columns[position].xnode.hasAttr("MaxVersion"))
                control->XSDgr->setColumnReadOnly(position, columns[position].xnode.hasAttr("Readonly") ||
                                                                !filedInVersion(columns[position], version));
    }
}

void ForestExtension::SetForestUserGroups(Document& document) {
    const TComplexControl* userType = forestUserType(document);
    if (!userType)
        return;
    const bool single = EqualText(userType->text(), QString("Лесопользователь"));
    for (const auto& [title, enabled] : {std::pair{"Лесопользователь", single},
                                         {"Представитель лесопользователя", single},
                                         {"Адресная информация", single},
                                         {"Перечень лесопользователей", !single}})
        if (TGroupControl* group = document.GroupByCaption(title))
            group->setEnabled(enabled);
}

} // namespace kivo
