#include "framework/core/code_name.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/forestry/xml_import/classifiers.h"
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
namespace {

/// Where the distribution's four values go in the form's table.
struct PurposeColumns {
    int purpose, category, area, percent;
};

/// The number of an area or a percent below a resources block; 0 when there is none or it does not parse.
double shareOf(XmlNode resources, const char* name) {
    return TryStrToFloat(childByLocalName(resources, name).text().trimmed()).value_or(0);
}

/// Puts the area and the percent of a resources block into a record.
void putShare(Row& cells, const PurposeColumns& columns, XmlNode resources) {
    for (XmlNode child = resources.firstChild(); child; child = child.nextSibling()) {
        if (hasLocalName(child, "area"))
            putCell(cells, columns.area, textOf(child));
        else if (hasLocalName(child, "percent"))
            putCell(cells, columns.percent, textOf(child));
    }
}

/// The records of the protective forests' categories, and the shares that they hold together.
struct ProtectiveCategories {
    std::vector<Row> rows;
    double area = 0, percent = 0;
};

/// The groups of the protective forests, told by their categories alone: a record a category. A group whose name is
/// not the one that its categories give stays counted as not read.
void readProtectiveGroups(const ImportContext& context, const Table& table, XmlNode groups,
                          const PurposeColumns& columns, const QString& purpose, ProtectiveCategories& categories) {
    for (const XmlNode& group : rowsOf(groups, "row")) {
        XmlNode groupName;
        bool groupAgrees = true;
        for (const XmlNode& part : group.children()) {
            if (hasLocalName(part, "group"))
                groupName = part;
            if (!hasLocalName(part, "protectionCategoryInfo"))
                continue;
            for (const XmlNode& category : rowsOf(part, "row")) {
                Row& cells = categories.rows.emplace_back(table.columnCount());
                putCell(cells, columns.purpose, purpose);
                QString value;
                for (XmlNode cell = category.firstChild(); cell; cell = cell.nextSibling()) {
                    if (hasLocalName(cell, "resources")) {
                        putShare(cells, columns, cell);
                        categories.area += shareOf(cell, "area");
                        categories.percent += shareOf(cell, "percent");
                    } else if (hasLocalName(cell, "protectionCategory") && cell.hasAttr("name")) {
                        // The writer leaves out the code "0", which files the category under the valued forests.
                        value = CodeName::join(cell.hasAttr("id") ? attrOf(cell, "id") : QString("0"),
                                               attrOf(cell, "name"));
                        putCell(cells, columns.category, value);
                    }
                }
                groupAgrees = groupAgrees && groupName &&
                              groupName.text().trimmed() == ProtectionGroupCaption(value, context.ImportVersion);
            }
        }
        if (groupName && groupAgrees)
            markRead(groupName);
    }
}

/// One special purpose of the newer layout. Its writer makes one record of any purpose but the protective forests,
/// which it tells by their categories, each category's group found anew from the category's code; what the protective
/// forests hold beyond their categories is one record more. What the writer cannot give back stays counted as not
/// read: a purpose's text that it writes as one of the three captions, a group whose name is not the one that its
/// categories give.
void readPurposeRow(const ImportContext& context, const Table& table, XmlNode row, const PurposeColumns& columns,
                    std::vector<Row>& read) {
    const QString protective = QString::fromUtf8("Защитные леса");
    QString purpose;
    bool isProtective = false;
    XmlNode ownShare;
    ProtectiveCategories categories;
    for (XmlNode child = row.firstChild(); child; child = child.nextSibling()) {
        if (hasLocalName(child, "specialPurpose")) {
            const QString text = child.text().trimmed();
            const QString caption = specialPurposeCaption(text);
            // The writer gives one of the three captions to any text that holds its word.
            if (caption.isEmpty() || caption == text)
                markRead(child);
            purpose = text;
            isProtective = caption == protective;
        } else if (hasLocalName(child, "resources")) {
            ownShare = child;
        } else if (hasLocalName(child, "groupInfo") && isProtective) {
            readProtectiveGroups(context, table, child, columns, purpose, categories);
        }
    }
    if (!isProtective || categories.rows.empty()) {
        Row& cells = read.emplace_back(table.columnCount());
        putCell(cells, columns.purpose, purpose);
        if (ownShare)
            putShare(cells, columns, ownShare);
        return;
    }
    for (Row& cells : categories.rows)
        read.push_back(std::move(cells));
    if (!ownShare)
        return;
    // What the purpose holds beyond its categories is a record of its own, without a category.
    const double area = roundDecimals(shareOf(ownShare, "area") - categories.area, 6),
                 percent = shareOf(ownShare, "percent") - categories.percent;
    constexpr double none = 1e-9;
    if (area > none && percent > none) {
        Row& cells = read.emplace_back(table.columnCount());
        putCell(cells, columns.purpose, purpose);
        putCell(cells, columns.area, FloatToStr(area));
        putCell(cells, columns.percent, FloatToStr(percent));
    }
}

} // namespace

bool ReadDistributionSpecialPurpose(ImportContext& context, TComplexControl& control, XmlNode element) {
    Table* table = control.table();
    if (!table)
        return false;
    const PurposeColumns columns{columnContaining(*table, "specialPurpose"),
                                 columnContaining(*table, "protectionCategory"), columnContaining(*table, "row/area"),
                                 columnContaining(*table, "row/percent")};
    std::vector<Row> read;
    if (context.ImportVersion < QLatin1String("4.6")) {
        for (const XmlNode& row : rowsOf(element, "row")) {
            Row& cells = read.emplace_back(table->columnCount());
            putCell(cells, columns.purpose, textOf(findLocal(row, "specialPurpose")));
            if (const XmlNode category = childByLocalName(row, "protectionCategory"))
                putCell(cells, columns.category,
                        category.hasAttr("id") ? CodeName::join(attrOf(category, "id"), attrOf(category, "name"))
                                               : attrOf(category, "name"));
            putCell(cells, columns.area, textOf(findLocal(row, "area")));
            putCell(cells, columns.percent, textOf(findLocal(row, "percent")));
        }
    } else {
        XmlNode parent = element;
        if (const XmlNode tableElement = childByLocalName(element, "table"))
            for (XmlNode child = tableElement.firstChild(); child; child = child.nextSibling())
                if (hasLocalName(child, "specialPurposeInfo"))
                    parent = child;
        for (XmlNode row = parent.firstChild(); row; row = row.nextSibling())
            if (hasLocalName(row, "row"))
                readPurposeRow(context, *table, row, columns, read);
    }
    return storeRows(*table, std::move(read));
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
