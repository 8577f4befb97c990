#pragma once

namespace kivo {

/// Adds the forestry family's parts to the tables of every engine that it joins: plan/document, plan/xml, plan/print
/// and the form.
void registerForestry();

} // namespace kivo
