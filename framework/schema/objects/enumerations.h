#pragma once

#include "framework/core/field_types.h"

#include <QStringList>

/// The enumerations of the dictionary's objects. Files store a value by its member's name, which is why the names
/// keep their original spelling; the lists give the names in ordinal order.
namespace kivo::schema {

using kivo::TjzFieldDataType;
inline const QStringList fieldDataTypeNames{
    "fdInteger", "fdInt64", "fdDecimal",    "fdMoney",   "fdFloat", "fdDatetime", "fdString", "fdText",
    "fdChar",    "fdImage", "fdSmallImage", "fdGraphic", "fdBit",   "fdGUID",     "fdXML",    "fdDate"};

enum class TjzFieldGeometryType { sgtUnknown, sgtLinear, sgtPlanar, sgtAny, sgtRaster, sgtText, sgtPoint };
inline const QStringList fieldGeometryTypeNames{"sgtUnknown", "sgtLinear", "sgtPlanar", "sgtAny",
                                                "sgtRaster",  "sgtText",   "sgtPoint"};

enum class TjzTableType {
    ttUnknown,
    ttNormal,
    ttOuter,
    ttMapInfo,
    ttMitab,
    ttMapInfoWMS,
    ttExcel,
    ttAccess,
    ttMapInfoRaster
};
inline const QStringList tableTypeNames{"ttUnknown",    "ttNormal", "ttOuter",  "ttMapInfo",      "ttMitab",
                                        "ttMapInfoWMS", "ttExcel",  "ttAccess", "ttMapInfoRaster"};

enum class TjzRepresentation {
    rpDefault,
    rpText,
    rpLabel,
    rpMemo,
    rpComboBox,
    rpCheckBox,
    rpRadioGroup,
    rpMasterForm,
    rpClassificator,
    rpClassificatorComboBox,
    rpAddress,
    rpUchastokTextKN,
    rpKvartalTextKN,
    rpKvartalMasterKN,
    rpArea,
    rpUserName,
    rpGUID,
    rpMasterFormEx,
    rpClassificatorLabel,
};
inline const QStringList representationNames{"rpDefault",
                                             "rpText",
                                             "rpLabel",
                                             "rpMemo",
                                             "rpComboBox",
                                             "rpCheckBox",
                                             "rpRadioGroup",
                                             "rpMasterForm",
                                             "rpClassificator",
                                             "rpClassificatorComboBox",
                                             "rpAddress",
                                             "rpUchastokTextKN",
                                             "rpKvartalTextKN",
                                             "rpKvartalMasterKN",
                                             "rpArea",
                                             "rpUserName",
                                             "rpGUID",
                                             "rpMasterFormEx",
                                             "rpClassificatorLabel"};

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
inline const QStringList alignmentNames{"taLeftJustify", "taRightJustify", "taCenter"};

enum class TjzIndexType { itPrimary, itIndex, itConstraint, itSpatial };
inline const QStringList indexTypeNames{"itPrimary", "itIndex", "itConstraint", "itSpatial"};

enum class TjzSortOrder { soAsc, soDesc };
inline const QStringList sortOrderNames{"soAsc", "soDesc"};

enum class TjzRelationType { rtPhysical, rtVisual, rtFunctional, rtGraphical };
inline const QStringList relationTypeNames{"rtPhysical", "rtVisual", "rtFunctional", "rtGraphical"};

enum class TjzActionType { atQuery, atForm, atInternal, atNone, atModule };
inline const QStringList actionTypeNames{"atQuery", "atForm", "atInternal", "atNone", "atModule"};

enum class TjzRelationRole { drRestrict, drCascade, drSetNull, drSetDefault };
inline const QStringList relationRoleNames{"drRestrict", "drCascade", "drSetNull", "drSetDefault"};

enum class TjzRightType {
    rtGrantSelect,
    rtGrantInsert,
    rtGrantUpdate,
    rtGrantDelete,
    rtFunctionEnabled,
    rtGrantExecuteSP,
    rtPluginEnabled,
    rtGrantGroupDelete,
    rtGrantGroupUpdate,
    rtGrantInsertAttachFile,
    rtGrantDeleteAttachFile,
};
inline const QStringList rightTypeNames{"rtGrantSelect",           "rtGrantInsert",          "rtGrantUpdate",
                                        "rtGrantDelete",           "rtFunctionEnabled",      "rtGrantExecuteSP",
                                        "rtPluginEnabled",         "rtGrantGroupDelete",     "rtGrantGroupUpdate",
                                        "rtGrantInsertAttachFile", "rtGrantDeleteAttachFile"};

enum class TjzRightObjectType { rotTable, rotField, rotInternalFunction };
inline const QStringList rightObjectTypeNames{"rotTable", "rotField", "rotInternalFunction"};

enum class TAUTHENTICATION_Type { atUnknown, atDatabase, atOs, atNetwork, atProxy };
inline const QStringList authenticationTypeNames{"atUnknown", "atDatabase", "atOs", "atNetwork", "atProxy"};

enum class TjzOuterConnectionType { ocAdo, ocGeomedia, ocMapInfo };
inline const QStringList outerConnectionTypeNames{"ocAdo", "ocGeomedia", "ocMapInfo"};

enum class TjzSettingType {
    stConfiguration,
    stGlobal,
    stUser,
    stClient,
    stRunTime,
    stProviderParametr,
    stWebParametr,
};
inline const QStringList settingTypeNames{"stConfiguration", "stGlobal",           "stUser",       "stClient",
                                          "stRunTime",       "stProviderParametr", "stWebParametr"};

enum class TjzDBMSObjectType { dtQuery, dtSubQuery, dtView, dtProcedure, dtFunction, dtTrigger, dbPackage };
inline const QStringList dbmsObjectTypeNames{"dtQuery",    "dtSubQuery", "dtView",   "dtProcedure",
                                             "dtFunction", "dtTrigger",  "dbPackage"};

enum class TjzDBMSObjectBasementType { btTable };
inline const QStringList dbmsBasementTypeNames{"btTable"};

enum class TjzDBMSResultType {
    rtNone,
    rtInteger,
    rtFloat,
    rtString,
    rtBoolean,
    rtDate,
    rtDateTime,
    rtCollectionInteger,
    rtCollectionFloat,
    rtCollectionString,
};
inline const QStringList dbmsResultTypeNames{
    "rtNone",     "rtInteger",           "rtFloat",           "rtString",          "rtBoolean", "rtDate",
    "rtDateTime", "rtCollectionInteger", "rtCollectionFloat", "rtCollectionString"};

/// The database systems, as a body of a DBMS object names its own.
inline const QStringList dbmsTypeNames{"dbFile",  "dbUniversal", "dbOracle", "dbMSSQL", "dbPostgreSQL",
                                       "dbMySQL", "dbInterBase", "dbAccess", "dbSQLite"};

enum class TjzCalculatedFieldType { cfDBMSSubQuery };
inline const QStringList calculatedFieldTypeNames{"cfDBMSSubQuery"};
enum class TjzFilterType { stBlobDXFilter, stText };
inline const QStringList filterTypeNames{"stBlobDXFilter", "stText"};
enum class TjzFilterMode { fmTable, fmView };
inline const QStringList filterModeNames{"fmTable", "fmView"};
enum class TjzStyleType { stBlobDXStyle };
inline const QStringList styleTypeNames{"stBlobDXStyle"};

} // namespace kivo::schema
