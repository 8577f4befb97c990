#pragma once

#include "framework/core/xml.h"
#include "plan/document/families.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace kivo {

class Document;

/// One cell of a nested table that is neither empty nor "NoXML".
struct TVirtualGridCell {
    int row = 0;
    int col = 0;
    QString value; ///< as it is written into XML
    QString caption;
    QString text; ///< as it is shown
};

/// The files of the XML run in progress, by which a column's "SchemeFilter" tells the first document from the second.
struct OutputNames {
    QString fOutName;
    QString fSecondName; ///< empty while the first document is written
};

/// A nested table's description read once, for a writer that hands it the many cells of one column: where each of its
/// columns goes below the row element.
struct NestedLayout {
    explicit NestedLayout(XmlNode description);

    struct Placed {
        QString rowName;
        QStringList steps; ///< below the row element
        bool joinsLastElement = false;
        bool written = false; ///< false for a "NoXML" column
        bool picked = false;  ///< a picker's "code=name"
        QString caption;
        QString controlType;
    };
    XmlNode description;
    std::vector<XmlNode> columns;
    std::vector<Placed> placed;
};

/// Reads the text of a nested table against its description: into XML elements, and into cells for printing.
class TVirtualGridXML {
public:
    /// Writes the rows under `out`. With `combined` the cells of a row share one row element. A writer of many cells
    /// passes the work folder that it has, so that it is not sought for each of them.
    TVirtualGridXML(const Document& document, const QString& text, XmlNode description, XmlNode out, bool combined,
                    const OutputNames& names = {}, const std::optional<QString>& workFolder = std::nullopt);
    /// The same by a layout that the writer read once.
    TVirtualGridXML(const Document& document, const QString& text, const NestedLayout& layout, XmlNode out,
                    bool combined, const OutputNames& names, const QString& workFolder);
    /// Only reads the cells.
    TVirtualGridXML(const Document& document, const QString& text, XmlNode description);

    const std::vector<TVirtualGridCell>& cells() const { return cells_; }
    int Count() const { return static_cast<int>(cells_.size()); }
    const TVirtualGridCell& GetItem(int index) const { return cells_.at(index); }
    /// Empty for a cell that was not kept.
    QString Get(int row, int col) const;
    QString GetText(int row, int col) const;

    // Texts for printing, without check boxes and, unless `columnCount` is 0, of the first columns only.

    /// One cell a line.
    QString GetPrintText(int columnCount = 0) const;
    /// Blanks between cells, commas between rows.
    QString GetPrintText2(int columnCount = 0) const;
    /// The same with `piece` making each cell's text.
    QString joinText(int columnCount, const char* betweenCells, const char* betweenRows,
                     QString (*piece)(const TVirtualGridCell&)) const;

private:
    const TVirtualGridCell* find(int row, int col) const;

    std::vector<TVirtualGridCell> cells_;
};

/// Sets an attribute from a form value. Files are named relative to the work folder, and with `isAttachment` the
/// element is marked as the image of a document unless it already has a kind.
void setValueAttribute(XmlNode element, const QString& name, QString value, const QString& workFolder,
                       bool isAttachment);

/// The first descendant with that name, or else a new last child.
XmlNode findOrAddBranch(XmlNode parent, const QString& name);

/// A family's part in writing nested lists, in plan/document/<family>/. Every member may stay empty.
struct FamilyNestedLists {
    /// Whether the items picked in the list written under `out` go in as text rather than by id and name.
    bool (*pickedAsText)(const Document& document, XmlNode out) = nullptr;
    /// After the list's rows were written under `out`.
    void (*written)(const Document& document, XmlNode out) = nullptr;
};

/// The families' parts, each in its own folder (plan/document/<family>/), as they registered them.
FamilyRegistry<const FamilyNestedLists*>& familyNestedLists();

} // namespace kivo
