#pragma once

#include "plan/document/document.h"

#include <memory>

namespace kivo {

class Ui;

/// Builds an empty document: pages, sections and controls with their lists and the description's own defaults.
/// A missing classifier file is told through `ui` and leaves its list empty; a damaged description or classifier
/// throws. The caller then applies the user's remembered defaults and loads the template or a data file
/// (storage/data_file.h).
std::unique_ptr<Document> makeDocument(std::shared_ptr<const TStorage> description, const EditorSettings& settings,
                                       Ui& ui);

/// The same from the description's file.
std::unique_ptr<Document> makeDocument(const QString& descriptionFile, const EditorSettings& settings, Ui& ui);

/// The columns of a nested table or of a pick list: the "Column" children of a column's or a field's `xnode`.
std::vector<TGridRecord> buildNestedColumns(const TStorage& description, XmlNode definition, Ui& ui);

} // namespace kivo
