#pragma once

#include <QString>

#include <memory>
#include <span>

namespace kivo {

struct FamilyCellRules;
struct FamilyCheck;
struct FamilyListFormat;
struct FamilyNestedLists;
struct KindProfile;
class DocumentExtension;

/// Adds the forestry family's parts below to the tables of plan/document.
void registerForestryDocument();

const FamilyCheck& forestryCheck();
const FamilyCellRules& forestryCellRules();
const FamilyNestedLists& forestryNestedLists();
std::span<const FamilyListFormat> forestryListFormats();
std::span<const char* const> forestryFreeEditPaths();
QString forestrySharedStore(const QString& descriptionName);
std::unique_ptr<DocumentExtension> makeForestryExtension(const KindProfile& kind);

} // namespace kivo
