#pragma once

// The type and facets that a schema gives each value of a document, by the value's path, as tools/schema-sample lists
// them below every alternative of every choice.

#include <QJsonObject>
#include <QString>

#include <map>
#include <vector>

namespace kivo::test {

/// Local names, in lower case.
QString plainPath(const QString& path);

/// path (as plainPath gives it) -> the type and facets of its value by each schema added
using Facets = std::map<QString, std::vector<QJsonObject>>;

/// Adds what the schema declares below its element `root`.
void addFacets(Facets& facets, const QString& schema, const QString& root);

/// The facets of the value that the export writes at `written` (a control's path of the form); a step of the form
/// that the writer does not write, as a choice's own name or a row's element named again below its table's, is
/// passed over. End when the schemas declare no such value.
Facets::const_iterator facetsAt(const Facets& facets, const QString& written);

/// An XPath of local names to the path's first element or attribute.
QString firstAt(const QString& path);

} // namespace kivo::test
