#pragma once

#include "plan/xml/forestry/cell_forms.h"
#include "plan/xml/forestry/location_form.h"

#include <functional>
#include <memory>
#include <span>

// The frame that every forest section writer shares: where its table comes from, when it writes nothing, the numbered
// table's wrapper, and the forms in which a cell becomes XML. A flat section is a constexpr table of columns that
// writeTable() runs; a grouped one is a declaration of levels of keys and sums that writeGrouped() runs (grouping.h).

namespace kivo::forest {

/// Format versions compare as texts, so "4.10" lies below "4.6" and the empty version below every other.
struct Versions {
    /// The versions named one by one, in any letter case.
    enum class Among {
        All,
        NotEarly,  ///< neither "4.1" nor "4.2"
        Early,     ///< "4.1" or "4.2"
        Middle,    ///< "4.4" or "4.5"
        NotMiddle, ///< neither "4.4" nor "4.5"
        Old,       ///< "4.1", "4.2" or "4.3"
        NotOld,    ///< none of these
    };
    const char* from = nullptr;  ///< written from this version on
    const char* below = nullptr; ///< written below this version
    Among among = Among::All;

    bool admits(const QString& version) const;
};
constexpr Versions any{};
constexpr Versions since(const char* version) {
    return {version, nullptr};
}
constexpr Versions before(const char* version) {
    return {nullptr, version};
}
constexpr Versions notEarly{nullptr, nullptr, Versions::Among::NotEarly};
constexpr Versions onlyEarly{nullptr, nullptr, Versions::Among::Early};
constexpr Versions onlyMiddle{nullptr, nullptr, Versions::Among::Middle};
constexpr Versions notMiddle{nullptr, nullptr, Versions::Among::NotMiddle};
constexpr Versions onlyOld{nullptr, nullptr, Versions::Among::Old};
constexpr Versions notOld{nullptr, nullptr, Versions::Among::NotOld};

/// How a column is found among the table's columns.
enum class Find {
    Contains, ///< the first whose path holds the part, exact case
    EndsWith, ///< the first whose path ends with it, Latin letters in any case
    Index,    ///< by its position
    Path,     ///< the one whose path is the section's path, "/" and the part
};

struct Look {
    Find find = Find::Contains;
    const char* part = "";
    int index = -1;
    bool optional = false; ///< a missing column leaves its element out instead of ending the run
    bool asTyped = false;  ///< its cells are taken as they stand, not trimmed
};
constexpr Look contains(const char* part) {
    return {Find::Contains, part};
}
constexpr Look endsWith(const char* part) {
    return {Find::EndsWith, part};
}
constexpr Look at(int index) {
    return {Find::Index, "", index};
}
constexpr Look typedAt(int index) {
    return {Find::Index, "", index, false, true};
}
constexpr Look maybe(const char* part) {
    return {Find::Contains, part, -1, true};
}
constexpr Look path(const char* part) {
    return {Find::Path, part};
}

/// One element of a row: `element` may name a child of earlier containers ("characteristics/typeWork").
struct Column {
    const char* element;
    Look look;
    Value value = Value::Text;
    When when = When::Always;
    Versions versions = any;
    const char* fallback = nullptr; ///< the text of an empty cell
    Look also = {};  ///< of a container written when filled: a second cell that opens it; of a value, the cell that
                     ///< it takes where its own is empty
    Look needs = {}; ///< a cell without which the element, and all that a container holds, is left out
    QString (*shown)(const QString& cell) = nullptr; ///< what the element is made of, where it is not the cell's text
};

/// How a table's Place column finds and writes its location.
struct PlaceSpec {
    /// The header control, below the document's root, whose forestry every place takes whenever it exists.
    const char* headerForestry = nullptr;
    ForestryFrom forestry = ForestryFrom::Place; ///< without a header forestry
    Value cuttingArea = Value::Text;             ///< the cutting area's form, where the table has the column
    When cuttingAreaWhen = When::NonEmpty;
    const char* noSubforestry = nullptr; ///< the flag column that writes the subforestry with an empty name
    const char* prefix = nullptr;        ///< of the location's parts, where it is not the document's own
    Value references = Value::CodeName;  ///< the form of the forestry, the subforestry and the tract
    bool headerForUncoded = false;       ///< the header forestry only for a subforestry without a code
    bool unlistedLeftOut = false;        ///< no forestry for a subforestry that the list lacks (LocationForm)
    bool tract = true;                   ///< whether the table has a tract column
    Find find = Find::Contains;          ///< how the columns of the parts are found by their names
};

/// When the table form applies, and which of the frame's checks a writer makes.
enum class TableForm {
    None,     ///< rows go under the output node
    Numbered, ///< a numbered table of a project from "4.6"
    Always,   ///< the content block and the table in any document and version
};

struct Entry {
    TableForm form = TableForm::Numbered;
    const char* prefix = "ns5:"; ///< of the content block and the table element
    bool countTest = true;       ///< stop when the grid has no records
    bool tabTest = true;         ///< stop when the grid's page is hidden
    bool emptyMode = false;      ///< an unticked section still writes while empty tables are asked for
    bool checksFirst = false;    ///< the records and the page are tested before the table form
    bool tickTest = true;        ///< stop when the section is unticked and the kind writes ticked sections only
};

/// A flat section: one row element for each record.
struct TableSpec {
    Entry entry;
    std::span<const Column> columns;
    const char* row = "row";
    /// Each column's part is sought behind these, in order, until a column is found.
    std::span<const char* const> prefixes = {};
    PlaceSpec place = {};
    /// The cell of a row's report rate, whose line in the rate classifier gives the RateCode and RateUnit columns.
    Look rate = {};
    /// The rows before each row are whole, so that a long table goes out as it is written.
    bool streamed = false;
};

/// One of the places that a section takes its record or its value from, tried in their order: the first whose
/// conditions hold is taken, the last whatever it holds.
struct Source {
    const char* path;    ///< of the control, below the document's root
    bool ticked = false; ///< taken only while its section is ticked
    bool filled = false; ///< taken only while its table has records
    Look cell = {};      ///< a value of a table: its first record's cell in this column; else the control's text
};

/// The path of the source taken.
QString sourcePath(const TObjXML& run, std::span<const Source> sources);
/// The value of the source taken; none where its control, or its column, is missing.
std::optional<QString> sourceText(const TObjXML& run, std::span<const Source> sources);

/// The section that the frame opened.
struct Section {
    const TComplexControl* control = nullptr;
    const Table* table = nullptr;
    QString path;             ///< the description node's "Source"
    XmlNode rows;             ///< the table element, or the output node
    bool tableForm = false;   ///< a content block and a table element were written
    bool emptyWanted = false; ///< unticked, while empty tables are asked for
    bool stopped = true;      ///< nothing more is to be written

    QString caption() const;
    int rowCount() const { return table ? table->rowCount() : 0; }
};

/// The caption by which messages name a table: its own, else its group's, else its path.
QString tableCaption(const TComplexControl* control, const QString& path);
/// The caption by which messages name a column: its own, else its path.
QString columnCaption(const TGridRecord& column);
/// Ends the run: the table lacks a column that a writer needs.
[[noreturn]] void missingColumn(const QString& table, const QString& column);

/// Runs the entry checks: source, tick, table form, records, page. `out` stays the rows' parent without a table form.
Section openSection(TObjXML& run, XmlNode descNode, XmlNode outNode, const Entry& entry);

/// The format version of the form; empty without a version list.
QString formatVersion(const TObjXML& run);
/// Whether the format version is from `version` on.
bool isFrom(const TObjXML& run, const char* version);
/// Whether it is one of these versions, in any letter case.
bool isOneOf(const TObjXML& run, std::initializer_list<const char*> versions);
/// Whether the document is a forest development project (and not a plot design).
bool isProject(const TObjXML& run);

/// A column that a writer found once for the whole section.
struct Found {
    int index = -1;
    const TGridRecord* column = nullptr;        ///< null for a missing optional column
    std::shared_ptr<const NestedLayout> nested; ///< of a column that holds a nested table, read once
    std::shared_ptr<const LocationCells> place; ///< the same, as the parts of a location

    explicit operator bool() const { return column != nullptr; }
};

/// Finds a column, trying `part` behind each prefix in turn. A missing column that is not optional ends the run, when
/// the table has records, with an error that names the table and the column.
Found findColumn(const TObjXML& run, const Section& section, const Look& look,
                 std::span<const char* const> prefixes = {});
/// The same by the part alone.
Found findColumn(const TObjXML& run, const Section& section, const char* part);
/// The column that a look-up finds in a table, by the same rules, for those that read what the writers wrote:
/// containment of the part in the exact case, the whole path below the table's own, an ending in Latin letters of any
/// case, or a position; each prefix tried in turn. -1 when there is none.
int lookUp(const Table& table, const Look& look, std::span<const char* const> prefixes = {});

/// The cell as text: trimmed, or as it stands.
QString cellText(const Section& section, int row, const Found& column);
QString rawText(const Section& section, int row, const Found& column);
QString rawText(const Section& section, int row, int column);
/// The cell's untrimmed text as rawText() gives it, but read where it lies when the cell holds text, as nearly every
/// cell does, rather than copied: the check of every cell of a large table would otherwise copy each. `room` holds
/// the text of any other cell.
const QString& heldText(const Section& section, int row, int column, QString& room);

/// Writes the element of a value form for one cell. Returns the element, or a null node when none was written.
XmlNode writeCell(TObjXML& run, XmlNode parent, const XmlName& element, const QString& text, Value value, When when,
                  const Found& column);

/// Writes a nested location into `element` by the column's description; the forest location is then merged.
void writeLocationCell(const TObjXML& run, const QString& text, const Found& column, XmlNode element);

/// Writes a location text, records of "subforestry#tract#quarter#units" each closed by ";", as a row element
/// `prefix` + "row" with its `prefix` + "location" under `outNode` for each record whose subforestry has a code. The
/// fields are read as ForestLocation reads a cell.
void writeRecordPlaces(const TObjXML& run, const QString& locationText, const QString& prefix, XmlNode outNode);

/// Records that a filled number cell holds no number, naming the table and the column by their captions; the document
/// is written all the same.
void noNumber(TObjXML& run, const QString& table, int row, const QString& column, const QString& text);

/// Runs a flat section.
void writeTable(TObjXML& run, XmlNode descNode, XmlNode outNode, const TableSpec& spec);
/// Writes an element `spec.row` under `section.rows` for each record, or each of `only`, with the columns that the
/// version admits; `finish` completes each row element with what its columns do not hold.
void writeRecords(TObjXML& run, const Section& section, const TableSpec& spec,
                  const std::function<void(int record, XmlNode row)>& finish = {},
                  const std::vector<int>* only = nullptr);
/// The same, of the columns given one by one.
void writeRows(TObjXML& run, const Section& section, std::span<const Column> columns, const char* row = "row",
               std::span<const char* const> prefixes = {}, const PlaceSpec& place = {}, const Look& rate = {});

} // namespace kivo::forest
