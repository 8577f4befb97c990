#include "plan/forestry/xml_import/grouped_rows.h"

#include "framework/core/code_name.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/forestry/xml_import/classifiers.h"
#include "plan/forestry/xml_import/reader_rows.h"
#include "plan/forestry/xml_import/section_readers.h"

#include <set>

namespace kivo::forest {
namespace {

QByteArray localName(const char* element) {
    const QByteArray name(element);
    return name.mid(name.lastIndexOf(':') + 1);
}

/// Where one value of a row lies and the column it goes to.
struct Placed {
    int column = -1;
    LocalPath element{QString()};
    Value form = Value::Text;
    const Column* key = nullptr; ///< of a key of a group row
    int occurrence = 0;          ///< of its element in the row, where two columns read one element
    int decimals = -1;           ///< of a sum that the writer rounds
};

/// The places of a row's values, with the first steps of their paths, by which one pass over the row finds them all.
struct RowPlaces {
    std::vector<Placed> list;
    ChildNames firstSteps;

    void add(Placed place) {
        firstSteps.add(place.element.firstStep());
        list.push_back(std::move(place));
    }
};

/// A level with its places found in the form's table.
struct LevelPlaces {
    RowPlaces keys;              ///< of a row a record, its cells
    std::vector<Placed> derived; ///< keys that a function makes of a cell of a level below: checked, not read
    QByteArray block;            ///< the sums' element, empty where they stand in the row
    std::vector<Placed> sums;
};

class GroupReader {
public:
    GroupReader(const ImportContext& context, Table& table, const Grouping& spec)
        : table_(table), spec_(spec), version_(context.ImportVersion) {
        for (std::size_t index = 0; index < spec.levels.size(); ++index)
            levels_.push_back(placesOf(index));
    }

    /// The older layout's flat rows: a record a row, its values by `flat` or by the names of the levels' keys and sums.
    std::vector<Row> flatRows(XmlNode section, std::span<const Column> flat) {
        std::vector<Placed> places;
        if (!flat.empty()) {
            for (const CellPlace& place : writerPlaces(table_, flat, {}, version_))
                places.push_back({place.column, place.element, place.form});
        } else {
            for (const LevelPlaces& level : levels_) {
                for (const Placed& key : level.keys.list)
                    places.push_back({key.column, LocalPath(key.element.text().section('/', -1)), key.form});
                for (const Placed& sum : level.sums)
                    places.push_back(sum);
            }
        }
        countOccurrences(places);
        RowPlaces placed;
        for (Placed& place : places)
            placed.add(std::move(place));
        for (const XmlNode& row : rowsOf(section, "row"))
            readCells(row, placed, records_.emplace_back(table_.columnCount()));
        return std::move(records_);
    }

    /// The levels' rows below the section's table.
    std::vector<Row> groupedRows(XmlNode section) {
        const XmlNode container = rowContainer(section);
        readList(0, container, Row(table_.columnCount()), {});
        if (spec_.again >= 0)
            for (const XmlNode& row : groupRows(container, localName(spec_.levels[spec_.again].list).constData()))
                if (readAgain_.contains(keyTexts(spec_.again, row)))
                    markRead(row, true);
        return std::move(records_);
    }

private:
    LevelPlaces placesOf(std::size_t index) {
        const Level& level = spec_.levels[index];
        LevelPlaces places;
        for (const Column& key : level.keys) {
            if (key.value == Value::Container || !key.versions.admits(version_))
                continue;
            const int column = lookUp(table_, key.look);
            if (column < 0)
                continue;
            Placed placed{column, LocalPath(elementPath(key.element)), key.value, &key};
            const bool below =
                std::any_of(spec_.levels.begin() + index + 1, spec_.levels.end(), [&](const Level& deeper) {
                    return std::ranges::any_of(deeper.keys, [&](const Column& other) {
                        // A container has no cell of its own.
                        return other.value != Value::Container && lookUp(table_, other.look) == column;
                    });
                });
            if (below)
                places.derived.push_back(std::move(placed));
            else
                places.keys.add(std::move(placed));
        }
        places.block = level.sums.block ? localName(level.sums.block) : QByteArray();
        for (const Sum& figure : level.sums.figures)
            if (const int column =
                    figure.look.find == Find::Index || *figure.look.part ? lookUp(table_, figure.look) : -1;
                column >= 0)
                places.sums.push_back({column, LocalPath(QString::fromUtf8(localName(figure.element))), Value::Text,
                                       nullptr, 0, figure.figure == Figure::Rounded ? figure.decimals : -1});
        countOccurrences(places.keys.list);
        return places;
    }

    static void countOccurrences(std::vector<Placed>& places) {
        for (std::size_t at = 0; at < places.size(); ++at)
            places[at].occurrence = int(std::count_if(places.begin(), places.begin() + at, [&](const Placed& earlier) {
                return earlier.element.text() == places[at].element.text();
            }));
    }

    NestedCell& nested(int column) {
        auto found = nested_.find(column);
        if (found == nested_.end())
            found = nested_.emplace(column, NestedCell(table_, column)).first;
        return found->second;
    }

    /// The value of an element as the column keeps it; a name given alone takes its classifier's code.
    QString valueOf(const Placed& place, XmlNode element) {
        switch (place.form) {
        case Value::Location:
        case Value::Unwrapped:
            return nested(place.column).text(element);
        case Value::Measure: // the writer leaves out the code "0", which the form keeps
            return element.hasAttr("id") || !element.hasAttr("name")
                       ? elementValue(element)
                       : CodeName::join(QString("0"), attrOf(element, "name"));
        default:
            return picked_.of(table_.column(place.column), elementValue(element));
        }
    }

    /// The elements of the places in the row, found in one pass over it; they hold until the next row is asked.
    const std::vector<XmlNode>& cellsOf(XmlNode row, const RowPlaces& places) {
        places.firstSteps.find(row, firstInRow_);
        inRow_.resize(places.list.size());
        for (std::size_t at = 0; at < places.list.size(); ++at)
            inRow_[at] = cellElement(row, firstInRow_[at], places.list[at].element);
        return inRow_;
    }

    void readCells(XmlNode row, const RowPlaces& places, Row& cells) {
        const std::vector<XmlNode>& found = cellsOf(row, places);
        for (std::size_t at = 0; at < places.list.size(); ++at) {
            const Placed& place = places.list[at];
            XmlNode element = found[at];
            for (int skipped = 0; element && skipped < place.occurrence; ++skipped) {
                const QByteArray name = element.raw().name();
                do
                    element = element.nextSibling();
                while (element && element.raw().name() != name);
            }
            if (element && cells[place.column].isNothing())
                cells[place.column] = Cell(valueOf(place, element));
        }
    }

    /// Whether a key is read as its text; any other, written as attributes or as a nested table, as a cell of its form.
    static bool textual(const Placed& key) {
        return key.form == Value::Text || key.form == Value::NamePart || key.form == Value::TrimmedName;
    }

    /// A key of a group row, whose text is `text`, into its column, counted as read where the writer would give it
    /// back as it stands.
    void readKey(const Placed& key, XmlNode element, const QString& text, Row& cells) {
        if (!textual(key)) {
            cells[key.column] = Cell(valueOf(key, element));
            return;
        }
        cells[key.column] = Cell(picked_.of(table_.column(key.column), text));
        QString again = key.key->shown ? key.key->shown(text) : text;
        if (key.form != Value::Text)
            again = namePart(again);
        if (again == text)
            markRead(element);
    }

    /// The texts of a row's keys, by which a row written again is known.
    std::vector<QString> keyTexts(int index, XmlNode row) const {
        std::vector<QString> texts;
        for (const Placed& key : levels_[index].keys.list)
            texts.push_back(cellElement(row, key.element).text().trimmed());
        return texts;
    }

    void readList(int index, XmlNode parent, const Row& around, const QString& firstKey) {
        for (const XmlNode& row : groupRows(parent, localName(spec_.levels[index].list).constData()))
            readRow(index, row, around, firstKey);
    }

    /// The key of a first-level row as its writer gathers it, by the texts of the row's keys.
    QString firstKeyOf(const std::vector<QString>& texts) const {
        if (texts.empty())
            return {};
        const Placed& key = levels_.front().keys.list.front();
        return key.key->shown ? key.key->shown(texts.front()) : texts.front();
    }

    void readRow(int index, XmlNode row, const Row& around, QString firstKey) {
        const Level& level = spec_.levels[index];
        const LevelPlaces& places = levels_[index];
        Row cells = around;
        if (level.eachRecord) {
            readCells(row, places.keys, cells);
            readSums(places, row, cells);
            records_.push_back(std::move(cells));
            return;
        }
        // Each key's text is read once: for its cell, and where asked for the rows written again and the first key.
        const std::vector<XmlNode>& found = cellsOf(row, places.keys);
        std::vector<QString> texts(places.keys.list.size());
        for (std::size_t at = 0; at < places.keys.list.size(); ++at) {
            const Placed& key = places.keys.list[at];
            if (!found[at])
                continue;
            if (textual(key) || index == spec_.again || (index == 0 && at == 0))
                texts[at] = found[at].text().trimmed();
            readKey(key, found[at], texts[at], cells);
        }
        if (index == spec_.again)
            readAgain_.insert(texts);
        const std::size_t first = records_.size();
        if (index == 0)
            firstKey = firstKeyOf(texts);
        // A level that gathers only the records of one first-level key is, in any other, none of the writer's.
        if (const int below = index + 1;
            below < int(spec_.levels.size()) &&
            (!spec_.levels[below].under || firstKey == QString::fromUtf8(spec_.levels[below].under)))
            readList(below, row, cells, firstKey);
        for (const Placed& derived : places.derived)
            if (const XmlNode element = cellElement(row, derived.element);
                element && first < records_.size() && agrees(derived, element.text().trimmed(), first))
                markRead(element);
        if (first == records_.size()) {
            if (index == 0 && emptyTableRow(places, row, firstKey))
                return;
            readSums(places, row, cells);
            records_.push_back(std::move(cells));
        } else if (level.restIsRecord) {
            readRest(places, row, std::move(cells), first);
        }
    }

    bool agrees(const Placed& derived, const QString& text, std::size_t first) const {
        for (std::size_t record = first; record < records_.size(); ++record)
            if (derived.key->shown(V2S(records_[record][derived.column])) != text)
                return false;
        return true;
    }

    /// Whether a first-level row that holds no rows is the one row of zeros that an unticked section writes as its
    /// empty table: it holds no record.
    bool emptyTableRow(const LevelPlaces& places, XmlNode row, const QString& firstKey) const {
        if (!spec_.emptyKey || firstKey != QString::fromUtf8(spec_.emptyKey))
            return false;
        const XmlNode block = sumsOf(places, row);
        return std::ranges::all_of(places.sums, [&](const Placed& sum) {
            return block && cellElement(block, sum.element).text().trimmed() == "0";
        });
    }

    XmlNode sumsOf(const LevelPlaces& places, XmlNode row) const {
        return places.block.isEmpty() ? row : childByLocalName(row, places.block.constData());
    }

    void readSums(const LevelPlaces& places, XmlNode row, Row& cells) {
        if (const XmlNode block = sumsOf(places, row))
            for (const Placed& sum : places.sums)
                if (const XmlNode element = cellElement(block, sum.element))
                    cells[sum.column] = Cell(textOf(element));
    }

    /// What a row's sums hold beyond the records below it, as a record of its own where each is more than nothing.
    void readRest(const LevelPlaces& places, XmlNode row, Row cells, std::size_t first) {
        const XmlNode block = sumsOf(places, row);
        if (!block || places.sums.empty())
            return;
        constexpr double none = 1e-9;
        for (const Placed& sum : places.sums) {
            double rest = TryStrToFloat(cellElement(block, sum.element).text().trimmed()).value_or(0);
            for (std::size_t record = first; record < records_.size(); ++record)
                rest -= TryStrToFloat(V2S(records_[record][sum.column])).value_or(0);
            if (sum.decimals >= 0)
                rest = roundDecimals(rest, sum.decimals);
            if (rest <= none)
                return;
            cells[sum.column] = Cell(FloatToStr(rest));
        }
        records_.push_back(std::move(cells));
    }

    Table& table_;
    const Grouping& spec_;
    const QString version_;
    std::vector<LevelPlaces> levels_;
    std::vector<Row> records_;
    std::map<int, NestedCell> nested_;
    std::vector<XmlNode> firstInRow_, inRow_; ///< what cellsOf() found in the row at hand
    PickedValues picked_;
    std::set<std::vector<QString>> readAgain_; ///< the keys of the rows read at the level written again
};

} // namespace

bool readGrouping(ImportContext& context, TComplexControl& control, XmlNode element, const Grouping& spec,
                  std::span<const Column> flat) {
    Table* table = control.table();
    if (!table)
        return false;
    GroupReader reader(context, *table, spec);
    return storeRows(*table, context.ImportVersion < QLatin1String("4.6")
                                 ? reader.flatRows(element, flat.empty() ? spec.flat : flat)
                                 : reader.groupedRows(element));
}

} // namespace kivo::forest
