#include "framework/schema/core/types.h"

namespace kivo::schema {

#define KIVO_MEMBERS(Type, ...)                                                                                        \
    const QStringList& memberNames(Type) {                                                                             \
        static const QStringList names{__VA_ARGS__};                                                                   \
        return names;                                                                                                  \
    }

KIVO_MEMBERS(TjzObjectMode, "omPersistent", "omPersistentLocal", "omTemporary")
KIVO_MEMBERS(TjzObjectStatus, "osCreating", "osNormal", "osEdit", "osNew", "osLoadingState", "osPosting")
KIVO_MEMBERS(TjzObjectType, "otObject", "otObjects")
KIVO_MEMBERS(TjzObjectTypeWork, "otwSystem", "otwApplication", "otwData")
KIVO_MEMBERS(TjzSchemaWorkMode, "wmSystem", "wmProgrammer", "wmApplication")
KIVO_MEMBERS(TjzSchemaState, "ssAfterCreating", "ssDestroy", "ssClosed", "ssConnecting", "ssConnected", "ssLoading",
             "ssLoaded", "ssOpen", "ssSave", "ssAnalizing")
KIVO_MEMBERS(TjzSaveMode, "smOnlyMetadata", "smMetaDataPhisical")
KIVO_MEMBERS(TjzDBMSType, "dbFile", "dbUniversal", "dbOracle", "dbMSSQL", "dbPostgreSQL", "dbMySQL", "dbInterBase",
             "dbAccess", "dbSQLite")
KIVO_MEMBERS(TjzPoviderType, "ptFile", "ptDatabase", "ptAll")
KIVO_MEMBERS(TjzDBObjectStatus, "osdbNotAnalizing", "osdbNormal", "osdbRunTimeDeleted", "osdbRunTimeAdded",
             "osdbNotCreated", "osdbModify", "osdbNotCorrected")
KIVO_MEMBERS(TjzPackageType, "ptSystem", "ptApplication", "ptData")
KIVO_MEMBERS(TjzAppendMode, "oaIntersect", "oaAdding")
KIVO_MEMBERS(TjzObjectsStorageType, "stRoot", "stWithRoot", "stStandart")

#undef KIVO_MEMBERS

} // namespace kivo::schema
