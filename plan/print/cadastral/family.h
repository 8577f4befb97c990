#pragma once

#include <span>

namespace kivo {

struct CellMacro;
struct PrintValueStyle;
struct TableStyle;

/// Adds the cadastral family's parts to the tables of the engines that it joins: plan/xml and plan/print.
void registerCadastral();

std::span<const CellMacro> cadastralCellMacros();
std::span<const TableStyle> cadastralTableStyles();
std::span<const PrintValueStyle> cadastralValueStyles();

} // namespace kivo
