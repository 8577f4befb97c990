#pragma once

#include <QString>

#include <functional>
#include <vector>

struct _object; // PyObject

/// Declares an entry that the interpreter looks up; every other symbol of a module is hidden.
#define KIVO_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace kivo {

using PythonObject = _object;

/// A function of a module. Python may pass it any arguments and always gets 0 back.
struct ModuleFunction {
    const char* name;
    std::function<void()> run;
};

struct ModuleDefinition {
    const char* name;
    std::vector<ModuleFunction> functions;
    /// Shows what a function threw. Called only while the host has a QApplication.
    std::function<void(const QString& message)> showError;
    /// Frees the module's windows while Qt is still alive. Optional.
    std::function<void()> onHostExit = {};
    /// Whether a failure to create the module is shown too, besides failing the import.
    bool showBindingError = false;
};

/// The whole of a module's entry:
///
///     KIVO_MODULE_EXPORT kivo::PythonObject* PyInit_name() { return kivo::createModule({"name", {...}, ...}); }
///
/// Before each function the GIS kind is set from the host. A function runs without the interpreter lock, so that the
/// host's Python threads go on during a modal window, and no exception leaves it.
PythonObject* createModule(ModuleDefinition definition) noexcept;

/// The whole of the older entry `init<name>`: starts an interpreter if the process has none, registers the module
/// without functions and calls `open` at once.
void runLegacyEntry(ModuleDefinition definition, const std::function<void()>& open) noexcept;

} // namespace kivo
