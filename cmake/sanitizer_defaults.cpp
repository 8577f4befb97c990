// Linked into every program of the sanitized build: what Qt, its libraries and Python themselves never free.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:QScreen::QScreen\nleak:libqoffscreen\nleak:libfontconfig\nleak:libpython\n";
}

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options() {
    return "print_suppressions=0";
}
