#include "framework/core/code_name.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/forestry/xml_import/classifiers.h"
#include "plan/forestry/xml_import/reader_rows.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/xml/forestry/grouping.h"
#include "plan/xml/forestry/taxation_rates.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

// The reader of the average taxation rates of a project, a grid that holds its own sums.

namespace kivo::forest {

namespace {

/// A bonitet or a completeness: "id=name" when the id holds more than blanks, else the name alone; one that gives
/// neither, its text.
QString rateClass(XmlNode element, bool completeness) {
    if (!element.raw().attribute("id") && !element.raw().attribute("name")) {
        const QString text = textOf(element);
        return completeness ? QString(text).replace(',', '.') : text;
    }
    markRead(element);
    // Made in bytes, for the many stands of a large file: a completeness's decimal comma becomes a point.
    const pugi::xml_attribute id = element.raw().attribute("id"), name = element.raw().attribute("name");
    const char* code = id.value();
    const bool coded =
        std::any_of(code, code + std::strlen(code), [](char c) { return static_cast<unsigned char>(c) > ' '; });
    if (!coded && !name)
        return {};
    QVarLengthArray<char, 128> bytes;
    if (coded) {
        bytes.append(code, int(std::strlen(code)));
        bytes.append('=');
    }
    for (const char* at = name.value(); *at; ++at)
        bytes.append(completeness && *at == ',' ? '.' : *at);
    return cachedText(bytes.constData(), std::size_t(bytes.size()));
}

/// The cell of the project's block of rates that an element holds; null for none.
const RateCell* blockCell(XmlNode element) {
    const char* own = localNameOf(element);
    for (const RateCell& cell : projectRates.cells)
        if (sameName(own, std::strchr(cell.element, ':') + 1))
            return &cell;
    return nullptr;
}

/// An element of a block of rates: a bonitet or a completeness as its class, any other as its text.
QString blockValue(const RateCell& cell, XmlNode element) {
    return cell.form == Rated::Classifier ? rateClass(element, hasLocalName(element, "completeness")) : textOf(element);
}

/// Fills the cells of the records of the taxation rates, a grid that holds its own sums, by the columns of their
/// writer. A classifier's code that the file gives without its name gets the name from the column's list.
class RatesRecords {
public:
    explicit RatesRecords(const Table& table) : table_(table), columns_(table.columnCount()) {}

    Row& add() { return records_.emplace_back(columns_); }
    void put(Row& record, int column, const QString& value) const {
        if (column < 0 || column >= columns_)
            return;
        // A code without its name, "code=".
        const QString named = CodeName::lacksName(value) ? picked_.of(table_.column(column), value) : value;
        if (CodeName::lacksName(named) && !unnamed_.contains(named.chopped(1)))
            unnamed_ << named.chopped(1);
        record[column] = Cell(named);
    }
    /// The codes that came without a name, which no list gave one.
    const QStringList& unnamed() const { return unnamed_; }
    /// A resources block, into the columns of its cells.
    void readBlock(Row& record, XmlNode resources) const {
        for (XmlNode child = resources.firstChild(); child; child = child.nextSibling())
            if (const RateCell* cell = blockCell(child))
                put(record, cell->column, blockValue(*cell, child));
    }
    /// A record of sums, captioned.
    void addTotals(const QString& caption, XmlNode resources) {
        Row& record = add();
        put(record, 1, caption);
        readBlock(record, resources);
    }
    /// The rows of a level, each a record captioned with its key, what its list below holds, and the record of its
    /// sums: the writer finds each block again by its two records, whatever its key. The stands keep the keys in
    /// force above them.
    void readLevel(XmlNode list, std::size_t level, QStringList& keys) {
        for (const XmlNode& row : rowsOf(list, "row")) {
            QString& key = keys[int(level)];
            key.clear();
            XmlNode totals;
            const std::size_t caption = records_.size();
            add();
            for (XmlNode child = row.firstChild(); child; child = child.nextSibling())
                if (hasLocalName(child, rateLevels[level].key)) {
                    key = textOf(child);
                    put(records_[caption], 1, key);
                } else if (hasLocalName(child, "resources")) {
                    totals = child;
                } else if (level + 1 < std::size(rateLevels) && hasLocalName(child, rateLevels[level + 1].list)) {
                    readLevel(child, level + 1, keys);
                } else if (level + 1 == std::size(rateLevels) && hasLocalName(child, "treeInfo")) {
                    readStands(child, keys);
                }
            if (totals)
                addTotals(key + QString::fromUtf8(rateLevels[level].closing), totals);
        }
    }

    std::vector<Row> records_;

private:
    void readStands(XmlNode list, const QStringList& keys) {
        for (const XmlNode& stand : rowsOf(list, "row")) {
            Row& record = add();
            for (XmlNode part = stand.firstChild(); part; part = part.nextSibling())
                if (hasLocalName(part, "tree")) {
                    put(record, projectRates.purpose, keys[0]);
                    put(record, projectRates.farm, keys[1]);
                    put(record, projectRates.tree, elementValue(part));
                } else if (hasLocalName(part, "resources")) {
                    readBlock(record, part);
                }
        }
    }

    const Table& table_;
    mutable PickedValues picked_;
    mutable QStringList unnamed_;
    int columns_;
};

/// The rates of a file before 4.6, whose layout names its cells without a prefix: a record a row, its cells where
/// their writer puts them.
void readUnprefixedRates(RatesRecords& records, const Table& table, XmlNode element, const QString& version) {
    const std::vector<CellPlace> places = writerPlaces(table, ratesRows(), {}, version);
    int number = 0;
    for (const XmlNode& row : rowsOf(element, "row")) {
        Row& record = records.add();
        records.put(record, 0, QString::number(++number));
        for (const CellPlace& place : places)
            if (const XmlNode cell = cellElement(row, place.element)) {
                const RateCell* rate = blockCell(cell);
                records.put(record, place.column, rate ? blockValue(*rate, cell) : elementValue(cell));
            }
    }
}

/// The rates by special purpose, each with its farms and total, then the plot's total around its farms.
void readRatesByPurpose(RatesRecords& records, XmlNode element) {
    XmlNode purposes, plotFarms, plotTotals;
    if (const XmlNode tableElement = childByLocalName(element, "table"))
        for (XmlNode child = tableElement.firstChild(); child; child = child.nextSibling()) {
            if (hasLocalName(child, rateLevels[0].list))
                purposes = child;
            else if (hasLocalName(child, rateLevels[1].list))
                plotFarms = child;
            else if (hasLocalName(child, "resources"))
                plotTotals = child;
        }
    // The plot's farms keep the special purpose last read.
    QStringList keys{QString(), QString()};
    records.readLevel(purposes ? purposes : element, 0, keys);
    // The plot's total stands twice, before and after its breakdown by farm, as its writer reads it.
    if (plotTotals)
        records.addTotals(QString::fromUtf8(plotCaption), plotTotals);
    if (plotFarms)
        records.readLevel(plotFarms, 1, keys);
    if (plotTotals)
        records.addTotals(QString::fromUtf8(lastCaption), plotTotals);
}

} // namespace

bool ReadAverageTaxationRates(ImportContext& context, TComplexControl& control, XmlNode element) {
    Table* table = control.table();
    if (!table)
        return false;
    RatesRecords records(*table);
    if (context.ImportVersion < QLatin1String("4.6")) {
        readUnprefixedRates(records, *table, element, context.ImportVersion);
    } else {
        readRatesByPurpose(records, element);
        const bool perUnit = control.document().settings.checkPol;
        for (const int column : {0, 2, 3, 4, 5})
            if (column < table->columnCount())
                table->setColumnVisible(column, perUnit);
        if (table->columnCount() > 1)
            table->setColumnCaption(1, QString::fromUtf8(perUnit ? "Номер лесосеки" : "Название группы"));
    }
    const bool any = !records.records_.empty();
    for (const QString& code : records.unnamed())
        context.messages << QString::fromUtf8("«%1»: код «%2» дан в файле без наименования, которого нет и в "
                                              "справочнике; наименование нужно выбрать в форме.")
                                .arg(control.Caption, code);
    table->setRows(std::move(records.records_));
    return any;
}

} // namespace kivo::forest
