#include "framework/core/exchange.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace kivo {
namespace {

constexpr auto header = "kivo exchange 1";
constexpr auto footer = "end";

/// A field of a line of the journal: names and conditions may hold any character, tabs and line feeds too.
QString field(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, " /:.,()-_"));
}

QString unfield(const QString& text) {
    return QUrl::fromPercentEncoding(text.toLatin1());
}

bool exists(const QString& path) {
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

void syncFolder(const QString& folder) {
    const int descriptor = ::open(QFile::encodeName(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

bool removePath(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else if (exists(path))
        QFile::remove(path);
    return !exists(path);
}

FileExchange::FileExchange(QString journal) : journal_(std::move(journal)) {}

QString FileExchange::absolute(const QString& relative) const {
    return QFileInfo(journal_).absoluteDir().filePath(relative);
}

QString FileExchange::relative(const QString& path) const {
    return QFileInfo(journal_).absoluteDir().relativeFilePath(QFileInfo(path).absoluteFilePath());
}

void FileExchange::move(const QString& from, const QString& to) {
    moves_.emplace_back(relative(from), relative(to));
}

void FileExchange::remove(const QString& path) {
    removals_ << relative(path);
}

void FileExchange::staged(const QString& path) {
    staged_ << relative(path);
}

void FileExchange::write() const {
    QStringList lines{header};
    if (!condition_.isEmpty())
        lines << "condition\t" + field(condition_);
    for (const auto& [from, to] : moves_)
        lines << "move\t" + field(from) + '\t' + field(to);
    for (const QString& path : removals_)
        lines << "remove\t" + field(path);
    for (const QString& path : staged_)
        lines << "staged\t" + field(path);
    lines << footer;
    // What is renamed must be on the disk before the journal that names it.
    std::set<QString> folders;
    for (const auto& [from, to] : moves_)
        folders.insert(QFileInfo(absolute(from)).absolutePath());
    for (const QString& folder : folders)
        syncFolder(folder);
    writeFile(journal_, (lines.join('\n') + '\n').toUtf8());
    syncFolder(QFileInfo(journal_).absolutePath());
}

bool FileExchange::begun() const {
    for (const auto& [from, to] : moves_)
        if (!exists(absolute(from)))
            return true;
    return false;
}

void FileExchange::run() const {
    // Renames are done in order, so those done are the ones up to the last whose source is gone; a later rename may
    // have put something new where an earlier one took from.
    size_t first = 0;
    for (size_t index = moves_.size(); index > 0; --index)
        if (!exists(absolute(moves_[index - 1].first))) {
            first = index;
            break;
        }
    std::set<QString> folders{QFileInfo(journal_).absolutePath()};
    for (size_t index = first; index < moves_.size(); ++index) {
        const QString from = absolute(moves_[index].first), to = absolute(moves_[index].second);
        if (std::rename(QFile::encodeName(from), QFile::encodeName(to)) != 0)
            throw EgxCommonException(Format("Не удаётся переименовать %s в %s.", from, to));
        folders.insert(QFileInfo(from).absolutePath());
        folders.insert(QFileInfo(to).absolutePath());
    }
    for (const QString& folder : folders)
        syncFolder(folder);
    for (const QString& path : removals_)
        removePath(absolute(path));
    QFile::remove(journal_);
    syncFolder(QFileInfo(journal_).absolutePath());
}

void FileExchange::abandon() const {
    // The journal goes first: one that outlived a part of what it stages could later put that part in place.
    QFile::remove(journal_);
    syncFolder(QFileInfo(journal_).absolutePath());
    for (const QString& path : staged_)
        removePath(absolute(path));
}

std::optional<FileExchange> FileExchange::read(const QString& journal) {
    if (!QFileInfo(journal).isFile())
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(readFile(journal)).split('\n', Qt::SkipEmptyParts);
    if (lines.size() < 2 || lines.first() != header || lines.last() != footer)
        return std::nullopt;
    FileExchange exchange(journal);
    for (const QString& line : lines.mid(1, lines.size() - 2)) {
        QStringList parts = line.split('\t');
        for (qsizetype index = 1; index < parts.size(); ++index)
            parts[index] = unfield(parts[index]);
        if (parts[0] == "condition" && parts.size() == 2)
            exchange.condition_ = parts[1];
        else if (parts[0] == "move" && parts.size() == 3)
            exchange.moves_.emplace_back(parts[1], parts[2]);
        else if (parts[0] == "remove" && parts.size() == 2)
            exchange.removals_ << parts[1];
        else if (parts[0] == "staged" && parts.size() == 2)
            exchange.staged_ << parts[1];
        else
            return std::nullopt;
    }
    return exchange;
}

ExchangeOutcome finishExchange(const QString& journal,
                               const std::function<std::optional<bool>(const QString& condition)>& holds) {
    if (!QFileInfo(journal).isFile())
        return ExchangeOutcome::none;
    const std::optional<FileExchange> exchange = FileExchange::read(journal);
    if (!exchange) {
        // Written aside and never put in place: nothing was renamed after it.
        QFile::remove(journal);
        return ExchangeOutcome::abandoned;
    }
    if (!exchange->condition().isEmpty() && !exchange->begun()) {
        const std::optional<bool> held = holds ? holds(exchange->condition()) : std::nullopt;
        if (!held)
            return ExchangeOutcome::waiting;
        if (!*held) {
            exchange->abandon();
            return ExchangeOutcome::abandoned;
        }
    }
    exchange->run();
    return ExchangeOutcome::finished;
}

} // namespace kivo
