#pragma once

#include "framework/core/errors.h"
#include "framework/core/text.h"

#include <QStringList>

#include <functional>

// Python text run in the host's interpreter. Everything shares the main namespace, so the names that one script
// defines are there for the next. Values from outside go into the text only through framework/core/quoting.h.

namespace kivo {

/// A Python error, with the exception's type and message as its text.
class EPythonError : public EgxException {
public:
    using EgxException::EgxException;
};

/// Whether this process has a running interpreter; without one every call below throws.
bool isPythonRunning();

/// Runs the lines as one script.
void ExecuteStrings(const QStringList& lines);
void ExecuteString(const QString& statement);

/// The `str()` of an expression's value.
QString EvaluateString(const QString& expression);

/// Runs one statement through the execution callback, if one is set, and traces a failure before it throws.
void pyDo(const QString& command);
/// A host that must run statements its own way installs one; neither of ours does, so pyDo runs them itself.
void setPythonExecutionCallback(std::function<void(const QString& command)> callback);

/// Fills the command as Format does first.
template <typename First, typename... More>
void pyDo(const QString& format, const First& first, const More&... more) {
    pyDo(Format(format, first, more...));
}

} // namespace kivo
