#pragma once

#include "framework/core/xml.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kivo {

class Document;

struct CatalogItem {
    int Id = 0;
    QString SchemaType; ///< caption of the document kind
    QString Path;       ///< the data file
    QStringList values; ///< what tells the document from others of its kind
};

/// The user's list of saved documents, "vrKivoCatalog.xml".
class Catalog {
public:
    /// In the user's Documents folder.
    static QString defaultFile();
    /// A missing file is an empty catalogue; a damaged one throws.
    explicit Catalog(const QString& fileName = defaultFile());

    std::vector<CatalogItem> items() const;
    QStringList lastDocuments() const;

    /// Adds or updates the entry of the document saved at `dataFile`, and lists it among the last ones.
    void AddToCatalog(const Document& document, const QString& dataFile);
    /// Drops the entry, from the last documents too; the data file stays.
    void remove(const QString& dataFile);
    void save() const;

private:
    int NextCatalogId() const;
    void AddLastDocument(const QString& dataFile);

    QString fileName_;
    XmlDocument xml_;
};

} // namespace kivo
