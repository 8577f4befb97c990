// Linked into every program of tests that opens documents: the families join the engines before the first test runs,
// as the module's entry joins them in the product.

#include "plan/editor/families.h"

namespace {

const bool joined = (kivo::registerFamilies(), true);

} // namespace
