#pragma once

#include <span>

namespace kivo {

struct SectionStyle;

/// Adds the cadastral family's parts below to the tables of plan/xml.
void registerCadastralXml();

std::span<const SectionStyle> cadastralStyles();

} // namespace kivo
