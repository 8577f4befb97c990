#pragma once

#include "framework/database/dataset.h"

namespace kivo::schema {
class TjzSchema;
class TjzTable;
class TjzUser;
class TjzObject;
} // namespace kivo::schema

/// Fields of a data set made to look and behave as the dictionary says: captions, formats, widths, alignment,
/// required flags, ranges, and read-only by the current user's rights.
namespace kivo::db {

class Connection;
struct ConnectionSettings;

/// The dictionary's user who is logged in: on PostgreSQL the server's `current_user`, on SQLite the connection's
/// `User_Name`; null when the dictionary has no such user.
const schema::TjzUser* connectionUser(const schema::TjzSchema& schema, Connection& connection,
                                      const ConnectionSettings& settings);

/// The state a data set's fields are prepared for.
enum class DataMode { Browse, Insert, Other };

enum class TjzApplyPropertyOption : std::uint8_t { aoAddTableTitle, aoNotSetRequired };

struct ApplyOptions {
    /// Appends the table's title to the caption: the data set joins several tables.
    bool addTableTitle = false;
    /// Leaves `required` as the data set had it.
    bool notSetRequired = false;
};

class SchemaDataManager {
public:
    /// `currentUser` is the user of the connection; without one every right check fails and fields are read-only.
    SchemaDataManager(const schema::TjzSchema& schema, const schema::TjzUser* currentUser)
        : schema_(schema), user_(currentUser) {}

    /// Prepares every field of the data set from `table`'s fields; a name "TABLE#FIELD" is taken from that table.
    void ApplyProperties(DataSet& dataSet, const schema::TjzTable* table, DataMode mode) const;
    void ApplyProperties(DataSet& dataSet, const QString& tableBaseName, DataMode mode) const;
    void ApplyProperty(DataField& field, const schema::TjzField& schemaField, DataMode mode,
                       ApplyOptions options) const;
    /// The schema field of a data set's column, or null.
    const schema::TjzField* GetSchemaField(const DataField& field, const schema::TjzTable* table) const;
    const schema::TjzField* InternalGetSchemaField(const DataField& field, const schema::TjzTable* table) const {
        return GetSchemaField(field, table);
    }
    /// Every column of a table's data set prepared in the mode Browse, without options.
    void InternalApplyProperties(DataSet& dataSet, const schema::TjzObject* object) const;
    /// The enabled extended properties "Field.<property>" of the schema field set on the column: DisplayLabel,
    /// DisplayWidth, DisplayFormat, EditFormat, EditMask, ReadOnly, Required, Visible, Alignment. A value that does
    /// not fit is traced and skipped.
    void ProcessExtendedRTTI(DataField& field, const schema::TjzField& schemaField) const;
    /// Whether the current user may read the field: a right to select it or its table. A column the user may not
    /// read is not fetched (the server refuses it; SQLite keeps no grants).
    bool MayRead(const schema::TjzField& field) const;
    /// Whether the user logged in to the field's schema may read it; without a dictionary's user (a program, or the
    /// database's owner) every field is read and the server decides.
    static bool CurrentUserMayRead(const schema::TjzField& field);
    /// The schema's own text hook for a column, or none.
    QString FieldGetText(const DataField& field, const QVariant& value) const;

private:
    bool checkRight(schema::TjzRightType right, const schema::TjzObject& object, bool tableFromFields) const;

    const schema::TjzSchema& schema_;
    const schema::TjzUser* user_;
};

} // namespace kivo::db
