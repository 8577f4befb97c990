#pragma once

#include <QString>

// What the import asks of the forestry classifiers. These read the list files themselves; the session's classifier
// cache will take their place, and only this file then changes.

namespace kivo {
class Document;
class TComplexControl;
} // namespace kivo

namespace kivo::forest {

/// The subject "id=name", from the list of the subject field, whose subforestries hold this one; empty when no list
/// knows it.
QString subjectOfSubforestry(const Document& document, const TComplexControl& subjectField,
                             const QString& subforestryId);

} // namespace kivo::forest
