#pragma once

#include "plan/xml/forestry/cell_forms.h"

#include <optional>
#include <span>

class QString;

namespace kivo {
class Document;
}

// The one form in which a forest document writes a place in the forest fund: forestry, subforestry, tract, quarter,
// taxation units and cutting area, or the cadastral number of a plot outside the forest fund. Every forest writer, and
// the reader that takes its files back, goes by it.

namespace kivo::forest {

/// The parts of a location, in the agency's element order.
enum class Part { Forestry, Subforestry, Tract, Quarter, TaxationUnit, CuttingArea, CadastralNumber };

/// The element name of a part, without prefix ("taxationUnit").
const char* partName(Part part);
/// The parts of a location cell of our forms (subforestry#tract#quarter#units#cutting area), in the cell's order.
std::span<const Part> cellParts();

/// Where the forestry comes from.
enum class ForestryFrom {
    Place,       ///< the place's own forestry text, written as it is given
    Subforestry, ///< the forestry list of the document, found by the subforestry's code
};

/// How a document's version writes its locations.
struct LocationForm {
    QString prefix;                              ///< of every part's element
    ForestryFrom forestry = ForestryFrom::Place; ///< without a forestry of the place
    When quarters = When::Always;                ///< quarter and taxation units: kept empty, or left out
    /// The form of forestry, subforestry and tract: CodeName, or RawClassifier for a name without a code.
    Value references = Value::CodeName;
    /// The cutting area: not written (None), written when filled (Text NonEmpty), or always (Number, or Text Always).
    Value cuttingArea = Value::Text;
    When cuttingAreaWhen = When::NonEmpty;
    bool writesCuttingArea = true;
    /// Whether the version's location may be a cadastral number instead of a place in the forest fund.
    bool cadastral = true;
};

/// The values of one place, as the form's cells hold them ("code=name" for the references).
struct Place {
    std::optional<QString> forestry; ///< given by the document; otherwise the form's source
    QString subforestry, tract, quarter, taxationUnit, cuttingArea, cadastralNumber;
    bool outsideForest = false; ///< a plot outside the forest fund: its cadastral number alone
    bool noSubforestry = false; ///< the subforestry is written with an empty name
    /// The part's value.
    QString& operator[](Part part);
    const QString& operator[](Part part) const;
};

/// Writes the place into the location element. Returns whether it lies in the forest fund.
bool writePlace(const Document& document, const LocationForm& form, const Place& place, XmlNode location);

/// The places of a location cell (records of subforestry#tract#quarter#units#cutting area, each closed by ";").
std::vector<Place> cellPlaces(const QString& text);

/// The prefix of the location elements of a declaration's or report's table at `source`: "ns1:" in a declaration of
/// the format "44", "ct:" in another declaration, "ns1:" in a report, none elsewhere.
QString locationPrefix(const Document& document, const QString& source);

/// The location form of a document: its kind's prefix of the common types, and its version's parts.
LocationForm locationForm(const Document& document);

} // namespace kivo::forest
