#pragma once

#include "framework/core/xml.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "plan/xml/forestry/table_writer.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

// The readers of single sections: each puts what one element of the file holds into one control of the form, in the
// shape in which the writers of that section read it back.

namespace kivo {
class Table;
class TComplexControl;
struct TGridRecord;
} // namespace kivo

namespace kivo::forest {

/// Whether the element's name after its first ":" is `name` (UTF-8), Latin letters in any case: compared on the
/// parsed bytes, without a copy, as the readers ask it of every element of a large file.
bool hasLocalName(XmlNode element, const char* name);
/// The same in two steps, for an element compared with many names: its name after the first ":", as parsed, and
/// whether a name is `name` (UTF-8), Latin letters in any case.
/// Inline, as it is asked of every element a few times.
inline const char* localNameOf(XmlNode element) {
    const char* own = element.raw().name();
    // Names are short: a loop finds the prefix's end sooner than a call would.
    for (const char* at = own; *at; ++at)
        if (*at == ':')
            return at + 1;
    return own;
}
inline bool sameName(const char* own, const char* name) {
    const auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    // Most names come in the case asked for: the bytes that agree are passed first.
    while (*own && *own == *name)
        ++own, ++name;
    for (; *own && *name; ++own, ++name)
        if (upper(static_cast<unsigned char>(*own)) != upper(static_cast<unsigned char>(*name)))
            return false;
    return *own == *name;
}

/// The namespace that the element's prefix, or the default, is bound to where it stands; empty when none is.
QString namespaceOf(XmlNode element);
/// Whether the element is the root of a forest document whose root element is `root`: its local name, in the forestry
/// agency's namespace of that document (of any version) or in none, whatever prefix it goes by.
bool isForestRoot(XmlNode element, const char* root);

/// The first child whose local name is `name`, Latin letters in any case, so that a prefixed element is read like an
/// unprefixed one.
XmlNode childByLocalName(XmlNode parent, const QString& name);
XmlNode childByLocalName(XmlNode parent, const char* name);
/// The element down a relative path of local names ("general/address").
XmlNode findLocal(XmlNode from, const QString& path);

/// The same path split once, for a section whose every row is asked for it.
class LocalPath {
public:
    explicit LocalPath(const QString& path);
    XmlNode find(XmlNode from) const;
    /// The path as it was given.
    const QString& text() const { return path_; }
    /// The first step, empty for an empty path.
    const QByteArray& firstStep() const;
    /// The element down the steps after the first, from the element that the first found.
    XmlNode findAfterFirst(XmlNode first) const;
    /// The other name under which a cell's element of this path may stand in a row; null for none.
    const char* otherName() const { return other_; }

private:
    QString path_;
    std::vector<QByteArray> steps_;
    const char* other_ = nullptr;
};

/// The first children of several local names, found in one pass over the children: a row whose many cells are asked
/// for at once is walked once, not once a cell. An empty name finds nothing.
class ChildNames {
public:
    void add(const QByteArray& name);
    std::size_t size() const { return names_.size(); }
    /// `found` gets, for each name in the order added, its first child or a null node.
    void find(XmlNode parent, std::vector<XmlNode>& found) const;
    /// The same with the last child of each name, of several that the parent repeats.
    void findLast(XmlNode parent, std::vector<XmlNode>& found) const;

private:
    template <bool last>
    void findEach(XmlNode parent, std::vector<XmlNode>& found) const;

    std::vector<QByteArray> names_;
    /// The positions of the names by their first letter in capitals, so that a child is compared only with the names
    /// of its own initial: those of the letter c stand from firstOf_[c] to firstOf_[c + 1]. Empty names stand nowhere.
    std::vector<std::uint16_t> byInitial_;
    std::array<std::uint16_t, 257> firstOf_{};
};

/// The element of a cell in a row, under its own name or under another that a writer or the agency gives it (a
/// location as text is a "position", a term of use has the declaration's names too).
XmlNode cellElement(XmlNode row, const LocalPath& path);
/// The same where `first` is what the path's first step found in the row, for the cells of a row found in one pass.
XmlNode cellElement(XmlNode row, XmlNode first, const LocalPath& path);

/// Where a column of a section's table lies in each row of the file, as its writer puts it and its reader takes it.
struct CellPlace {
    int column;               ///< of the form's table
    LocalPath element;        ///< below the row
    Value form = Value::Text; ///< in which the writer wrote it
};
/// The places of a section's columns. A section whose writer runs a column table (told by `style`) has the columns of
/// that table that the version admits; any other has each column's path below the section's row, or below the
/// section itself when none lies below a row (a signer).
std::vector<CellPlace> cellPlaces(const Table& table, const QString& sectionPath, const QString& style,
                                  const QString& version);
/// The places of the columns of a writer's column table that the version admits, each column looked up behind the
/// prefixes in turn; a Place column's parts as `place` finds them.
std::vector<CellPlace> writerPlaces(const Table& table, std::span<const Column> columns,
                                    std::span<const char* const> prefixes, const QString& version,
                                    const PlaceSpec& place = {});

/// A set of node addresses as bits, one for every 8 bytes of each 64 KiB of memory that holds a node: an import marks
/// every value of a large file, in the order of the file, which the parser laid out in the same order, so the bits of
/// one stretch of the file lie together. No two nodes share 8 bytes.
class NodeSet {
public:
    bool contains(const void* node) const {
        const Block* block = find(address(node) >> 16);
        return block && (block->bits[bitOf(node) >> 6] >> (bitOf(node) & 63) & 1);
    }
    void insert(const void* node) {
        const std::uintptr_t key = address(node) >> 16;
        Block* block = find(key);
        if (!block) {
            block = blocks_.emplace(key, std::make_unique<Block>()).first->second.get();
            lastKey_ = key;
            last_ = block;
        }
        block->bits[bitOf(node) >> 6] |= std::uint64_t(1) << (bitOf(node) & 63);
    }

private:
    struct Block {
        std::array<std::uint64_t, 128> bits{};
    };
    static std::uintptr_t address(const void* node) { return reinterpret_cast<std::uintptr_t>(node); }
    static unsigned bitOf(const void* node) { return unsigned(address(node) & 0xFFFF) >> 3; }
    Block* find(std::uintptr_t key) const {
        if (key == lastKey_)
            return last_;
        // A set that stays empty (the texts left beside a reference) is asked without hashing.
        if (blocks_.empty())
            return nullptr;
        const auto found = blocks_.find(key);
        if (found == blocks_.end())
            return nullptr;
        lastKey_ = key;
        last_ = found->second.get();
        return last_;
    }

    std::unordered_map<std::uintptr_t, std::unique_ptr<Block>> blocks_;
    mutable std::uintptr_t lastKey_ = ~std::uintptr_t(0);
    mutable Block* last_ = nullptr;
};

/// The texts that one import made of the file's values, by their bytes: the values of a large file repeat (references,
/// species, classes, small numbers), and a repeated one shares the text made the first time instead of being
/// converted again. A slot a hash of the bytes, the last value of that hash kept; long values are not kept.
class TextCache {
public:
    QString text(const char* bytes, std::size_t size);

private:
    static constexpr std::size_t longest = 248, slotCount = 8192;
    struct Slot {
        std::uint32_t size = ~std::uint32_t(0);
        char bytes[longest];
        QString text;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(slotCount);
};

/// The text of UTF-8 bytes, through the cache of the import that runs, else made directly.
QString cachedText(const char* bytes, std::size_t size);

/// The elements whose values one import took into the form, so that the rest can be named to the user afterwards.
/// The readers count an element as read through textOf(), elementValue() and the classifier readers; markRead() counts
/// what they take whole or what the writers make anew (sums, table numbers).
class ReadMarks {
public:
    ReadMarks();
    ~ReadMarks();
    ReadMarks(const ReadMarks&) = delete;
    ReadMarks& operator=(const ReadMarks&) = delete;

    bool contains(XmlNode element) const { return read_.contains(element.raw().internal_object()); }
    /// Whether the element was read as a reference while its own text, which says something else, stayed behind.
    bool leftItsText(XmlNode element) const { return textLeft_.contains(element.raw().internal_object()); }
    /// Counts a reference's own text, which says something else than its name, as not read.
    void leaveText(XmlNode element) { textLeft_.insert(element.raw().internal_object()); }
    /// Whether the form took the table number that the element carries in its attribute "number".
    bool tookNumber(XmlNode element) const { return numbers_.contains(element.raw().internal_object()); }

private:
    friend void markRead(XmlNode element, bool below);
    friend void markNumberRead(XmlNode element);
    friend QString cachedText(const char* bytes, std::size_t size);
    ReadMarks* outer_;
    NodeSet read_;
    NodeSet textLeft_;
    NodeSet numbers_;
    TextCache texts_;
};

/// Counts the element as read, with all below it when `below` is true; nothing while no import runs.
void markRead(XmlNode element, bool below = false);
/// Counts the table number in the element's attribute "number" as read, and nothing else of the element.
void markNumberRead(XmlNode element);
/// The element's text, counted as read.
QString textOf(XmlNode element);
/// An attribute of the element, which counts as read.
QString attrOf(XmlNode element, const char* name);

/// Whether the element holds elements rather than a value.
bool hasElementChildren(XmlNode element);
/// A value as the form keeps it: "id=name" of a classifier reference (its name alone without an id), else its text.
/// A reference's own text that differs from its name (the older projects' special purposes may carry both) has no
/// place in the form and is counted as not read.
QString elementValue(XmlNode element);
/// "id=name" made in one piece, for the many classifier references of a large file.
QString idEqualsName(const char* id, const char* name);

/// Thrown, with the element and its line, when an element that should hold a value holds elements.
[[noreturn]] void refuseElement(const ImportContext& context, XmlNode element, const QString& what);

/// A plain field: text, memo, date, check box, fixed list or classifier. Returns whether the field got a value.
/// `value`, when given, is what the element means (a code made whole), read in place of its text.
bool readField(ImportContext& context, TComplexControl& control, XmlNode element,
               const std::optional<QString>& value = std::nullopt);

/// A table written column by column under the names of its columns ("stGrid"): the rows below `element`, or below
/// its "table" in a numbered table. Returns whether any row was read.
bool readGrid(ImportContext& context, TComplexControl& control, XmlNode element);

/// A partner, or a developer: a choice of one-record alternatives ("stChoice"), of which the one that the file gives
/// the most values for is chosen, and its record filled by the paths of its columns. Returns whether one was found.
bool ReadPartner(TComplexControl& control, XmlNode element);

/// A signer: one record, whose fields lie below the signer's own element, its dates as the form keeps them. Returns
/// whether it got values.
bool ReadSignerData(ImportContext& context, TComplexControl& control, XmlNode element);

/// A classifier reference given by the attributes "id" and "name" into a field as "id=name". Returns false, leaving
/// the field alone, when the element lacks either.
bool ReadIdNameNode(TComplexControl& control, XmlNode element);

/// The average taxation rates ("stATR"): the old layout's flat rows, or the newer tree of special purposes, farms and
/// species turned into the group, species and total records that its writer groups again. Returns whether any
/// record was read.
bool ReadAverageTaxationRates(ImportContext& context, TComplexControl& control, XmlNode element);

/// The forest user of a project ("stForestUser", `control` its kind): one user, with the partner's choice, its address
/// and contacts and its own signer when that differs from the developer's; or the list of users. Returns whether the
/// file named one.
bool ReadForestUser(ImportContext& context, TComplexControl& control, XmlNode element);

/// The objects of forest infrastructure ("stObjectsForestType"): flat rows, or the four groups of existing and
/// projected objects whose places become one record each, the group told by the object type. Returns whether any record
/// was read.
bool ReadLocationObject(ImportContext& context, TComplexControl& control, XmlNode element);

/// A table of forest rows written by one of the writers' column tables, read by walking the same table back.
/// Returns false when the style is not one of them.
bool readFlatSection(ImportContext& context, TComplexControl& control, const QString& style, XmlNode element,
                     bool& filled);
/// The same by the column table itself; returns false when the form's layout gives the section another style than
/// that table's.
bool readWriterTable(ImportContext& context, TComplexControl& control, const TableSpec& spec, const QString& style,
                     XmlNode element, bool& filled);

/// Whether the form's writers file a place's forestry by its subforestry, as a report and a project do: a declaration
/// files its header's.
bool filesForestryBySubforestry(const Document& document);

/// A place's subforestry as its cell keeps it: `cell`, read from the element `subforestry`, with the forestry that the
/// file gives beside it (SubforestryCell) where the form files a place's forestry by its subforestry and the document's
/// lists lack this one; the forestry then counts as read. Else the cell as it is.
QString keepingFilesForestry(const Document& document, XmlNode subforestry, const QString& cell);

/// The text of a nested cell (a location) from the rows that its writer wrote under an element, by the nested table's
/// layout read once from the column's description, for the many cells of a section. A place's subforestry keeps the
/// file's forestry where the lists lack it (keepingFilesForestry).
class NestedCell {
public:
    /// A cell of the table's column, which keeps a file's forestry where the form does.
    NestedCell(const Table& table, int column);
    /// A cell of a column alone, which keeps no forestry.
    explicit NestedCell(const TGridRecord& column);
    QString text(XmlNode element) const;

private:
    /// Where the writer put one column of the nested table: below its row element, or below the element that holds
    /// the row's values itself when the writer lifted its one row into it.
    struct Placed {
        LocalPath belowRow;
        bool date = false;
    };
    const Document* keepsForestry_ = nullptr; ///< the form, where it keeps a file's forestry of a place
    bool described_ = false;
    std::vector<Placed> placed_;
    std::vector<std::optional<Part>> parts_; ///< of a forest location, each column's part
    bool location_ = false;                  ///< whether the columns hold a forest location's quarters
    ChildNames firstSteps_;                  ///< the first step of each column's path, found in one pass over a row
    mutable std::vector<XmlNode> found_;     ///< what they found in the row at hand
};

/// The cells of a record from the elements at their places below a row, each place looked up once for the section.
class PlaceReader {
public:
    PlaceReader(const Table& table, std::vector<CellPlace> places);
    /// Fills the cells that are still empty from the elements below `row`.
    void read(XmlNode row, Row& cells) const;
    /// A record for each of a section's rows (below its "table" where it has one).
    std::vector<Row> rows(XmlNode section, const char* rowName = "row") const;

private:
    struct Reading {
        LocalPath element;
        int column;
        Value form;
        std::optional<NestedCell> nested;
        bool subforestry = false; ///< a place's subforestry, which may keep the file's forestry
    };
    const Table& table_;
    const Document* keepsForestry_ = nullptr; ///< the form, where it keeps a file's forestry of a place
    std::vector<Reading> readings_;
    ChildNames firstSteps_;
    mutable std::vector<XmlNode> inRow_;
};

} // namespace kivo::forest
