#pragma once

#include <QStringList>

#include <functional>

/// The commands of the dictionary program: each opens schema files, works on them and reports in lines.
namespace kivo {

struct CommandOutput {
    std::function<void(const QString&)> out; ///< what the command was asked for: a listing
    std::function<void(const QString&)> err; ///< messages and errors
};

/// Runs the command that the arguments name; the exit code: 0 done and clean, 1 anything else. Never raises.
int runDictionaryCommand(const QStringList& arguments, const CommandOutput& output);

} // namespace kivo
