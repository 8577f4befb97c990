#include "framework/core/files.h"

#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kivo {
namespace {

[[noreturn]] void failWriting(const QString& path) {
    const QString reason = GetLastErrorEx();
    throw EgxCommonException(Format("Не удалось записать файл %s.\n\n%s", path, reason));
}

[[noreturn]] void failReading(const QString& path, const QString& reason) {
    throw EgxCommonException(Format("Не удалось прочитать файл %s.\n\n%s", path, reason));
}

/// An open file descriptor.
struct Descriptor {
    Descriptor(const QString& path, int flags) : number(::open(QFile::encodeName(path), flags | O_CLOEXEC, 0666)) {}
    Descriptor(const Descriptor&) = delete;
    ~Descriptor() {
        if (number >= 0)
            ::close(number);
    }
    const int number;
};

void openForReading(QFile& file) {
    if (!QFileInfo(file).isFile())
        throw EgxCommonException("Не найден файл: " + file.fileName());
    if (!file.open(QIODevice::ReadOnly))
        failReading(file.fileName(), GetLastErrorEx());
}

void collectFiles(const QString& folder, const QString& suffix, bool recursive, QSet<QString>& seen,
                  QStringList& files) {
    const QDir directory(folder);
    if (seen.contains(directory.canonicalPath()))
        return;
    seen << directory.canonicalPath();
    for (const QFileInfo& entry : directory.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.isDir() && recursive)
            collectFiles(entry.filePath(), suffix, recursive, seen, files);
        else if (entry.isFile() && entry.fileName().endsWith(suffix, Qt::CaseInsensitive))
            files << entry.filePath();
    }
}

/// The temporary files that this process is writing: a cleanup of the folder leaves them.
struct PendingNames {
    QMutex lock;
    QSet<QString> names;
};

PendingNames& pendingNames() {
    static PendingNames* names = new PendingNames; // never destroyed: a file may be pending while statics go
    return *names;
}

/// Whether a temporary file of ours is left from a save that can no longer finish. An archive is written by libzip
/// into a file of its own beside ours, named after it with six more characters, and renamed onto ours when whole.
bool leftOver(const QFileInfo& file) {
    static const QRegularExpression named(R"(^(\.kivo-(?:(\d+)-)?[0-9a-f]{8}\.tmp)(?:\.[0-9A-Za-z]{6})?$)",
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = named.match(file.fileName());
    if (!match.hasMatch())
        return false;
    if (match.captured(2).isEmpty()) // of a version that named no process: surely no save lasts a day
        return file.lastModified().secsTo(QDateTime::currentDateTime()) > 24 * 3600;
    const pid_t owner = pid_t(match.captured(2).toLongLong());
    if (owner == ::getpid()) {
        // Ours is pending while the file that it belongs to is.
        const QString own = file.dir().canonicalPath() + '/' + match.captured(1);
        PendingNames& pending = pendingNames();
        const QMutexLocker locked(&pending.lock);
        return !pending.names.contains(own);
    }
    // A process of another user answers EPERM and keeps its file; a number taken again by a new process only
    // delays the cleanup.
    return owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH;
}

} // namespace

void removeLeftoverFiles(const QString& folder) {
    // The names are told apart by hand: a filter of names would make its patterns anew for every folder, which costs
    // more than the rest of a small save.
    for (QDirIterator it(resolvePath(folder), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
         it.hasNext();) {
        it.next();
        if (it.fileName().startsWith(QLatin1String(".kivo-"), Qt::CaseInsensitive) && !it.fileInfo().isDir() &&
            leftOver(it.fileInfo()))
            QFile::remove(it.filePath());
    }
}

bool FileExists(const QString& path) {
    return QFileInfo(resolvePath(path)).isFile();
}

bool DirectoryExists(const QString& path) {
    return QFileInfo(resolvePath(path)).isDir();
}

qint64 GetFileSize(const QString& path) {
    const QFileInfo file(resolvePath(path));
    return file.isFile() ? file.size() : 0;
}

void ForceDirectories(const QString& folder) {
    if (folder.isEmpty() || !QDir().mkpath(resolvePath(folder))) {
        const QString reason = GetLastErrorEx();
        throw EgxCommonException(Format("Не удалось создать папку %s.\n\n%s", folder, reason));
    }
}

bool removeFile(const QString& path) {
    const QString file = resolvePath(path);
    return !QFileInfo::exists(file) || QFile::remove(file);
}

QByteArray readFile(const QString& path) {
    QFile file(resolvePath(path));
    openForReading(file);
    if (file.size() > 2'000'000'000)
        failReading(path, "Файл слишком велик.");
    QByteArray content = file.readAll();
    if (file.error() != QFile::NoError)
        failReading(path, file.errorString());
    return content;
}

qint64 readFileInto(const QString& path, const std::function<char*(qint64 size)>& room) {
    QFile file(resolvePath(path));
    openForReading(file);
    const qint64 size = file.size();
    if (size > 2'000'000'000)
        failReading(path, "Файл слишком велик.");
    char* const into = room(size);
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(into + done, size - done);
        if (got < 0)
            failReading(path, file.errorString());
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

QString readText(const QString& path) {
    return decodeText(readFile(path));
}

QStringList readLines(const QString& path) {
    return splitLines(readText(path));
}

void writeFile(const QString& path, const QByteArray& content) {
    PendingFile file(path);
    file.write(content);
    file.commit();
}

void writeLines(const QString& path, const QStringList& lines, TextEncoding encoding) {
    const QString text = lines.isEmpty() ? QString() : lines.join("\r\n") + "\r\n";
    writeFile(path, encoding == TextEncoding::Ansi ? toAnsi(text) : text.toUtf8());
}

void copyFile(const QString& source, const QString& target) {
    QFile from(resolvePath(source));
    openForReading(from);
    PendingFile to(target);
    for (QByteArray piece; !(piece = from.read(1 << 20)).isEmpty();)
        to.write(piece);
    if (from.error() != QFile::NoError)
        failReading(source, from.errorString());
    to.commit();
}

PendingFile::PendingFile(const QString& target) : target_(resolvePath(target)) {
    if (const QFileInfo old(target_); old.exists()) {
        // A link keeps pointing at its file, and a file that the user has protected stays as it is.
        if (old.isSymLink())
            target_ = old.canonicalFilePath();
        if (::access(QFile::encodeName(target_), W_OK) != 0)
            failWriting(target_);
    }
    const QString folder = ExtractFilePath(target_);
    // Far cheaper than the sync of the commit, even in a large folder.
    removeLeftoverFiles(folder.isEmpty() ? QStringLiteral(".") : folder);
    // The process is named, so that a later cleanup tells a killed save from one still running.
    path_ = Format("%s.kivo-%d-%.8x.tmp", folder, qint64(::getpid()), QRandomGenerator::system()->generate());
    PendingNames& pending = pendingNames();
    const QMutexLocker locked(&pending.lock); // no cleanup of another thread comes between
    if (Descriptor(path_, O_WRONLY | O_CREAT | O_EXCL).number < 0)
        failWriting(target_);
    registered_ = QFileInfo(path_).canonicalFilePath();
    pending.names.insert(registered_);
}

PendingFile::~PendingFile() {
    if (!path_.isEmpty()) {
        forget();
        QFile::remove(path_);
    }
}

void PendingFile::forget() {
    PendingNames& pending = pendingNames();
    const QMutexLocker locked(&pending.lock);
    pending.names.remove(registered_);
}

void PendingFile::write(const QByteArray& bytes) {
    const Descriptor file(path_, O_WRONLY | O_APPEND);
    if (file.number < 0)
        failWriting(target_);
    for (ssize_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(file.number, bytes.constData() + done, bytes.size() - done);
        if (written < 0 && errno != EINTR)
            failWriting(target_);
        done += std::max<ssize_t>(written, 0);
    }
    written_ += bytes.size();
}

void PendingFile::startSync() {
    if (written_ == syncStarted_)
        return;
    const Descriptor file(path_, O_RDONLY);
    // Only a start: whatever fails here, the sync that must follow fails too and tells it.
    if (file.number >= 0)
        ::sync_file_range(file.number, syncStarted_, written_ - syncStarted_, SYNC_FILE_RANGE_WRITE);
    syncStarted_ = written_;
}

void PendingFile::sync() {
    const Descriptor file(path_, O_RDONLY);
    if (file.number < 0 || (::fdatasync(file.number) != 0 && errno != EINVAL))
        failWriting(target_);
}

void PendingFile::commit() {
    if (QFileInfo(target_).isFile())
        QFile::setPermissions(path_, QFile::permissions(target_));
    // Without the sync a power cut could leave the new name on content that never reached the disk.
    const Descriptor file(path_, O_RDONLY);
    if (file.number < 0 || (::fdatasync(file.number) != 0 && errno != EINVAL) ||
        std::rename(QFile::encodeName(path_), QFile::encodeName(target_)) != 0)
        failWriting(target_);
    forget();
    path_.clear();
}

QStringList listFiles(const QString& folder, const QString& suffix, bool recursive) {
    QSet<QString> seen;
    QStringList files;
    if (DirectoryExists(folder))
        collectFiles(resolvePath(folder), suffix, recursive, seen, files);
    files.sort();
    return files;
}

QString setAside(const QString& path) {
    const QString file = resolvePath(path);
    QString aside = file + ".bad";
    for (int number = 2; QFileInfo::exists(aside); ++number)
        aside = Format("%s.bad%d", file, number);
    return QFile::rename(file, aside) ? aside : QString();
}

} // namespace kivo
