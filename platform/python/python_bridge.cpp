#include "platform/python/python_bridge.h"

#include "framework/core/trace.h"
#include "platform/python/python_api.h"

#include <memory>

namespace kivo {
namespace {

using Reference = std::unique_ptr<PyObject, decltype([](PyObject* object) { Py_DecRef(object); })>;

class InterpreterLock {
public:
    InterpreterLock() {
        if (!isPythonRunning())
            throw EPythonError("Интерпретатор Python недоступен: модуль запущен вне ГИС.");
        state_ = PyGILState_Ensure();
    }
    ~InterpreterLock() { PyGILState_Release(state_); }
    Q_DISABLE_COPY(InterpreterLock)

private:
    PyGILState_STATE state_;
};

/// `str(object)`; a null text, with the Python error still set, when that fails.
QString textOf(PyObject* object) {
    const Reference text(PyObject_Str(object));
    const Reference bytes(text ? PyUnicode_AsEncodedString(text.get(), "utf-8", "replace") : nullptr);
    if (!bytes)
        return {};
    return QString::fromUtf8(PyBytes_AsString(bytes.get()), int(PyBytes_Size(bytes.get())));
}

/// Takes the pending error over instead of printing it: printing a SystemExit would end the host.
[[noreturn]] void throwPendingError() {
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    const Reference owned[] = {Reference(type), Reference(value), Reference(traceback)};
    const QString name = type ? QString::fromUtf8(PyExceptionClass_Name(type)) : QString();
    const QString message = value ? textOf(value) : QString();
    PyErr_Clear();
    throw EPythonError("Ошибка Python: " + name + (message.isEmpty() ? QString() : ": " + message));
}

Reference run(const QString& source, int mode) {
    // Python would silently run only the text before it.
    if (source.contains(QChar(0)))
        throw EPythonError("Ошибка Python: текст программы содержит нулевой символ.");
    PyObject* mainModule = PyImport_AddModule("__main__");
    if (!mainModule)
        throwPendingError();
    PyObject* names = PyModule_GetDict(mainModule);
    Reference result(PyRun_String(source.toUtf8().constData(), mode, names, names));
    if (!result)
        throwPendingError();
    return result;
}

std::function<void(const QString&)> executionCallback;

} // namespace

bool isPythonRunning() {
    return Py_IsInitialized() != 0;
}

void ExecuteStrings(const QStringList& lines) {
    ExecuteString(lines.join('\n'));
}

void ExecuteString(const QString& statement) {
    const InterpreterLock lock;
    run(statement + '\n', Py_file_input);
}

QString EvaluateString(const QString& expression) {
    const InterpreterLock lock;
    const QString text = textOf(run(expression, Py_eval_input).get());
    if (PyErr_Occurred())
        throwPendingError();
    return text;
}

void pyDo(const QString& command) {
    try {
        executionCallback ? executionCallback(command) : ExecuteString(command);
    } catch (const std::exception& error) {
        gxPrint("pyDo Error: " + errorText(error));
        throw;
    }
}

void setPythonExecutionCallback(std::function<void(const QString&)> callback) {
    executionCallback = std::move(callback);
}

} // namespace kivo
