#pragma once

#include <pugixml.hpp>

#include <string_view>

namespace kivo::conversion::territory {

/// What the analysis and the conversion of a plan of territory do with an element, by its local name in lower case.
enum class Kind { none, record, number, planRoot, dateFormation, registrationNumber, spatialElement, skId };

/// The kind of a plain local name: lower-case ASCII, after its prefix.
Kind plainKind(std::string_view local);

/// Appends to the parent what the analysis reads of one record, made from the record's bytes; false, with the parent
/// as it was, when the record is to be parsed whole.
bool digestRecord(std::string_view bytes, pugi::xml_node parent);

} // namespace kivo::conversion::territory
