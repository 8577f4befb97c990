#include "plan/xml/forestry/taxation_rates.h"

#include "framework/core/code_name.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/document/forestry/stands.h"

#include <algorithm>
#include <vector>

namespace kivo::forest {
namespace {

/// Sorts the records by their special purpose and farm; the plot's farms are written only where the rates list them.
std::vector<TForestList> groupForests(const Section& section, const TaxationRates& spec) {
    const Rows rows = allRows(section);
    return groupStands(
        rows, [&](int row) { return CodeName(rawText(section, row, spec.purpose)).nameOrText(); },
        [&](int row) { return rawText(section, row, spec.farm); });
}

/// The records of special purpose group k, its three farms one after another.
Rows purposeRows(const std::vector<TForestList>& table, int k) {
    Rows rows;
    for (int entry = 3 * k; entry < 3 * k + 3; ++entry)
        rows.insert(rows.end(), table[entry].arrec.begin(), table[entry].arrec.end());
    return rows;
}

/// The classifier form of an untrimmed cell: the parts trimmed, a bare name kept as it stands; "-" when empty.
void setRated(XmlNode element, const QString& text) {
    if (text.isEmpty())
        element.setAttr("name", "-");
    else
        setClassifier(element, text, true);
}

void writeRowRate(const Section& section, int row, const RateCell& cell, XmlNode resources) {
    const QString text = rawText(section, row, cell.column);
    if (cell.form == Rated::Classifier)
        setRated(resources.addChild(cell.element), text);
    else if (cell.form == Rated::Composition)
        resources.addChild(cell.element, Trim(text).isEmpty() ? QString("-") : Trim(text));
    else if (const XmlNode element = resources.addChild(cell.element); !text.isEmpty())
        element.setText(text);
}

/// A bonitet or another average read as the rates hold it: "code=value", and the classes 5А and 5Б as 6 and 7.
double rateValue(const QString& cell) {
    const QString text = CodeName(cell).nameOrText();
    return TryStrToFloat(text).value_or(bonitetNumber(text));
}

/// The plain average of a set's cells as the rates hold them, written as the cell's form has it.
void writeMean(const Section& section, const Rows& rows, const RateCell& cell, XmlNode resources) {
    double sum = 0;
    for (const int row : rows)
        sum += rateValue(rawText(section, row, cell.column));
    const double mean = sum / double(rows.size());
    const QString text = cell.over == Over::Class ? bonitetName(std::clamp(int(Round(mean)), 1, 7))
                         : cell.decimals == 0     ? QString::number(Round(mean))
                                                  : rounded(mean, cell.decimals);
    if (cell.form == Rated::Classifier)
        resources.addChild(cell.element).setAttr("name", text);
    else
        resources.addChild(cell.element, text);
}

QString named(const TaxationRates& spec, const char* element) {
    return spec.prefix + QString::fromLatin1(element);
}

/// The block of nothing, its element under `parent`: zeros, and "-" for names and the composition.
void writeZeroRates(XmlNode parent, const TaxationRates& spec) {
    const XmlNode resources = parent.addChild(named(spec, "resources"));
    for (const RateCell& cell : spec.cells)
        if (cell.form == Rated::Classifier)
            resources.addChild(cell.element).setAttr("name", cell.zero);
        else
            resources.addChild(cell.element, cell.zero);
}

/// A stand's row: its farm's word where the farms are no rows of their own, its tree and its own block.
void writeStand(const Section& section, const TaxationRates& spec, int record, const QString& farm, XmlNode row) {
    if (!spec.farmRows)
        row.addChild(named(spec, "farm"), farm);
    writeForm(row, named(spec, "tree"), rawText(section, record, spec.tree), spec.treeForm, When::Named);
    writeRowRates(section, record, spec.cells, row.addChild(named(spec, "resources")));
}

/// The rates of nothing: the plot's, one special purpose's and one farm's blocks of zeros.
void writeEmptyRates(const TaxationRates& spec, XmlNode table) {
    writeZeroRates(table, spec);
    const XmlNode row = table.addChild(named(spec, "specialPurposeInfo")).addChild(named(spec, "row"));
    row.addChild(named(spec, "specialPurpose"), "Эксплуатационные леса");
    writeZeroRates(row, spec);
    std::vector<XmlNode> lists{row.addChild(named(spec, "farmInfo"))};
    if (spec.plotFarms)
        lists.push_back(table.addChild(named(spec, "farmInfo")));
    for (const XmlNode farms : lists) {
        const XmlNode farm = farms.addChild(named(spec, "row"));
        farm.addChild(named(spec, "farm"), "Хвойное");
        if (!spec.farmRows)
            farm.addChild(named(spec, "tree"), "-");
        writeZeroRates(farm, spec);
        if (spec.farmRows)
            farm.addChild(named(spec, "treeInfo"));
    }
}

/// A farm of a special purpose or of the plot: a row with its block and its stands, or its stands as rows.
void writeFarm(const Section& section, const Numbers& numbers, const TaxationRates& spec, const TForestList& entry,
               XmlNode farms) {
    if (!spec.farmRows) {
        for (const int record : entry.arrec)
            writeStand(section, spec, record, entry.farm, farms.addChild(named(spec, "row")));
        return;
    }
    if (entry.arrec.empty())
        return;
    const XmlNode row = farms.addChild(named(spec, "row"));
    row.addChild(named(spec, "farm"), entry.farm);
    writeGroupRates(section, numbers, entry.arrec, spec.cells, row.addChild(named(spec, "resources")));
    const XmlNode trees = row.addChild(named(spec, "treeInfo"));
    for (const int record : entry.arrec)
        writeStand(section, spec, record, entry.farm, trees.addChild(named(spec, "row")));
}

/// The stands grouped by the forest groups: the plot, each special purpose that has stands with its farms, then the
/// plot's farms where the rates list them.
void writeByGroups(const Section& section, const Numbers& numbers, const TaxationRates& spec, XmlNode table) {
    const std::vector<TForestList> forests = groupForests(section, spec);
    writeGroupRates(section, numbers, allRows(section), spec.cells, table.addChild(named(spec, "resources")));
    const XmlNode purposes = table.addChild(named(spec, "specialPurposeInfo"));
    for (int k = 0; k < 3; ++k) {
        const Rows rows = purposeRows(forests, k);
        if (rows.empty())
            continue;
        const XmlNode row = purposes.addChild(named(spec, "row"));
        row.addChild(named(spec, "specialPurpose"), QString(standPurposes[k]) + " леса");
        writeGroupRates(section, numbers, rows, spec.cells, row.addChild(named(spec, "resources")));
        const XmlNode farms = row.addChild(named(spec, "farmInfo"));
        for (int entry = 3 * k; entry < 3 * k + 3; ++entry)
            writeFarm(section, numbers, spec, forests[entry], farms);
    }
    if (!spec.plotFarms)
        return;
    const XmlNode farms = table.addChild(named(spec, "farmInfo"));
    for (int entry = 9; entry < 12; ++entry)
        writeFarm(section, numbers, spec, forests[entry], farms);
}

/// A block of the grid's own rows: the row that names a special purpose or a farm, and the row after it that closes
/// the block with its sums.
struct Block {
    int caption;
    int total;
};

class TotalRows {
public:
    explicit TotalRows(const Section& section) : section_(section) {}

    QString caption(int row) const { return Trim(rawText(section_, row, 1)); }

    /// The blocks of a level that lie between the rows `first` and `last` (`last` left out), in the grid's order:
    /// each caption with the first row after it that closes it. Any name is a block, not only the three special
    /// purposes and farms that a table made from the map holds.
    std::vector<Block> blocks(int first, int last, const RateLevel& level) const {
        std::vector<Block> found;
        for (int row = first; row < last; ++row) {
            const QString name = caption(row);
            if (name.isEmpty() || closes(name))
                continue;
            const QString total = name + QString::fromUtf8(level.closing);
            for (int end = row + 1; end < last; ++end)
                if (EqualText(caption(end), total)) {
                    found.push_back({row, end});
                    row = end;
                    break;
                }
        }
        return found;
    }

private:
    static bool closes(const QString& name) {
        return std::ranges::any_of(
                   rateLevels,
                   [&](const RateLevel& level) { return name.endsWith(QString::fromUtf8(level.closing)); }) ||
               EqualText(name, lastCaption) || EqualText(name, plotCaption);
    }

    const Section& section_;
};

/// The blocks of a level between the rows `first` and `last`, each a row with its caption, its sums and what lies
/// between them.
void writeBlocks(const Section& section, const TotalRows& totals, int first, int last, std::size_t level,
                 XmlNode list) {
    for (const Block& block : totals.blocks(first, last, rateLevels[level])) {
        const XmlNode row = list.addChild("ns7:row");
        row.addChild(named(projectRates, rateLevels[level].key), rawText(section, block.caption, 1));
        writeRowRates(section, block.total, projectRates.cells, row.addChild("ns7:resources"));
        if (level + 1 < std::size(rateLevels)) {
            const XmlNode below = row.addChild(named(projectRates, rateLevels[level + 1].list));
            writeBlocks(section, totals, block.caption + 1, block.total, level + 1, below);
            continue;
        }
        const XmlNode trees = row.addChild("ns7:treeInfo");
        for (int record = block.caption + 1; record < block.total; ++record)
            writeStand(section, projectRates, record, {}, trees.addChild("ns7:row"));
    }
}

/// The rates as the grid holds them with their own sums: the special purposes before the plot's row, each with its
/// farms, then the farms of the whole plot after it.
void writeByTotalRows(const Section& section, int plotRow) {
    const TotalRows totals(section);
    const XmlNode plot = section.rows.addChild("ns7:resources");
    if (plotRow >= 0)
        writeRowRates(section, plotRow, projectRates.cells, plot);
    const XmlNode purposes = section.rows.addChild("ns7:specialPurposeInfo");
    if (plotRow >= 0)
        writeBlocks(section, totals, 0, plotRow, 0, purposes);
    writeBlocks(section, totals, plotRow + 1, section.rowCount(), 1, section.rows.addChild("ns7:farmInfo"));
}

constexpr RateCell projectCells[] = {
    {"ns7:area", 9, Rated::Text, "0", Over::Sum}, {"ns7:age", 10, Rated::Text, "0"},
    {"ns7:bonitet", 11, Rated::Classifier, "-"},  {"ns7:completeness", 12, Rated::Classifier, "-"},
    {"ns7:volume", 13, Rated::Text, "0"},         {"ns7:ripeAndOverripe", 14, Rated::Text, "0"},
    {"ns7:growth", 15, Rated::Text, "0"},         {"ns7:composition", 16, Rated::Text, "-"},
};
constexpr RateCell plotCells[] = {
    {"ns6:composition", 3, Rated::Composition, "-", Over::Dash},
    {"ns6:age", 4, Rated::Text, "0", Over::Mean},
    {"ns6:bonitet", 5, Rated::Classifier, "-", Over::Class},
    {"ns6:completeness", 6, Rated::Classifier, "-", Over::Mean, 1},
    {"ns6:middle", 7, Rated::Text, "0", Over::Mean, 2},
    {"ns6:ripening", 8, Rated::Text, "0", Over::Mean, 2},
    {"ns6:ripeAndOverripe", 9, Rated::Text, "0", Over::Mean, 2},
};

/// The project's rates before "4.6": a row for each record that names its special purpose, the older versions
/// naming it by its reference as well as by its text.
constexpr Column rowFormColumns[] = {
    {"specialPurpose", contains("specialPurpose"), Value::Purpose, When::NonEmpty, onlyOld},
    {"specialPurpose", contains("specialPurpose"), Value::TrimmedName, When::NonEmpty, notOld},
    {"farm", contains("row/farm"), Value::Text, When::NonEmpty},
    {"tree", contains("row/tree"), Value::Classifier},
    {"area", contains("row/area")},
    {"age", contains("row/age")},
    {"bonitet", contains("row/bonitet"), Value::Classifier},
    {"completeness", contains("row/completeness"), Value::Classifier},
    {"volume", contains("row/volume")},
    {"ripeAndOverripe", contains("row/ripeAndOverripe")},
    {"growth", contains("row/growth")},
    {"composition", contains("row/composition")},
};

void writeRowForm(TObjXML& run, const Section& section) {
    const Found purpose = findColumn(run, section, "specialPurpose");
    Rows named;
    for (int row = 0; row < section.rowCount(); ++row)
        if (!cellText(section, row, purpose).isEmpty())
            named.push_back(row);
    writeRecords(run, section, {{}, rowFormColumns}, {}, &named);
}

} // namespace

const RateLevel rateLevels[2] = {{"specialPurposeInfo", "specialPurpose", " всего:"}, {"farmInfo", "farm", " итого:"}};
const TaxationRates projectRates{"ns7:", 6, 7, 8, projectCells, true, true, Value::Classifier};
const TaxationRates plotRates{"ns6:", 0, 1, 2, plotCells, false, false, Value::Named};

std::span<const Column> ratesRows() {
    return rowFormColumns;
}

void writeRowRates(const Section& section, int row, std::span<const RateCell> cells, XmlNode resources) {
    for (const RateCell& cell : cells)
        writeRowRate(section, row, cell, resources);
}

void writeGroupRates(const Section& section, const Numbers& numbers, const Rows& rows, std::span<const RateCell> cells,
                     XmlNode resources) {
    for (const RateCell& cell : cells)
        if (cell.over == Over::Sum)
            addNumber(resources, cell.element, numbers.sum(rows, cell.column));
        else if (rows.empty())
            continue;
        else if (cell.over == Over::First)
            writeRowRate(section, rows.front(), cell, resources);
        else if (cell.over == Over::Dash)
            resources.addChild(cell.element, "-");
        else
            writeMean(section, rows, cell, resources);
}

void WriteATR(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, {TableForm::Numbered, "ns4:", true, true, true});
    if (section.stopped)
        return;
    if (section.emptyWanted)
        return writeEmptyRates(projectRates, section.rows);
    if (!isFrom(run, "4.6"))
        return writeRowForm(run, section);
    // A table without records, written for the texts around it: the totals of nothing and no groups.
    if (section.rowCount() == 0) {
        writeZeroRates(section.rows, projectRates);
        section.rows.addChild("ns7:specialPurposeInfo");
        section.rows.addChild("ns7:farmInfo");
        return;
    }
    for (const int fixed : {1, 6, 7, 8, 16})
        findColumn(run, section, at(fixed));
    const Numbers numbers(run, section);
    int plotRow = -1;
    for (int row = 0; row < section.rowCount(); ++row) {
        const QString text = Trim(rawText(section, row, 1));
        if (EqualText(text, lastCaption))
            return writeByTotalRows(section, plotRow);
        if (EqualText(text, plotCaption))
            plotRow = row;
    }
    writeByGroups(section, numbers, projectRates, section.rows);
}

void WriteATR2(TObjXML& run, XmlNode node, XmlNode out) {
    const TComplexControl* control = run.document.ControlByXSDPath(node.attr("Source"));
    if (!control || !control->table())
        return;
    if (const TGroupControl* group = run.document.GroupByIndex(control->GroupNumber); group && !group->checked()) {
        if (run.document.settings.checkEmpty)
            writeEmptyRates(plotRates, out);
        return;
    }
    const Section section = openSection(run, node, out, {TableForm::None, "", true, true});
    if (section.stopped)
        return;
    findColumn(run, section, at(9));
    // The averages count a number that does not parse as 0; the run names each such cell.
    const Numbers numbers(run, section);
    for (const RateCell& cell : plotRates.cells)
        if (cell.over == Over::Mean && cell.form == Rated::Text)
            for (int row = 0; row < section.rowCount(); ++row)
                numbers.tryCell(row, cell.column);
    writeByGroups(section, numbers, plotRates, out);
}

} // namespace kivo::forest
