#pragma once

// Python's headers have a member named "slots", which Qt defines away.
#pragma push_macro("slots")
#undef slots
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#pragma pop_macro("slots")
