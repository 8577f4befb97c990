#include "plan/xml/forestry/taxation_rates.h"

#include "framework/core/code_name.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kivo::forest {
namespace {

constexpr const char* purposeWords[] = {"Защитные", "Эксплуатационные", "Резервные"};
constexpr const char* farmWords[] = {"Хвойное", "Твердолиственное", "Мягколиственное"};

/// The classifier form of an untrimmed cell: the parts trimmed, a bare name kept as it stands; "-" when empty.
void setRated(XmlNode element, const QString& text) {
    if (text.isEmpty())
        element.setAttr("name", "-");
    else
        setClassifier(element, text, true);
}

XmlNode addText(XmlNode parent, const char* name, const QString& text) {
    const XmlNode element = parent.addChild(name);
    if (!text.isEmpty())
        element.setText(text);
    return element;
}

constexpr RateCell atrCells[] = {
    {"ns7:area", 9, Rated::Text, "0"},           {"ns7:age", 10, Rated::Text, "0"},
    {"ns7:bonitet", 11, Rated::Classifier, "-"}, {"ns7:completeness", 12, Rated::Classifier, "-"},
    {"ns7:volume", 13, Rated::Text, "0"},        {"ns7:ripeAndOverripe", 14, Rated::Text, "0"},
    {"ns7:growth", 15, Rated::Text, "0"},        {"ns7:composition", 16, Rated::Text, "-"},
};
constexpr RateCell atr2Cells[] = {
    {"ns6:composition", 3, Rated::Composition, "-"},
    {"ns6:age", 4, Rated::Text, "0"},
    {"ns6:bonitet", 5, Rated::Classifier, "-"},
    {"ns6:completeness", 6, Rated::Classifier, "-"},
    {"ns6:middle", 7, Rated::Text, "0"},
    {"ns6:ripening", 8, Rated::Text, "0"},
    {"ns6:ripeAndOverripe", 9, Rated::Text, "0"},
};

} // namespace

void writeRowRates(const Section& section, int row, std::span<const RateCell> cells, XmlNode resources) {
    for (const RateCell& cell : cells) {
        const QString text = rawText(section, row, cell.column);
        if (cell.form == Rated::Classifier)
            setRated(resources.addChild(cell.element), text);
        else if (cell.form == Rated::Composition)
            resources.addChild(cell.element, Trim(text).isEmpty() ? QString("-") : Trim(text));
        else
            addText(resources, cell.element, text);
    }
}

namespace {

/// A block of the grid's own rows: the row that names a special purpose or a farm, and the row after it that closes
/// the block with its sums, captioned with the name and " всего:" (a special purpose) or " итого:" (a farm).
struct Block {
    int caption;
    int total;
};

class TotalRows {
public:
    explicit TotalRows(const Section& section) : section_(section) {}

    QString caption(int row) const { return Trim(rawText(section_, row, 1)); }

    /// The blocks that lie between the rows `first` and `last` (`last` left out), in the grid's order: each caption
    /// with the first row after it that closes it. Any name is a block, not only the three special purposes and
    /// farms that a table made from the map holds.
    std::vector<Block> blocks(int first, int last, const QString& closing) const {
        std::vector<Block> found;
        for (int row = first; row < last; ++row) {
            const QString name = caption(row);
            if (name.isEmpty() || closes(name))
                continue;
            const QString total = name + closing;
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
        return name.endsWith(QString::fromUtf8(" всего:")) || name.endsWith(QString::fromUtf8(" итого:")) ||
               EqualText(name, "ВСЕГО") || EqualText(name, "Всего на лесном участке");
    }

    const Section& section_;
};

const QString purposeTotal = QString::fromUtf8(" всего:");
const QString farmTotal = QString::fromUtf8(" итого:");

void writeTreeRow(const Section& section, int row, XmlNode trees) {
    const XmlNode item = trees.addChild("ns7:row");
    setClassifier(item.addChild("ns7:tree"), rawText(section, row, 8), true);
    writeRowRates(section, row, atrCells, item.addChild("ns7:resources"));
}

void writeFarmBlock(const Section& section, const Block& block, XmlNode farms) {
    const XmlNode row = farms.addChild("ns7:row");
    row.addChild("ns7:farm", rawText(section, block.caption, 1));
    writeRowRates(section, block.total, atrCells, row.addChild("ns7:resources"));
    const XmlNode trees = row.addChild("ns7:treeInfo");
    for (int record = block.caption + 1; record < block.total; ++record)
        writeTreeRow(section, record, trees);
}

/// The rates as the grid holds them with their own sums (a table read back from a file): the special purposes
/// before the plot's total, each with its farms, then the farms of the whole plot after it.
void writeByTotalRows(const Section& section, int plotRow) {
    const TotalRows totals(section);
    const XmlNode plot = section.rows.addChild("ns7:resources");
    if (plotRow >= 0)
        writeRowRates(section, plotRow, atrCells, plot);
    const XmlNode purposes = section.rows.addChild("ns7:specialPurposeInfo");
    if (plotRow >= 0)
        for (const Block& purpose : totals.blocks(0, plotRow, purposeTotal)) {
            const XmlNode row = purposes.addChild("ns7:row");
            row.addChild("ns7:specialPurpose", rawText(section, purpose.caption, 1));
            writeRowRates(section, purpose.total, atrCells, row.addChild("ns7:resources"));
            const XmlNode farms = row.addChild("ns7:farmInfo");
            for (const Block& farm : totals.blocks(purpose.caption + 1, purpose.total, farmTotal))
                writeFarmBlock(section, farm, farms);
        }
    const XmlNode farms = section.rows.addChild("ns7:farmInfo");
    for (const Block& farm : totals.blocks(plotRow + 1, section.rowCount(), farmTotal))
        writeFarmBlock(section, farm, farms);
}

void writeFarmEntry(const Section& section, const Numbers& numbers, const TForestList& entry, XmlNode farms) {
    const XmlNode row = farms.addChild("ns7:row");
    row.addChild("ns7:farm", entry.farm);
    WriteATRGroupResources(section, numbers, entry.arrec, row.addChild("ns7:resources"));
    const XmlNode trees = row.addChild("ns7:treeInfo");
    for (const int record : entry.arrec)
        writeTreeRow(section, record, trees);
}

void writeByGroups(const Section& section, const Numbers& numbers) {
    const std::vector<TForestList> table = groupForests(section, 6, 7, true);
    WriteATRGroupResources(section, numbers, allRows(section), section.rows.addChild("ns7:resources"));
    const XmlNode purposes = section.rows.addChild("ns7:specialPurposeInfo");
    for (int k = 0; k < 3; ++k) {
        const Rows rows = purposeRows(table, k);
        if (rows.empty())
            continue;
        const XmlNode row = purposes.addChild("ns7:row");
        row.addChild("ns7:specialPurpose", QString(purposeWords[k]) + " леса");
        WriteATRGroupResources(section, numbers, rows, row.addChild("ns7:resources"));
        const XmlNode farms = row.addChild("ns7:farmInfo");
        for (int entry = 3 * k; entry < 3 * k + 3; ++entry)
            if (table[entry].nrec > 0)
                writeFarmEntry(section, numbers, table[entry], farms);
    }
    const XmlNode farms = section.rows.addChild("ns7:farmInfo");
    for (int entry = 9; entry < 12; ++entry)
        if (table[entry].nrec > 0)
            writeFarmEntry(section, numbers, table[entry], farms);
}

void WriteATREmpty(XmlNode table) {
    writeZeroRates(table, atrRates);
    const XmlNode row = table.addChild("ns7:specialPurposeInfo").addChild("ns7:row");
    row.addChild("ns7:specialPurpose", "Эксплуатационные леса");
    writeZeroRates(row, atrRates);
    for (const XmlNode farms : {row.addChild("ns7:farmInfo"), table.addChild("ns7:farmInfo")}) {
        const XmlNode farm = farms.addChild("ns7:row");
        farm.addChild("ns7:farm", "Хвойное");
        writeZeroRates(farm, atrRates);
        farm.addChild("ns7:treeInfo");
    }
}

constexpr Column rowFormColumns[] = {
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
    // The older projects name the special purpose by its reference as well as by its text.
    const Value purposeForm = isOneOf(run, {"4.1", "4.2", "4.3"}) ? Value::Purpose : Value::NamePart;
    std::vector<Found> found;
    for (const Column& column : rowFormColumns)
        found.push_back(findColumn(run, section, column.look));
    for (int row = 0; row < section.rowCount(); ++row) {
        const QString text = cellText(section, row, purpose);
        if (text.isEmpty())
            continue;
        const XmlNode element = section.rows.addChild("row");
        writeCell(run, element, "specialPurpose", purposeForm == Value::Purpose ? Trim(text) : Trim(namePart(text)),
                  purposeForm, When::NonEmpty, purpose);
        for (size_t index = 0; index < found.size(); ++index)
            writeCell(run, element, rowFormColumns[index].element, cellText(section, row, found[index]),
                      rowFormColumns[index].value, rowFormColumns[index].when, found[index]);
    }
}

/// A bonitet or another average read as the rates hold it: "code=value", and the classes 5А and 5Б as 6 and 7.
double rateValue(const QString& cell) {
    const QString text = CodeName(cell).nameOrText();
    if (const std::optional<double> value = TryStrToFloat(text))
        return *value;
    if (text == "5А")
        return 6;
    return text == "5Б" ? 7 : 0;
}

} // namespace

const RateBlock atrRates{"ns7:resources", atrCells};
const RateBlock atr2Rates{"ns6:resources", atr2Cells};

void writeZeroRates(XmlNode parent, const RateBlock& block) {
    const XmlNode resources = parent.addChild(block.resources);
    for (const RateCell& cell : block.cells)
        if (cell.form == Rated::Classifier)
            resources.addChild(cell.element).setAttr("name", cell.zero);
        else
            resources.addChild(cell.element, cell.zero);
}

std::vector<TForestList> groupForests(const Section& section, int purposeColumn, int farmColumn, bool withPlotFarms) {
    std::vector<TForestList> table;
    for (const char* purpose : purposeWords)
        for (const char* farm : farmWords)
            table.push_back({purpose, farm, {}, 0, {}});
    for (const char* farm : farmWords)
        table.push_back({{}, farm, {}, 0, {}});
    for (int row = 0; row < section.rowCount(); ++row) {
        const QString purpose = CodeName(rawText(section, row, purposeColumn)).nameOrText();
        const QString farm = rawText(section, row, farmColumn);
        for (int entry = 0; entry < (withPlotFarms ? 12 : 9); ++entry) {
            TForestList& group = table[entry];
            if ((entry >= 9 || purpose.contains(group.mean)) && farm.contains(group.farm)) {
                group.arrec.push_back(row);
                ++group.nrec;
            }
        }
    }
    return table;
}

Rows purposeRows(const std::vector<TForestList>& table, int k) {
    Rows rows;
    for (int entry = 3 * k; entry < 3 * k + 3; ++entry)
        rows.insert(rows.end(), table[entry].arrec.begin(), table[entry].arrec.end());
    return rows;
}

void WriteATRGroupResources(const Section& section, const Numbers& numbers, const Rows& rows, XmlNode resources) {
    addNumber(resources, "ns7:area", numbers.sum(rows, 9));
    if (!rows.empty())
        writeRowRates(section, rows.front(), std::span(atrCells).subspan(1), resources);
}

void WriteATR2GroupResources(const Section& section, const Rows& rows, XmlNode resources) {
    if (rows.empty())
        return;
    std::array<double, 6> sums{};
    for (const int row : rows)
        for (int column = 4; column <= 9; ++column)
            sums[column - 4] += rateValue(rawText(section, row, column));
    const double n = double(rows.size());
    static const QStringList classes{"1", "2", "3", "4", "5", "5А", "5Б"};
    const int bonitet = std::clamp(int(Round(sums[1] / n)), 1, 7);
    resources.addChild("ns6:composition", "-");
    resources.addChild("ns6:age", QString::number(Round(sums[0] / n)));
    resources.addChild("ns6:bonitet").setAttr("name", classes[bonitet - 1]);
    resources.addChild("ns6:completeness").setAttr("name", rounded(sums[2] / n, 1));
    addRounded(resources, "ns6:middle", sums[3] / n, 2);
    addRounded(resources, "ns6:ripening", sums[4] / n, 2);
    addRounded(resources, "ns6:ripeAndOverripe", sums[5] / n, 2);
}

void WriteATR(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, {TableForm::Numbered, "ns4:", true, true, true});
    if (section.stopped)
        return;
    if (section.emptyWanted)
        return WriteATREmpty(section.rows);
    if (!isFrom(run, "4.6"))
        return writeRowForm(run, section);
    // A table without records, written for the texts around it: the totals of nothing and no groups.
    if (section.rowCount() == 0) {
        writeZeroRates(section.rows, atrRates);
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
        if (EqualText(text, "ВСЕГО"))
            return writeByTotalRows(section, plotRow);
        if (EqualText(text, "Всего на лесном участке"))
            plotRow = row;
    }
    writeByGroups(section, numbers);
}

} // namespace kivo::forest
