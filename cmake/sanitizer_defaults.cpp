// Linked into every program of the sanitized build: what Qt, its libraries, Python and PySide2 themselves never
// free. PySide2's bindings keep type objects and signal tables for the life of the interpreter.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:QScreen::QScreen\nleak:libqoffscreen\nleak:libfontconfig\nleak:libpython\n"
           "leak:libpyside2\nleak:libshiboken2\nleak:/PySide2/\n";
}

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options() {
    return "print_suppressions=0";
}
