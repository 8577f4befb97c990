#include "plan/forestry/session/session.h"

#include "framework/core/code_name.h"
#include "framework/core/dates.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/xml.h"
#include "plan/document/description/storage.h"

#include <array>

namespace kivo::forest {

ImportSession::ImportSession(const TStorage& description)
    : classifiers_(ClassifierCache::LoadClassifiers(classifierFolder(description))) {}

QString StripNamespacePrefix(const QString& name) {
    const int colon = name.indexOf(':');
    return colon < 0 ? name : name.mid(colon + 1);
}

QDate XMLDateToDate(const QString& text) {
    // By position, as the text comes: what follows the date (a time, a zone) is not looked at.
    return text.size() >= 10 ? readYearFirstDate(text.left(10)) : QDate();
}

Subject GetSubjectByForestry(const QString& schemaFolder, const QString& forestryId) {
    const QString forestries = joinPath(schemaFolder, "ForestDevelopmentProject/forestry.xml");
    const QString subjects = joinPath(schemaFolder, "ForestDevelopmentProject/subject.xml");
    if (!FileExists(forestries) || !FileExists(subjects))
        return {};
    QString subjectId;
    bool found = false;
    {
        const XmlDocument document = XmlDocument::load(forestries);
        for (XmlNode row : childrenNamed(document.root(), "row"))
            if (row.hasAttr("id") && row.hasAttr("subjectId") && EqualText(row.attr("id"), forestryId)) {
                subjectId = row.attr("subjectId");
                found = true;
                break;
            }
    }
    if (!found)
        return {};
    const XmlDocument document = XmlDocument::load(subjects);
    for (XmlNode row = document.root().firstChild(); row; row = row.nextSibling())
        if (EqualText(row.attr("id"), subjectId))
            return {subjectId, row.attr("name")};
    return {};
}

Subject GetSubjectByForestry(const TStorage& description, const QString& forestryId) {
    return GetSubjectByForestry(description.fSchemaPath, forestryId);
}

QString LayerNameByCode(const QString& code) {
    static const std::array<std::pair<const char*, const char*>, 11> tiers = {{
        {"1", "1-й ярус древостоя"},
        {"2", "2-й ярус древостоя"},
        {"3", "3-й ярус древостоя"},
        {"4", "несомкнувшиеся лесные культуры"},
        {"5", "естественное возобновление в лесных культурах"},
        {"6", "несомкнувшиеся культуры под пологом леса"},
        {"7", "несомкнувшиеся культуры, созданные реконструкцией"},
        {"8", "естественные редины"},
        {"9", "единичные деревья"},
        {"10", "сады"},
        {"13", "погибшая часть древостоя"},
    }};
    for (const auto& [tier, name] : tiers)
        if (EqualText(code, tier))
            return QString::fromUtf8(name);
    return {};
}

QString GetSpeciesGroup(const QString& value) {
    if (!CodeName(value).paired())
        return {};
    if (value.startsWith("100"))
        return "Хвойное";
    if (value.startsWith('2'))
        return "Твердолиственное";
    return "Мягколиственное";
}

} // namespace kivo::forest
