#include "framework/core/process.h"

#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <csignal>
#include <unistd.h>

namespace kivo {
namespace {

/// A child in a process group of its own, so that stopping it also stops the programs it has started.
class ChildProcess : public QProcess {
public:
    ChildProcess(const QString& program, const QStringList& arguments, const ProcessOptions& options) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (auto variable = options.environment.begin(); variable != options.environment.end(); ++variable) {
            if (variable.value().isNull())
                environment.remove(variable.key());
            else
                environment.insert(variable.key(), variable.value());
        }
        setProcessEnvironment(environment);
        setWorkingDirectory(options.workingFolder);
        setProgram(program);
        setArguments(arguments);
    }

    ~ChildProcess() override { stop(); }

    void stop() {
        if (state() != NotRunning) {
            ::kill(-static_cast<pid_t>(processId()), SIGKILL);
            kill();
            waitForFinished();
        }
    }

    [[noreturn]] void failStarting() const {
        const QString reason = GetAppPath(program()).isEmpty() ? "Программа не найдена." : errorString();
        gxPrint(Format("  CreateProcess Exception: (%s)", reason));
        throw EgxCommonException(Format("Ошибка при выполнении приложения [%s].\n\n%s", program(), reason));
    }

private:
    void setupChildProcess() override { ::setpgid(0, 0); }
};

} // namespace

ProcessResult ExecProcess(const QString& program, const QStringList& arguments, const ProcessOptions& options) {
    gxPrint(Format("ExecProcess Begin: ACommand (%s), AParams (%s)", program, arguments.join(' ')));
    ChildProcess process(program, arguments, options);
    process.start();
    if (!process.waitForStarted(-1))
        process.failStarting();
    process.write(options.input);
    process.closeWriteChannel();

    ProcessResult result;
    const QDeadlineTimer deadline(options.timeLimitMs > 0 ? options.timeLimitMs : -1);
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(10)) {
        if (deadline.hasExpired()) {
            result.timedOut = true;
            process.stop();
        } else if (options.whileWaiting) {
            options.whileWaiting();
        } else {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    if (!result.timedOut && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    gxPrint(Format("GetExitCodeProcess Result: (%d)", result.exitCode));
    return result;
}

void startProcess(const QString& program, const QStringList& arguments, const ProcessOptions& options) {
    ChildProcess process(program, arguments, options);
    if (!process.startDetached())
        process.failStarting();
}

} // namespace kivo
