#pragma once

namespace kivo {

/// Adds the cadastral family's parts to the tables of the engines that it joins: plan/xml and plan/print.
void registerCadastral();

} // namespace kivo
