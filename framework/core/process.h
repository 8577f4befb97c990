#pragma once

#include <QMap>
#include <QStringList>

#include <functional>

namespace kivo {

struct ProcessOptions {
    QString workingFolder;
    /// Added to our own environment; a null value removes the variable.
    QMap<QString, QString> environment;
    /// Given to the standard input, which is then closed.
    QByteArray input;
    /// The program is killed after this time; 0 is no limit.
    int timeLimitMs = 0;
    /// Called every 10 ms instead of letting paint events through. An exception from it kills the program.
    std::function<void()> whileWaiting;
};

struct ProcessResult {
    int exitCode = -1; ///< -1 after a crash or the time limit
    bool timedOut = false;
    QByteArray output;
    QByteArray errors;
};

/// Runs a program, without a shell, and waits for it. Raises EgxCommonException when it cannot be started.
ProcessResult ExecProcess(const QString& program, const QStringList& arguments, const ProcessOptions& options = {});
/// Starts a program that may outlive us.
void startProcess(const QString& program, const QStringList& arguments, const ProcessOptions& options = {});

} // namespace kivo
