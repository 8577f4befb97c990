#include "framework/core/code_name.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/forestry/xml_import/classifiers.h"
#include "plan/forestry/xml_import/grouped_rows.h"
#include "plan/forestry/xml_import/reader_rows.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/xml/forestry/distribution.h"
#include "plan/xml/forestry/grouping.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

// The readers of the general part of a project that group their rows: the distribution by special purpose and
// the average taxation rates.

namespace kivo::forest {

bool ReadDistributionSpecialPurpose(ImportContext& context, TComplexControl& control, XmlNode element) {
    return readGrouping(context, control, element, distributionGroups);
}

namespace {

/// A bonitet or a completeness: "id=name" when the id holds more than blanks, else the name alone.
QString rateClass(XmlNode element, bool completeness) {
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

/// Fills the cells of one record of the taxation rates by the fixed positions that their writer reads. A classifier's
/// code that the file gives without its name gets the name from the column's list.
class RatesRecords {
public:
    explicit RatesRecords(const Table& table) : table_(table), columns_(table.columnCount()) {}

    Row& add() { return records_.emplace_back(columns_); }
    void put(Row& record, int column, const QString& value) const {
        if (column < 0 || column >= columns_)
            return;
        const auto unnamed = [](const CodeName& coded) { return coded.paired() && coded.name().isEmpty(); };
        const QString named = unnamed(CodeName(value)) ? picked_.of(table_.column(column), value) : value;
        if (const CodeName coded(named); unnamed(coded) && !unnamed_.contains(coded.code()))
            unnamed_ << coded.code();
        record[column] = Cell(named);
    }
    /// The codes that came without a name, which no list gave one.
    const QStringList& unnamed() const { return unnamed_; }
    /// A resources block, into columns 9 to 16.
    void ReadTaxationRatesResources(Row& record, XmlNode resources) const {
        static const char* const parts[] = {
            "area", "age", "bonitet", "completeness", "volume", "ripeAndOverripe", "growth", "composition"};
        for (XmlNode child = resources.firstChild(); child; child = child.nextSibling()) {
            const char* name = localNameOf(child);
            // Told by the first letter, as a large file holds many of them.
            int first = 0, last = 0;
            switch (*name | 0x20) {
            case 'a':
                last = 2;
                break;
            case 'b':
                first = 2, last = 3;
                break;
            case 'c':
                first = 3, last = 8;
                break;
            case 'v':
                first = 4, last = 5;
                break;
            case 'r':
                first = 5, last = 6;
                break;
            case 'g':
                first = 6, last = 7;
                break;
            default:
                break;
            }
            for (int part = first; part < last; ++part)
                if (sameName(name, parts[part])) {
                    put(record, 9 + part, part == 2 || part == 3 ? rateClass(child, part == 3) : textOf(child));
                    break;
                }
        }
    }
    /// The farms of a list, each with its species and its total, whatever its name: the writer finds each farm again
    /// by its record and the total that closes it.
    void readFarms(XmlNode list, const QString& purpose) {
        for (const XmlNode& row : rowsOf(list, "row")) {
            QString farm;
            XmlNode totals;
            const size_t farmRecord = records_.size();
            add();
            for (XmlNode child = row.firstChild(); child; child = child.nextSibling()) {
                if (hasLocalName(child, "farm")) {
                    farm = textOf(child);
                    put(records_[farmRecord], 1, farm);
                } else if (hasLocalName(child, "resources")) {
                    totals = child;
                } else if (hasLocalName(child, "treeInfo")) {
                    for (const XmlNode& stand : rowsOf(child, "row")) {
                        Row& record = add();
                        for (XmlNode part = stand.firstChild(); part; part = part.nextSibling()) {
                            if (hasLocalName(part, "tree")) {
                                put(record, 6, purpose);
                                put(record, 7, farm);
                                put(record, 8, elementValue(part));
                            } else if (hasLocalName(part, "resources")) {
                                ReadTaxationRatesResources(record, part);
                            }
                        }
                    }
                }
            }
            if (totals) {
                Row& record = add();
                put(record, 1, farm + QString::fromUtf8(" итого:"));
                ReadTaxationRatesResources(record, totals);
            }
        }
    }

    std::vector<Row> records_;

private:
    const Table& table_;
    mutable PickedValues picked_;
    mutable QStringList unnamed_;
    int columns_;
};

} // namespace

namespace {

/// The rates of a file before 4.6, whose layout names its cells without a prefix: a record a row.
void readUnprefixedRates(RatesRecords& records, const Table& table, XmlNode element) {
    const std::pair<const char*, const char*> cells[] = {{"specialPurpose", "specialPurpose"},
                                                         {"farm", "farm"},
                                                         {"tree", "tree"},
                                                         {"area", "row/area"},
                                                         {"age", "row/age"},
                                                         {"bonitet", "bonitet"},
                                                         {"completeness", "completeness"},
                                                         {"volume", "row/volume"},
                                                         {"ripeAndOverripe", "row/ripeAndOverripe"},
                                                         {"growth", "row/growth"},
                                                         {"composition", "row/composition"}};
    std::vector<int> columns;
    for (const auto& [name, part] : cells) {
        int found = -1;
        for (int index = 0; index < table.columnCount() && found < 0; ++index)
            if (table.column(index).XSDPath.contains(QLatin1String(part)))
                found = index;
        columns.push_back(found);
    }
    int number = 0;
    for (const XmlNode& row : rowsOf(element, "row")) {
        Row& record = records.add();
        records.put(record, 0, QString::number(++number));
        for (XmlNode child = row.firstChild(); child; child = child.nextSibling())
            for (size_t cell = 0; cell < std::size(cells); ++cell)
                if (columns[cell] >= 0 && hasLocalName(child, cells[cell].first))
                    records.put(record, columns[cell],
                                cell == 0 || cell == 2 ? elementValue(child)
                                : cell == 5            ? rateClass(child, false)
                                : cell == 6            ? rateClass(child, true)
                                                       : textOf(child));
    }
}

/// The rates by special purpose, each with its farms and total, then the plot's total around its farms.
void readRatesByPurpose(RatesRecords& records, XmlNode element) {
    XmlNode purposes, plotFarms, plotTotals;
    if (const XmlNode tableElement = childByLocalName(element, "table"))
        for (XmlNode child = tableElement.firstChild(); child; child = child.nextSibling()) {
            if (hasLocalName(child, "specialPurposeInfo"))
                purposes = child;
            else if (hasLocalName(child, "farmInfo"))
                plotFarms = child;
            else if (hasLocalName(child, "resources"))
                plotTotals = child;
        }
    QString purpose;
    for (const XmlNode& group : rowsOf(purposes ? purposes : element, "row")) {
        // So does a special purpose, the three and any other.
        purpose.clear();
        XmlNode totals;
        const size_t groupRecord = records.records_.size();
        records.add();
        for (XmlNode child = group.firstChild(); child; child = child.nextSibling()) {
            if (hasLocalName(child, "specialPurpose")) {
                purpose = textOf(child);
                records.put(records.records_[groupRecord], 1, purpose);
            } else if (hasLocalName(child, "resources")) {
                totals = child;
            } else if (hasLocalName(child, "farmInfo")) {
                records.readFarms(child, purpose);
            }
        }
        if (totals) {
            Row& record = records.add();
            records.put(record, 1, purpose + QString::fromUtf8(" всего:"));
            records.ReadTaxationRatesResources(record, totals);
        }
    }
    // The plot's total stands twice, before and after its breakdown by farm, as its writer reads it.
    if (plotTotals) {
        Row& record = records.add();
        records.put(record, 1, QString::fromUtf8("Всего на лесном участке"));
        records.ReadTaxationRatesResources(record, plotTotals);
    }
    if (plotFarms)
        records.readFarms(plotFarms, purpose);
    if (plotTotals) {
        Row& record = records.add();
        records.put(record, 1, QString::fromUtf8("ВСЕГО"));
        records.ReadTaxationRatesResources(record, plotTotals);
    }
}

} // namespace

bool ReadAverageTaxationRates(ImportContext& context, TComplexControl& control, XmlNode element) {
    Table* table = control.table();
    if (!table)
        return false;
    RatesRecords records(*table);
    if (context.ImportVersion < QLatin1String("4.6")) {
        readUnprefixedRates(records, *table, element);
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
