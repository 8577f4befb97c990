#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>

/// Reading, and writing that cannot destroy the old file. Failures raise EgxCommonException naming the file.
/// Paths are taken in either slash and any letter case.
namespace kivo {

enum class TextEncoding {
    Utf8, ///< without a byte-order mark
    Ansi, ///< CP1251
};

bool FileExists(const QString& path);
bool DirectoryExists(const QString& path);
/// 0 when there is no such file.
qint64 GetFileSize(const QString& path);
void ForceDirectories(const QString& folder);
/// True when the file is not there afterwards.
bool removeFile(const QString& path);

QByteArray readFile(const QString& path);
/// The same into memory that `room` gives for the file's size, without a copy; returns the bytes read, fewer only when
/// the file shrank meanwhile.
qint64 readFileInto(const QString& path, const std::function<char*(qint64 size)>& room);
/// The text in the encoding that decodeText finds.
QString readText(const QString& path);
QStringList readLines(const QString& path);

/// Replaces the file by write-then-rename. The folder must exist.
void writeFile(const QString& path, const QByteArray& content);
/// Every line is followed by CR LF.
void writeLines(const QString& path, const QStringList& lines, TextEncoding encoding);
void copyFile(const QString& source, const QString& target);

/// A new file that takes the place of `target` on commit and vanishes otherwise.
/// For content that is streamed, written by a library, or checked before it may replace the old file.
class PendingFile {
public:
    explicit PendingFile(const QString& target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    /// The empty file to fill, beside the target.
    const QString& path() const { return path_; }
    const QString& target() const { return target_; }
    /// Appends; unbuffered, so pass large pieces.
    void write(const QByteArray& bytes);
    /// Starts putting what was written since the last call on the disk and returns at once, so that a long file's
    /// sync() or commit() waits for its last pieces alone.
    void startSync();
    /// Puts what is written on the disk, which commit() does too: done ahead, on another thread, the commit is quick.
    void sync();
    void commit();

private:
    void forget();

    QString target_;
    QString path_;
    QString registered_; ///< the path as the cleanup of leftovers compares it
    qint64 written_ = 0;
    qint64 syncStarted_ = 0; ///< how much of it startSync() has sent to the disk
};

/// Removes the temporary files that saves into the folder left when they were killed or the power went; a file that
/// a save still writes, in this process or another, stays. Each save does it, and the opening of a document.
void removeLeftoverFiles(const QString& folder);

/// Full paths of the files whose names end with `suffix` in any letter case, sorted. Survives link loops.
QStringList listFiles(const QString& folder, const QString& suffix = {}, bool recursive = false);

/// Renames a damaged file to the first free "<name>.bad", "<name>.bad2", ... and returns that; empty on failure.
QString setAside(const QString& path);

} // namespace kivo
