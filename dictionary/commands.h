#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>

namespace kivo::schema {
class TjzObject;
class TjzSchema;
} // namespace kivo::schema

/// The commands of the dictionary program: each opens schema files, works on them and reports in lines.
namespace kivo {

struct CommandOutput {
    std::function<void(const QString&)> out; ///< what the command was asked for: a listing
    std::function<void(const QString&)> err; ///< messages and errors
};

/// A schema file opened for a command, with what opening it reported.
struct OpenedSchema {
    std::shared_ptr<schema::TjzSchema> schema;
    /// What could not be read: a file with any is neither saved nor written into a database.
    QStringList errors;
    /// The objects that the load's check removed because what they refer to is missing.
    QStringList removed;
};

/// The keeper's consent that a save replaces a file that changed since it was opened.
inline constexpr char forceSwitch[] = "--force";

/// What a file was when it was read: a save compares it with what the file is now.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    QByteArray hash;
    static FileStamp of(const QString& path);
    bool operator==(const FileStamp&) const = default;
};

/// Opens a schema file; raises EgxException when it is not there.
OpenedSchema openSchemaFile(const QString& path);

/// What opening the file at the path reported, for a schema read from it (by this program or a window).
OpenedSchema openedSchema(std::shared_ptr<schema::TjzSchema> schema, const QString& path);

/// Everything `check` refuses in an opened file: what could not be read, what the load removed, what the
/// dictionary's own checks and the database's names refuse. `save`, `merge`, `generate` and `update` write nothing
/// while it is not empty.
QStringList schemaRefusals(const OpenedSchema& opened);

/// An object as the keeper finds it in the file: its class and name, and for a field, an index, a relation or a
/// right the table and field it belongs to or names.
QString describeObject(schema::TjzSchema& schema, const schema::TjzObject& object);

/// `save` of a schema already open, as it is in memory: refused as `save` refuses; OUT, changed since `seen`, is
/// replaced only with `force`. The exit code as a command's; never raises.
int saveSchemaFile(const OpenedSchema& opened, const QString& out, const FileStamp& seen, bool force,
                   const CommandOutput& output);

/// Runs the command that the arguments name; the exit code: 0 done and clean, 1 anything else. Never raises.
int runDictionaryCommand(const QStringList& arguments, const CommandOutput& output);

} // namespace kivo
