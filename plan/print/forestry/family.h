#pragma once

#include <span>

namespace kivo {

struct CellMacro;
struct CellStyle;
struct FamilyTables;
struct PrintValueStyle;

/// Adds the forestry family's parts below to the tables of plan/print.
void registerForestryPrint();

std::span<const PrintValueStyle> forestryValueStyles();
std::span<const CellMacro> forestryCellMacros();
std::span<const CellStyle> forestryCellStyles();
const FamilyTables& forestryTables();

} // namespace kivo
