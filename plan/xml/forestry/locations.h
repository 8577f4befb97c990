#pragma once

#include "plan/xml/forestry/plain_tables.h"

// Where a forest plot lies and whose it is: lists of quarters and taxation units, contaminated and protective areas,
// the plot's location with its purpose, and the forest users.

namespace kivo::forest {

/// "stLQTU": quarters and taxation units with their areas; "stContamination": contaminated areas by location; "stEPA":
/// especially protective areas by location.
extern const TableSpec quartersTaxationUnits, contamination, especiallyProtectiveAreas;
inline constexpr SectionWriter WriteLQTU = with<writeFlat, &quartersTaxationUnits>;
inline constexpr SectionWriter WriteContamination = with<writeFlat, &contamination>;
inline constexpr SectionWriter WriteEPA = with<writeFlat, &especiallyProtectiveAreas>;
/// "stSelectSectionText": the ticked items of a section choice, joined by "; ", as the element's text.
void WriteSelectSectionText(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stDSP2": the plot's location with its special purpose, protection category and total area.
extern const TableSpec plotUnits;
inline constexpr SectionWriter WriteDSP2 = with<writeFlat, &plotUnits>;
/// The kinds of forest user that the form offers, by their texts.
inline constexpr auto singleUser = "Лесопользователь";
inline constexpr auto userList = "Перечень лесопользователей (Постановление Правительства РФ от 13 января 2017 г. N 5)";
/// What the form keeps of a single user in fields of its own below "general", beside the choice of its kind: each is
/// written into the chosen kind, under its own name.
inline constexpr const char* userDetails[] = {"address", "contactInformation"};
/// The rows of the list of forest users.
extern const TableSpec forestUsers;
/// "stForestUser": one forest user with the signers, or the list of forest users.
void WriteForestUser(TObjXML& run, XmlNode descNode, XmlNode outNode);

} // namespace kivo::forest
