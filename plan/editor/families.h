#pragma once

namespace kivo {

/// Joins every family of documents to the engines, once however often it is called. Each program and module that
/// opens a document calls it before, and so do the tests (tests/support/families.cpp).
void registerFamilies();

} // namespace kivo
