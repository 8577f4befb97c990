#pragma once

#include "framework/core/xml.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

/// Output names are written as the writers spell them; these routines make them mean the right namespaces.
namespace kivo {

/// Elements, by pugi::xml_node::hash_value(), whose writer made them whole: see TObjXML::keptWhole.
using KeptWhole = std::unordered_set<std::size_t>;
/// Whether the passes leave the element and everything below it as they are: its writer made it whole, and it has
/// no prefix, which its unprefixed children would otherwise inherit.
bool leftWhole(pugi::xml_node element, const KeptWhole& kept);

/// Puts the element into the namespace `uri` by declaring it for the element's own prefix, or as the default.
void declareNamespace(XmlNode element, const QString& uri);

/// An element without a prefix belongs to its parent's namespace unless it declares its own: it gets that prefix.
void inheritPrefixes(XmlNode root, const KeptWhole& kept = {});
/// The same for the element alone, once its parent has its final name.
void inheritPrefix(pugi::xml_node element);
/// The same for each child element of `parent`, whose name is final.
void inheritPrefixOfChildren(pugi::xml_node parent);
/// Gives the element `prefix` (with its colon) unless it has a prefix or declares its own namespace.
void givePrefix(pugi::xml_node element, std::string_view prefix);
/// The prefix of a name with its colon; empty for a name without one.
std::string_view prefixOf(std::string_view name);

/// Removes the declarations that only repeat what is in scope. No prefix may be inherited after this.
void dropRepeatedDeclarations(XmlNode root, const KeptWhole& kept = {});
/// The same for the element alone. Which order the elements take makes no difference: a declaration removed above
/// repeated the one above it, which the element's is then compared with.
void dropRepeatedDeclarationsOf(pugi::xml_node element);

/// Renames the element in place and moves it, but not its children, into the namespace `uri`.
void RenameNodeNS(XmlNode element, const QString& name, const QString& uri);

/// Renames each old prefix to its new one in the names of elements and attributes and in its declarations, in one
/// walk. Values stay as they are.
void ReplacePrefixes(XmlNode root, const std::vector<std::pair<QString, QString>>& renames, const KeptWhole& kept = {});
/// The same for the element alone.
void ReplacePrefixesOf(XmlNode element, const std::vector<std::pair<QString, QString>>& renames);

bool isNamespaceDeclaration(pugi::xml_attribute attribute);

} // namespace kivo
