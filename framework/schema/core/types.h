#pragma once

#include <QStringList>

#include <cstdint>

/// The enumerations of the dictionary. Their members' names are the texts that schema files store, so they keep
/// their spelling, misspellings included; each type is scoped because several share member names.
namespace kivo::schema {

enum class TjzObjectMode : std::uint8_t { omPersistent, omPersistentLocal, omTemporary };
enum class TjzObjectStatus : std::uint8_t { osCreating, osNormal, osEdit, osNew, osLoadingState, osPosting };
enum class TjzObjectType : std::uint8_t { otObject, otObjects };
enum class TjzObjectTypeWork : std::uint8_t { otwSystem, otwApplication, otwData };
enum class TjzSchemaWorkMode : std::uint8_t { wmSystem, wmProgrammer, wmApplication };
enum class TjzSchemaState : std::uint8_t {
    ssAfterCreating,
    ssDestroy,
    ssClosed,
    ssConnecting,
    ssConnected,
    ssLoading,
    ssLoaded,
    ssOpen,
    ssSave,
    ssAnalizing
};
enum class TjzSaveMode : std::uint8_t { smOnlyMetadata, smMetaDataPhisical };
enum class TjzDBMSType : std::uint8_t {
    dbFile,
    dbUniversal,
    dbOracle,
    dbMSSQL,
    dbPostgreSQL,
    dbMySQL,
    dbInterBase,
    dbAccess,
    /// Appended after the others, whose ordinals are stored: the embedded database of the SQL provider.
    dbSQLite
};
enum class TjzPoviderType : std::uint8_t { ptFile, ptDatabase, ptAll };
enum class TjzDBProviderWorkMode : std::uint8_t { wmOnlySQL, wmRealMode };
enum class TjzDBObjectStatus : std::uint8_t {
    osdbNotAnalizing,
    osdbNormal,
    osdbRunTimeDeleted,
    osdbRunTimeAdded,
    osdbNotCreated,
    osdbModify,
    osdbNotCorrected
};
enum class TjzPackageType : std::uint8_t { ptSystem, ptApplication, ptData };
enum class TjzAppendMode : std::uint8_t { oaIntersect, oaAdding };
enum class TjzObjectsStorageType : std::uint8_t { stRoot, stWithRoot, stStandart };
enum class TjzDebugElementType : std::uint8_t { detNote, detHint, detWarning, detError };
enum class TjzDBFieldElementType : std::uint8_t {
    dbtInteger,
    dbtFloat,
    dbtString,
    dbtLogical,
    dbtGUID,
    dbtObject,
    dbtVariant,
    dbtDateTime,
    dbtKey
};
enum class TjzBlobPropertyState : std::uint8_t { bpsNormal, bpsEdit, bpsLoading };
enum class TjzCheckObjectResult : std::uint8_t { crDelete, crModyfited };
enum class TjzEvents : std::uint8_t {
    ejzBeforeDestroy,
    ejzAfterCreate,
    ejzAfterEdit,
    ejzBeforeEdit,
    ejzBeforePost,
    ejzAfterPost,
    ejzBeforeDelete
};
enum class TjzProcessPrintType : std::uint8_t { ptNone, ptSetMax, ptSetPos, ptSetNext, ptSetClose };

/// The member names of an enumeration in declaration order, for published properties and files.
const QStringList& memberNames(TjzObjectMode);
const QStringList& memberNames(TjzObjectStatus);
const QStringList& memberNames(TjzObjectType);
const QStringList& memberNames(TjzObjectTypeWork);
const QStringList& memberNames(TjzSchemaWorkMode);
const QStringList& memberNames(TjzSchemaState);
const QStringList& memberNames(TjzSaveMode);
const QStringList& memberNames(TjzDBMSType);
const QStringList& memberNames(TjzPoviderType);
const QStringList& memberNames(TjzDBObjectStatus);
const QStringList& memberNames(TjzPackageType);
const QStringList& memberNames(TjzAppendMode);
const QStringList& memberNames(TjzObjectsStorageType);

/// The member's name, as files store it.
template <typename Enumeration>
QString memberName(Enumeration value) {
    return memberNames(value).value(static_cast<int>(value));
}

} // namespace kivo::schema
