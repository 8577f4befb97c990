#pragma once

#include "plan/document/forestry/location.h"
#include "plan/xml/forestry/cell_forms.h"

#include <optional>
#include <span>

class QString;

namespace kivo {
class Document;
struct FamilyNestedLists;
struct NestedLayout;
} // namespace kivo

// The one form in which a forest document writes a place in the forest fund: forestry, subforestry, tract, quarter,
// taxation units and cutting area, or the cadastral number of a plot outside the forest fund. Every forest writer, and
// the reader that takes its files back, goes by it.

namespace kivo::forest {

/// Where the forestry comes from.
enum class ForestryFrom {
    Place,       ///< the place's own forestry text, written as it is given
    Subforestry, ///< the forestry list of the document, found by the subforestry's code
};

/// How a document's version writes its locations.
struct LocationForm {
    QString prefix;                              ///< of every part's element
    ForestryFrom forestry = ForestryFrom::Place; ///< without a forestry of the place
    When forestryId = When::Always;              ///< the id of the subforestry's forestry: also empty, or not
    /// A subforestry that the list lacks files no forestry, which the check names, rather than one of empty names.
    bool unlistedLeftOut = false;
    When quarters = When::Always; ///< quarter and taxation units: kept empty, or left out
    /// The form of forestry, subforestry and tract: CodeName, or RawClassifier for a name without a code.
    Value references = Value::CodeName;
    /// The cutting area: not written (None), written when filled (Text NonEmpty), or always (Number, or Text Always).
    Value cuttingArea = Value::Text;
    When cuttingAreaWhen = When::NonEmpty;
    bool writesCuttingArea = true;
    /// Whether the version's location may be a cadastral number instead of a place in the forest fund.
    bool cadastral = true;
};

/// Writes the place into the location element. Returns whether it lies in the forest fund.
bool writePlace(const Document& document, const LocationForm& form, const Place& place, XmlNode location);

/// Writes the places of a location cell into `location` as a project or a plot design files them: folded into one
/// place (ForestLocation::folded()), its parts "ns0:".
void writeFolded(const Document& document, const ForestLocation& places, XmlNode location);

/// Puts an element `name` for the forestry that a subforestry belongs to before the subforestry's element: the one that
/// its cell kept from a file (taken off its name), else the lists'; none for a subforestry that the lists lack, which
/// the check names.
void insertForestryOf(const Document& document, XmlNode subforestry, const XmlName& name);

/// A nested location whose columns are its parts, each an element of its own (subforestry, tract, quarter, taxation
/// unit, cutting area). Its places are folded straight from the cell, into what folding the elements that the nested
/// table writes would give.
class LocationCells {
public:
    explicit LocationCells(const NestedLayout& layout);

    /// Writes the location of a cell into the empty element `location`. Returns false, having written nothing, where
    /// the nested table's own writer is to write it: another layout, a document that does not fold its locations, a
    /// cell of fewer than two parts or with a character that XML cannot hold.
    bool write(const Document& document, const QString& text, XmlNode location) const;

private:
    std::vector<std::optional<Part>> parts_; ///< of each column, none for one left out of XML
    bool plain_ = true;
};

/// The forest family's part in writing nested lists: the location of a project or a plot design is folded.
const FamilyNestedLists& forestryLocationLists();

/// The prefix of the location elements of a declaration's or report's table at `source`: "ns1:" in a declaration of
/// the format "44", "ct:" in another declaration, "ns1:" in a report, none elsewhere.
QString locationPrefix(const Document& document, const QString& source);

} // namespace kivo::forest
