#include "platform/python/module_entry.h"

#include "framework/core/errors.h"
#include "framework/core/settings.h"
#include "platform/python/host.h"
#include "platform/python/python_api.h"

#include <QCoreApplication>

#include <list>
#include <utility>

namespace kivo {
namespace {

struct Module;

struct BoundFunction {
    const Module* module;
    std::function<void()> run;
    PyMethodDef method;
};

struct Module {
    ModuleDefinition definition;
    PyModuleDef python{};
    std::list<BoundFunction> functions{};
};

/// The interpreter points into these until the process ends, so they are never destroyed.
std::list<Module>& modules() {
    static auto& all = *new std::list<Module>;
    return all;
}

bool hostHasWindows() {
    return qApp && qApp->inherits("QApplication");
}

void report(const ModuleDefinition& definition, const QString& message) noexcept {
    try {
        if (hostHasWindows() && definition.showError)
            return definition.showError(message);
    } catch (...) {
        // The message still reaches the host's log below.
    }
    qWarning("%s: %s", definition.name, qUtf8Printable(message));
}

void runReporting(const ModuleDefinition& definition, const std::function<void()>& action) noexcept {
    try {
        action();
    } catch (const EAbort&) {
        // The user cancelled.
    } catch (const std::exception& error) {
        report(definition, errorText(error));
    } catch (...) {
        report(definition, "Непредвиденная ошибка.");
    }
}

void releaseModules() {
    for (Module& module : modules()) {
        if (const auto release = std::exchange(module.definition.onHostExit, {}))
            runReporting(module.definition, release);
    }
}

void enter(const ModuleDefinition& definition, const std::function<void()>& action) noexcept {
    runReporting(definition, [&] {
        if (!hostHasWindows())
            throw EgxException("Модуль работает только внутри ГИС.");
        // A host that never runs an event loop does not announce its exit; the post routine covers that.
        [[maybe_unused]] static const bool watchesExit = [] {
            qAddPostRoutine(releaseModules);
            return bool(QObject::connect(qApp, &QCoreApplication::aboutToQuit, releaseModules));
        }();
        setGisType(hostGisType());
        action();
    });
}

PyObject* callFunction(PyObject* self, PyObject*, PyObject*) {
    const auto* function = static_cast<const BoundFunction*>(PyCapsule_GetPointer(self, nullptr));
    PyThreadState* state = PyEval_SaveThread();
    enter(function->module->definition, function->run);
    PyEval_RestoreThread(state);
    return PyLong_FromLong(0);
}

bool addFunction(PyObject* object, Module& module, const ModuleFunction& function) {
    const auto call = reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(callFunction));
    BoundFunction& bound = module.functions.emplace_back(
        BoundFunction{&module, function.run, {function.name, call, METH_VARARGS | METH_KEYWORDS, function.name}});
    PyObject* capsule = PyCapsule_New(&bound, nullptr, nullptr);
    PyObject* callable = capsule ? PyCFunction_New(&bound.method, capsule) : nullptr;
    const bool added = callable && PyObject_SetAttrString(object, function.name, callable) == 0;
    Py_XDECREF(callable);
    Py_XDECREF(capsule);
    return added;
}

PyObject* bind(const ModuleDefinition& definition) {
    Module& module = modules().emplace_back(Module{definition});
    module.python = {PyModuleDef_HEAD_INIT, definition.name, nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};
    PyObject* object = PyModule_Create(&module.python);
    for (const ModuleFunction& function : definition.functions) {
        if (object && !addFunction(object, module, function))
            Py_CLEAR(object);
    }
    if (!object)
        throw EgxException("Не удалось зарегистрировать модуль в интерпретаторе Python.");
    return object;
}

} // namespace

PythonObject* createModule(ModuleDefinition definition) noexcept {
    try {
        return bind(definition);
    } catch (const std::exception& error) {
        if (definition.showBindingError)
            report(definition, QString("PyInit_%1 Exception: %2").arg(definition.name, error.what()));
        PyErr_SetString(PyExc_ImportError, error.what());
        return nullptr;
    }
}

void runLegacyEntry(ModuleDefinition definition, const std::function<void()>& open) noexcept {
    if (!Py_IsInitialized()) {
        Py_InitializeEx(0);
        PyEval_SaveThread();
    }
    definition.functions.clear();
    const PyGILState_STATE state = PyGILState_Ensure();
    PyObject* module = createModule(definition);
    const bool registered = module && PyDict_SetItemString(PyImport_GetModuleDict(), definition.name, module) == 0;
    Py_XDECREF(module);
    PyErr_Clear();
    PyGILState_Release(state);
    if (registered)
        enter(definition, open);
}

} // namespace kivo
