#include "framework/schema/objects/system_tables.h"

#include "framework/core/text.h"

#include <QSet>

namespace kivo::schema {
namespace {

// The list as the dictionary has always kept it. Two places lack their comma ("REXTENDEDPROPERTIESDRSET",
// "REXTENDEDPROPERTIES;RPROCESSINDICATOR"); the names they run together are system tables too, so each is listed
// on its own as well. The subqueries' table is "RDBMSSUBQUERY", the name their collection registers.
constexpr char JZ_SYSTEM_TABLE_NAMES[] =
    "rQuerys,rAspects,rAspectTree,rTables,rDataTypes,rObjects,rIndexes,rFieldMode,rIndexLink,rRelations,rFields,"
    "rMenus,rDynaForms,rRoles,rUsers,rUsers,rUserLink,rRights,rHistControl,rHist_Date,rHist_Decimal,rHist_Float,"
    "rHist_Image,rHist_Integer,rHist_Int64,rHist_Money,rHist_Text,rHist_Varbinary,rHist_Varchar,rHist_FK,"
    "rHist_GeomObj,KLASSNAMES,KLASSFIELDDEFS,KLASSFIELDS,KLASSELEMENTS,KLASSNAMES,rSetNames,rSettings,"
    "rGraphSchemas,ROUTERDATASOURCES,ROUTERGRAPHSCHEMAS,ADRELEMENTS,ADRLINKS,ADRTYPES,ADRSUBTYPES,DOCBOXES,"
    "TEMPQUERY,RMAPCOORDSYS,RWKTCOORTSYS,RGEOMEDIACOORSYS,RCOORDSYSSET,RCOORDSYSTABLE,RCALCULATEDFIELDS,"
    "RDBMSBODIES,RDBMSSUBQUERIES,RSTYLES,RFILTERS,RSTYLEFILTER,REXTENDEDPROPERTIESDRSET,DRFOLDER,DRINDEX,"
    "FR_TEMPLATES,FR_TEMPLATE_STEPS,FR_TEMPLATE_INST,FR_OBJECTS,FR_STEPS,FR_STEP_INSTANCES,Versioncheck,"
    "Versionstore,EVENTMESSAGES,RNOTIFYEVENT,RNOTIFYRECIPIENT,RNOTIFYCONDITION,RNOTIFYDATETRACK,"
    "RNOTIFYDATETRACK_RECORDID,REXTENDEDPROPERTIES;RPROCESSINDICATOR";
constexpr const char* namesWithoutTheirComma[] = {"REXTENDEDPROPERTIES", "DRSET", "RPROCESSINDICATOR", "RDBMSSUBQUERY"};

/// FjzSystemTables: the list, in upper case.
const QSet<QString>& systemTables() {
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const QString& name : StrToList(JZ_SYSTEM_TABLE_NAMES, ",", true))
            set.insert(UCase(name));
        for (const char* name : namesWithoutTheirComma)
            set.insert(name);
        return set;
    }();
    return names;
}

} // namespace

bool isSystemTableName(const QString& baseName) {
    return systemTables().contains(UCase(baseName));
}

} // namespace kivo::schema
