#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace kivo {
class Document;
class TVirtualGridXML;
struct TSubForestry;
} // namespace kivo

// A place in the forest fund as the forest forms keep it: a location cell holds records of
// "subforestry#tract#quarter#units#cutting area", each closed by ";", the subforestry and the tract as "code=name".
// Every writer, reader, printer and the auto-fill read a cell by ForestLocation; its XML is written in
// plan/xml/forestry.

namespace kivo::forest {

/// The parts of a location, in the agency's element order.
enum class Part { Forestry, Subforestry, Tract, Quarter, TaxationUnit, CuttingArea, CadastralNumber };

/// The element name of a part, without prefix ("taxationUnit").
const char* partName(Part part);
/// The part that an element's or a column's name names by a part of it ("ns0:subforestry", "row/quarter"); none for
/// another name. The forestry and the cadastral number are no parts of a cell.
std::optional<Part> cellPartNamed(QStringView name);
/// The parts of a location cell of our forms in the cell's order, and the same as the columns of such a cell.
std::span<const Part> cellParts();
std::span<const std::optional<Part>> cellColumns();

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

/// The places of one location cell.
struct ForestLocation {
    std::vector<Place> places;

    /// The records of a cell, their fields in the order of `parts` (a part may stand twice for none: a column that is
    /// left out); a field beyond them is not read, and a text after the last ";" is no record. Fields stay as typed.
    static ForestLocation fromCell(const QString& text, std::span<const std::optional<Part>> parts = cellColumns());
    /// The first place of a cell, which may lack the ";" that closes its one record; an empty place for none.
    static Place firstOf(const QString& text);
    /// The places of parts given one after another, as elements of a nested table: a part that the place at hand
    /// already passed begins the next one.
    static ForestLocation fromParts(std::span<const std::pair<Part, QString>> parts);
    /// The cell that fromCell() reads back as these places, its fields in the order of `parts`. A ";" or "#" typed
    /// into a field would part it, and becomes "," or "№".
    QString cellText(std::span<const std::optional<Part>> parts = cellColumns()) const;

    /// The one place that the agency's location holds for all of them: the subforestry and tract that the last of
    /// them names ("=" for none), the quarters each once ("12,14"), each quarter's units ("12(3,5),14(1)"; the units
    /// of a single record as they stand) and the cutting areas each once ("7,8"). A units field without its own
    /// quarter adds to the record before.
    Place folded() const;
    /// The places that folded() made `place` of, one a quarter, each with the subforestry and tract; the cutting
    /// areas go one to each place where they are as many, else all to the first.
    static ForestLocation unfolded(const Place& place);
};

/// Quarters each once with their taxation units, in the order of first appearance: "12,14" and "12(3,5),14(1)".
class QuarterUnits {
public:
    /// Units each once and none empty, or every unit as it comes.
    explicit QuarterUnits(bool distinct = true) : distinct_(distinct) {}
    /// A unit of a quarter; an empty quarter is none.
    void add(const QString& quarter, const QString& unit);
    QString quarters() const;
    /// Each quarter with its units in parentheses.
    QString units(const char* betweenUnits = ",", const char* betweenQuarters = ",") const;
    /// Each quarter with its units, in the order of first appearance.
    const std::vector<std::pair<QString, QStringList>>& entries() const { return quarters_; }

private:
    std::vector<std::pair<QString, QStringList>> quarters_;
    bool distinct_;
};

/// The forestry, by the document's list, of a subforestry given as "code=name" or by its code alone.
TSubForestry forestryOfSubforestry(const Document& document, const QString& subforestry);

/// A subforestry cell whose subforestry the document's lists lack keeps the forestry that a file gave it, after it:
/// "code=name | code=name". A subforestry picked from the lists holds none, and takes its forestry from them.
struct SubforestryCell {
    QString subforestry;             ///< "code=name" or a name, as the cell holds it
    std::optional<QString> forestry; ///< "code=name", as the file gave it
    explicit SubforestryCell(const QString& text);
    /// The cell that reads back as the subforestry with this forestry.
    static QString join(const QString& subforestry, const QString& forestry);
};

/// The forestry of a place's subforestry: the one that its cell keeps, else the document's list's; all fields empty
/// where neither names one.
TSubForestry forestryOfPlace(const Document& document, const QString& subforestry);

/// The cells of a forest location for printing, its parts named: "участковое лесничество: Северное кв.5, выд.7".
QString forestLocationText(const TVirtualGridXML& cells, int columnCount = 0);

} // namespace kivo::forest
