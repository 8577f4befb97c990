#pragma once

#include <span>

namespace kivo {

struct FamilyFinishing;
struct FamilyGrids;
struct FamilyValues;
struct SectionStyle;

/// Adds the forestry family's parts below to the tables of plan/xml.
void registerForestryXml();

std::span<const SectionStyle> forestryStyles();
const FamilyFinishing& forestryFinishing();
const FamilyGrids& forestryGrids();
const FamilyValues& forestryValues();

} // namespace kivo
