#pragma once

#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"

#include <vector>

namespace kivo {

/// What a forest document keeps beside its values, and the forest user's sections that follow the user's type.
class ForestExtension final : public DocumentExtension {
public:
    std::vector<TSubForestry> fForestrys; ///< filled by LoadForestrys()

    void built(Document& document) override;
    void applyLayoutRules(Document& document) override;
    void edited(Document& document, const Change& change) override;

private:
    /// A project's or a plot design's sections of a single forest user, or of a list of them, as its user type says.
    static void SetForestUserGroups(Document& document);
    /// The columns that the chosen version cannot file take no typing, as the columns that no version files.
    static void SetVersionColumns(Document& document);
};

/// Whether the chosen format version files the column: a column that only some versions write names the first and the
/// last of them ("MinVersion", "MaxVersion") in its description, one that the kind's layout has no element for says
/// "Unfiled"; every version files the others.
bool filedInVersion(const TGridRecord& column, const QString& version);

/// Whether a special purpose is that of protective forests, the only ones with a protection category.
bool protectiveForests(const QString& specialPurpose);

/// The forest part of the document; null for a document of another family.
ForestExtension* forestPart(Document& document);
const ForestExtension* forestPart(const Document& document);

} // namespace kivo
