#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <mutex>

namespace kivo {

/// A log file in CP1251: each line has the date, the time and the time since the line before, and is flushed at once.
/// Printing never fails, and does nothing while there is no file.
class TgxTrace {
public:
    explicit TgxTrace(const QString& fileName = {});
    /// Deletes the file unless it is to be kept or an error was recorded.
    ~TgxTrace();

    /// Lines are appended to this file.
    void SetFileName(const QString& fileName);
    void setCanDeleteFile(bool canDelete) { canDeleteFile_ = canDelete; }

    void Print(const QString& text);
    /// Many lines at once, all with the time of this call: far cheaper than a Print for each. `lines` is UTF-8, each
    /// line ended by "\n".
    void PrintLines(const QByteArray& lines);
    void printError(const QString& text);
    void PrintHeader();
    void PrintDelimLine();
    /// Lines between the two are indented.
    void enter(const QString& level, const QString& parameters = {});
    void leave(const QString& level, const QString& parameters = {});

private:
    std::recursive_mutex mutex_;
    QFile file_;
    QElapsedTimer sinceLine_;
    int depth_ = 0;
    bool canDeleteFile_ = true;
    bool hadError_ = false;
};

/// The process-wide trace output; it has no file unless a developer gives it one.
TgxTrace& debugTrace();
void gxPrint(const QString& text);

} // namespace kivo
