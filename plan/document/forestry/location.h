#pragma once

#include "framework/core/xml.h"

namespace kivo {

class Document;
class TVirtualGridXML;
struct NestedLayout;

/// Puts an element `name` for the forestry that a subforestry belongs to before the subforestry's element.
void insertForestryOf(const Document& document, XmlNode subforestry, const XmlName& name);

/// A nested location whose columns are its parts, each an element of its own (subforestry, tract, quarter, taxation
/// unit, cutting area). Its text is folded into the location straight from the cells, into what folding the elements
/// that the nested table writes would give.
class LocationCells {
public:
    /// The part that an element or a column names, by a part of its name.
    enum class Kind { Subforestry, Tract, Quarter, TaxationUnit, CuttingArea, Other };

    explicit LocationCells(const NestedLayout& layout);

    /// Writes the location of a text of records "subforestry#tract#quarter#units#cutting area;" into the empty element
    /// `location`. Returns false, having written nothing, where the nested table's own writer is to write it: another
    /// layout, a document that does not fold its locations, a cell with a character that XML cannot hold.
    bool write(const Document& document, const QString& text, XmlNode location) const;

private:
    struct Column {
        QString element;
        Kind kind = Kind::Other;
        bool picked = false;  ///< "code=name", written as attributes
        bool written = false; ///< false for a column left out of XML
    };
    std::vector<Column> columns_;
    bool plain_ = true;
};

/// The cells of a forest location for printing, its parts named: "участковое лесничество: Северное кв.5, выд.7".
QString forestLocationText(const TVirtualGridXML& cells, int columnCount = 0);

} // namespace kivo
