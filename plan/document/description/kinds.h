#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace kivo {

/// One kind of document that the product can prepare.
struct DocumentKind {
    QString group; ///< caption of its group in the list
    QString caption;
    QString file;    ///< full path of the form description
    QString example; ///< full path of the example data file; empty when the kind has none
};

/// The list of document kinds, "VRSchemes.xml".
class DocumentKinds {
public:
    /// Reads the list in the given "Apps64" folder. Throws when it is missing or damaged.
    static DocumentKinds load(const QString& appsFolder);
    /// The list that ships with the product.
    static DocumentKinds shipped();

    /// In the order of the file, so the kinds of a group are neighbours.
    const std::vector<DocumentKind>& all() const { return kinds_; }
    /// The kind whose description has this file name (a data file's "Schema").
    std::optional<DocumentKind> bySchema(const QString& fileName) const;
    /// The kind of a data file. Throws when the file is unreadable, is no data file or names no listed kind.
    DocumentKind ofDataFile(const QString& dataFile) const;

private:
    std::vector<DocumentKind> kinds_;
};

} // namespace kivo
