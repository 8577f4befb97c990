#pragma once

#include <QHash>
#include <QString>

#include <map>
#include <memory>

// What the import asks of the forestry classifiers. These read the list files themselves; the session's classifier
// cache will take their place, and only this file then changes.

namespace kivo {
class Document;
class XmlDocument;
class TComplexControl;
struct TGridRecord;
} // namespace kivo

namespace kivo::forest {

/// The subject "id=name", from the list of the subject field, whose subforestries hold a subforestry; empty when no
/// list knows it. Each list is read once and each subforestry asked once: every row of a project names the same few.
class SubjectOfSubforestry {
public:
    SubjectOfSubforestry(const Document& document, const TComplexControl& subjectField);
    ~SubjectOfSubforestry();
    QString of(const QString& subforestryId);

private:
    const Document& document_;
    const TComplexControl& subjectField_;
    std::unique_ptr<XmlDocument> subforestries_;
    QHash<QString, QString> asked_;
};

/// A field written by its code alone gets its "code=name" back from its classifier or its list file; a code that
/// neither knows stays as it is.
QString codeWithName(const TComplexControl& field, const QString& code);

/// A picker's cell keeps "code=name": a name that the file gives alone is looked up in the column's classifier file,
/// and so is the name of a code given without one ("code="), each file read once for the section. What the list
/// lacks stays as the file gave it.
class PickedValues {
public:
    QString of(const TGridRecord& column, const QString& value);

private:
    struct Names {
        QHash<QString, QString> codes; ///< by name
        QHash<QString, QString> names; ///< by code
    };
    const Names& namesOf(const TGridRecord& column);
    std::map<const TGridRecord*, Names> byColumn_;
};

} // namespace kivo::forest
