#include "plan/forestry/xml_import/section_readers.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/document/edit/nested_list.h"
#include "plan/forestry/xml_import/classifiers.h"
#include "plan/xml/forestry/plain_tables.h"

#include <QDate>
#include <QHash>

#include <map>

namespace kivo::forest {
namespace {

using enum TControlType;

/// The flat sections that the writers run from a column table, by the names of their styles.
struct FlatStyle {
    const char* style;
    const TableSpec* spec;
};
const FlatStyle flatStyles[] = {
    {"stagricultureVolume", &agricultureVolume},
    {"stagricultureLocation", &agricultureLocation},
    {"stvolumeResearch", &volumeResearch},
    {"stSPNA", &speciallyProtectedAreas},
    {"stRPA", &rarePlantsAnimals},
    {"stCharacteristicWaterObjects", &waterObjects},
    {"stLocationObject", &locationObject},
    {"stVolumeCuttings", &volumeCuttings},
    {"stDesignedFirePrevention", &designedFirePrevention},
    {"stFociHarmfulOrganisms", &fociHarmfulOrganisms},
    {"stDamageDeath", &damageDeath},
    {"stZonesRadioactiveContamination", &radioactiveZones},
    {"stListTaxationUnitRadioactiveZone", &radioactiveTaxationUnits},
    {"stAreaNeedReforestation", &areaNeedReforestation},
    {"stListReforestation", &listReforestation},
    {"stListForestCare", &listForestCare},
    {"stListProtection", &listProtection},
    {"stSurveyWork", &surveyWork},
    {"stLocationMeasure", &locationMeasure},
};

/// The name of an element of a writer's column table, without its containers and prefix: "ns4:area" -> "area".
QString elementPath(const char* element) {
    QStringList steps;
    for (const QString& step : QString::fromUtf8(element).split('/'))
        steps << step.mid(step.indexOf(':') + 1);
    return steps.join('/');
}

/// The column that a writer's look-up finds, by the same rules: containment of the part in the exact case, an ending
/// in Latin letters of any case, or a position; each prefix tried in turn.
int lookUp(const Table& table, const Look& look, std::span<const char* const> prefixes) {
    if (look.find == Find::Index)
        return look.index < table.columnCount() ? look.index : -1;
    const auto find = [&](const QString& part) {
        for (int column = 0; column < table.columnCount(); ++column) {
            const QString& path = table.column(column).XSDPath;
            if (look.find == Find::Contains ? path.contains(part) : path.endsWith(part, Qt::CaseInsensitive))
                return column;
        }
        return -1;
    };
    if (prefixes.empty())
        return find(QString::fromUtf8(look.part));
    for (const char* prefix : prefixes)
        if (const int column = find(QString::fromUtf8(prefix) + look.part); column >= 0)
            return column;
    return -1;
}

/// The rows of a section: below its "table" in a numbered table, else below the element itself.
std::vector<XmlNode> rowsOf(XmlNode element, const QString& rowName) {
    XmlNode parent = element;
    if (const XmlNode table = childByLocalName(element, "table"))
        parent = table;
    std::vector<XmlNode> rows;
    for (XmlNode row = parent.firstChild(); row; row = row.nextSibling())
        if (EqualText(row.localName(), rowName))
            rows.push_back(row);
    return rows;
}

/// A classifier reference: "id=name" whenever the element has an id, else the name.
QString classifierOf(XmlNode item) {
    return item.hasAttr("id") ? item.attr("id") + '=' + item.attr("name") : item.attr("name");
}

/// The rows of the old layout, whose names are compared as they stand, prefix and all: a prefixed row is not one.
std::vector<XmlNode> rowsAsNamed(XmlNode section) {
    std::vector<XmlNode> rows;
    for (XmlNode row = section.firstChild(); row; row = row.nextSibling())
        if (EqualText(row.name(), "row"))
            rows.push_back(row);
    return rows;
}

/// The records replace the table's; whether there are any.
bool storeRows(Table& table, std::vector<Row> records) {
    table.setRows(std::move(records));
    return table.rowCount() > 0;
}

/// A cell of the old layout: the element's name as it stands, its column, and how its value is kept.
struct OldCell {
    const char* name;
    int column;
    enum { Text, Classifier, Place } kind = Text;
};

/// The old layout's rows, a record each, their cells by the names of the rules.
std::vector<Row> readOldRows(const Table& table, XmlNode section, std::initializer_list<OldCell> rules) {
    std::vector<Row> read;
    for (const XmlNode& row : rowsAsNamed(section)) {
        Row& cells = read.emplace_back(table.columnCount());
        for (XmlNode child = row.firstChild(); child; child = child.nextSibling())
            for (const OldCell& rule : rules)
                if (EqualText(child.name(), rule.name)) {
                    if (rule.column >= 0)
                        cells[rule.column] =
                            Cell(rule.kind == OldCell::Place        ? nestedCellText(table.column(rule.column), child)
                                 : rule.kind == OldCell::Classifier ? classifierOf(child)
                                                                    : child.text());
                    break;
                }
    }
    return read;
}

/// The "row" children of the named children of `parent`.
std::vector<XmlNode> groupRows(XmlNode parent, const char* group) {
    std::vector<XmlNode> rows;
    for (XmlNode child = parent.firstChild(); child; child = child.nextSibling())
        if (EqualText(child.localName(), group))
            for (XmlNode row = child.firstChild(); row; row = row.nextSibling())
                if (EqualText(row.localName(), "row"))
                    rows.push_back(row);
    return rows;
}

/// The innermost rows of a table grouped by special purpose: each row of each `info` of each group row, with the
/// special purpose in force when it is reached (one that follows its rows counts only for later ones).
template <typename Read>
void forEachPurposeRow(XmlNode table, const char* info, Read read) {
    QString purpose;
    for (const XmlNode& groupRow : groupRows(table, "specialPurposeInfo"))
        for (XmlNode child = groupRow.firstChild(); child; child = child.nextSibling()) {
            if (EqualText(child.localName(), "specialPurpose"))
                purpose = child.text();
            else if (EqualText(child.localName(), info))
                for (const XmlNode& row : rowsOf(child, "row"))
                    read(purpose, row);
        }
}

/// The value into the record's column, when the table has one.
void putCell(Row& cells, int column, const QString& value) {
    if (column >= 0)
        cells[column] = Cell(value);
}

/// The first column whose path contains the part, in the exact case; -1 when there is none.
int columnContaining(const Table& table, const QString& part) {
    for (int column = 0; column < table.columnCount(); ++column)
        if (table.column(column).XSDPath.contains(part))
            return column;
    return -1;
}

/// The children of the section's table, or of the section when it has none.
XmlNode rowContainer(XmlNode section) {
    const XmlNode table = childByLocalName(section, "table");
    return table ? table : section;
}

/// A cell's element in a row. A location given as text is called "position" in a project from 4.4 on.
XmlNode cellElement(XmlNode row, const QString& path) {
    const XmlNode cell = findLocal(row, path);
    return cell || path != QLatin1String("location") ? cell : childByLocalName(row, "position");
}

/// What a writer's value form wrote back into the text of a cell.
QString cellValue(const TGridRecord& column, Value form, XmlNode element) {
    switch (form) {
    case Value::Location:
    case Value::Unwrapped:
        return nestedCellText(column, element);
    case Value::Nested:
    case Value::Container:
        return {};
    default:
        return elementValue(element);
    }
}

} // namespace

XmlNode childByLocalName(XmlNode parent, const QString& name) {
    for (XmlNode child = parent.firstChild(); child; child = child.nextSibling())
        if (EqualText(child.localName(), name))
            return child;
    return {};
}

XmlNode findLocal(XmlNode from, const QString& path) {
    XmlNode node = from;
    for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
        node = childByLocalName(node, part);
        if (!node)
            return {};
    }
    return node;
}

bool hasElementChildren(XmlNode element) {
    for (pugi::xml_node child = element.raw().first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            return true;
    return false;
}

QString elementValue(XmlNode element) {
    if (element.hasAttr("id") && element.hasAttr("name"))
        return element.attr("id") + '=' + element.attr("name");
    if (element.hasAttr("name") && element.text().isEmpty())
        return element.attr("name");
    return element.text();
}

void refuseElement(const ImportContext& context, XmlNode element, const QString& what) {
    const ptrdiff_t offset = element.raw().offset_debug();
    const int line = offset < 0 ? 0 : int(context.bytes.left(int(offset)).count('\n')) + 1;
    throw EgxCommonException(QString::fromUtf8("Элемент «%1» (строка %2): %3").arg(element.name()).arg(line).arg(what));
}

bool readField(ImportContext& context, TComplexControl& control, XmlNode element, const std::optional<QString>& given) {
    if (hasElementChildren(element)) {
        // A classifier field may keep its id and name as children.
        const XmlNode id = childByLocalName(element, "id");
        const XmlNode name = childByLocalName(element, "name");
        if (id && name && !hasElementChildren(id) && !hasElementChildren(name)) {
            control.setText(id.text() + '=' + name.text());
            return true;
        }
        refuseElement(context, element, QString::fromUtf8("ожидалось значение, а не вложенные элементы"));
    }
    const QString value = given.value_or(elementValue(element));
    switch (control.type_) {
    case ctDateEdit: {
        const QDate date = QDate::fromString(value.left(10), Qt::ISODate);
        if (!value.isEmpty() && !date.isValid())
            refuseElement(context, element, QString::fromUtf8("«%1» не является датой").arg(value));
        control.setDate(date);
        return date.isValid();
    }
    case ctCheckBox:
        control.setChecked(value == "true" || value == "1");
        return true;
    default:
        break;
    }
    if (control.hasFixedList()) {
        const int item = control.findItem(value, value);
        if (item < 0) {
            context.messages << QString::fromUtf8("Значения «%1» элемента «%2» нет в списке поля «%3».")
                                    .arg(value, element.name(), control.Caption);
            return false;
        }
        control.setItemIndex(item);
        return true;
    }
    control.setText(value);
    return !value.isEmpty();
}

bool readGrid(ImportContext& context, TComplexControl& control, XmlNode element) {
    Table* table = control.table();
    if (!table)
        return false;
    const QString prefix = control.XSDPath + "/row/";
    // Each column is found once for the section, by the part of its path below the row.
    std::vector<std::pair<int, QString>> columns;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QString& path = table->column(column).XSDPath;
        if (path.startsWith(prefix, Qt::CaseInsensitive))
            columns.emplace_back(column, path.mid(prefix.size()));
    }
    // A section without a row element (a signer) is one record whose fields lie below the section's own element.
    const bool single = columns.empty();
    if (single)
        for (int column = 0; column < table->columnCount(); ++column)
            if (const QString& path = table->column(column).XSDPath; path.startsWith(control.XSDPath + '/'))
                columns.emplace_back(column, path.mid(control.XSDPath.size() + 1));
    PickedValues picked;
    std::vector<Row> read;
    for (const XmlNode& row : single ? std::vector{element} : rowsOf(element, "row")) {
        Row cells(table->columnCount());
        bool any = false;
        for (const auto& [column, part] : columns) {
            const XmlNode cell = cellElement(row, part);
            if (!cell)
                continue;
            any = true;
            if (hasElementChildren(cell) && !cell.hasAttr("id"))
                cells[column] = nestedCellText(table->column(column), cell);
            else if (single && table->column(column).type_ == ctDateEdit)
                cells[column] = QDate::fromString(cell.text().left(10), Qt::ISODate).toString("dd.MM.yyyy");
            else
                cells[column] = picked.of(table->column(column), elementValue(cell));
        }
        if (any || !single)
            read.push_back(std::move(cells));
    }
    (void)context;
    if (read.empty())
        return false;
    table->setRows(std::move(read));
    return true;
}

bool readChoice(TComplexControl& control, XmlNode element) {
    const QString base = control.XSDPath + '/';
    int chosen = -1;
    for (int alternative = 0; alternative < control.cntChoice(); ++alternative) {
        Table* table = control.table(alternative);
        if (!table)
            continue;
        Row cells(table->columnCount());
        bool found = false;
        for (int index = 0; index < table->columnCount(); ++index) {
            const TGridRecord& column = table->column(index);
            if (!column.XSDPath.startsWith(base, Qt::CaseInsensitive) || column.NoXML)
                continue;
            const XmlNode cell = findLocal(element, column.XSDPath.mid(base.size()));
            if (!cell)
                continue;
            found = true;
            if (column.type_ == ctCheckBox)
                cells[index] = Cell(true);
            else if (column.type_ == ctDateEdit)
                cells[index] = Cell(QDate::fromString(cell.text().left(10), Qt::ISODate).toString("dd.MM.yyyy"));
            else if (!hasElementChildren(cell))
                cells[index] = Cell(elementValue(cell));
        }
        if (!found)
            continue;
        // Of several alternatives in one file the last is the one chosen, as the user would have left it.
        table->setRows({std::move(cells)});
        chosen = alternative;
    }
    if (chosen < 0)
        return false;
    control.setItemIndex(chosen);
    return true;
}

bool ReadDistributionSpecialPurpose(ImportContext& context, TComplexControl& control, XmlNode element) {
    Table* table = control.table();
    if (!table)
        return false;
    const auto column = [&](const char* part) { return columnContaining(*table, QString::fromUtf8(part)); };
    const int purposeColumn = column("specialPurpose"), categoryColumn = column("protectionCategory"),
              areaColumn = column("row/area"), percentColumn = column("row/percent");
    const auto putResources = [&](Row& cells, XmlNode resources) {
        for (XmlNode child = resources.firstChild(); child; child = child.nextSibling()) {
            if (EqualText(child.localName(), "area"))
                putCell(cells, areaColumn, child.text());
            else if (EqualText(child.localName(), "percent"))
                putCell(cells, percentColumn, child.text());
        }
    };
    std::vector<Row> read;
    if (context.version < QLatin1String("4.6")) {
        for (const XmlNode& row : rowsOf(element, "row")) {
            Row& cells = read.emplace_back(table->columnCount());
            putCell(cells, purposeColumn, findLocal(row, "specialPurpose").text());
            if (const XmlNode category = childByLocalName(row, "protectionCategory"))
                putCell(cells, categoryColumn,
                        category.hasAttr("id") ? category.attr("id") + '=' + category.attr("name")
                                               : category.attr("name"));
            putCell(cells, areaColumn, findLocal(row, "area").text());
            putCell(cells, percentColumn, findLocal(row, "percent").text());
        }
    } else {
        XmlNode parent = element;
        if (const XmlNode tableElement = childByLocalName(element, "table"))
            for (XmlNode child = tableElement.firstChild(); child; child = child.nextSibling())
                if (EqualText(child.localName(), "specialPurposeInfo"))
                    parent = child;
        const QString protective = QString::fromUtf8("Защитные леса");
        for (XmlNode row = parent.firstChild(); row; row = row.nextSibling()) {
            if (!EqualText(row.localName(), "row"))
                continue;
            QString purpose;
            read.emplace_back(table->columnCount());
            for (XmlNode child = row.firstChild(); child; child = child.nextSibling()) {
                const QString name = child.localName();
                if (EqualText(name, "specialPurpose")) {
                    purpose = child.text();
                    putCell(read.back(), purposeColumn, purpose);
                } else if (EqualText(name, "resources") && !EqualText(purpose, protective)) {
                    putResources(read.back(), child);
                } else if (EqualText(name, "groupInfo") && EqualText(purpose, protective)) {
                    // The protective forests are told by their categories alone.
                    read.pop_back();
                    for (const XmlNode& group : rowsOf(child, "row"))
                        for (const XmlNode& categories : group.children())
                            for (const XmlNode& category : EqualText(categories.localName(), "protectionCategoryInfo")
                                                               ? rowsOf(categories, "row")
                                                               : std::vector<XmlNode>()) {
                                Row& cells = read.emplace_back(table->columnCount());
                                if (table->columnCount() > 0)
                                    cells[0] = Cell(purpose);
                                for (XmlNode part = category.firstChild(); part; part = part.nextSibling()) {
                                    if (EqualText(part.localName(), "resources"))
                                        putResources(cells, part);
                                    else if (EqualText(part.localName(), "protectionCategory") &&
                                             part.hasAttr("name") && table->columnCount() > 1)
                                        cells[1] = Cell(part.hasAttr("id") ? part.attr("id") + '=' + part.attr("name")
                                                                           : part.attr("name"));
                                }
                            }
                }
            }
        }
    }
    return storeRows(*table, std::move(read));
}

namespace {

/// A bonitet or a completeness: "id=name" when the id holds more than blanks, else the name alone.
QString rateClass(XmlNode element, bool completeness) {
    QString name = element.attr("name");
    if (completeness)
        name.replace(',', '.');
    return element.hasAttr("id") && !Trim(element.attr("id")).isEmpty() ? element.attr("id") + '=' + name : name;
}

/// Fills the cells of one record of the taxation rates by the fixed positions that their writer reads.
class RatesRecords {
public:
    explicit RatesRecords(const Table& table) : columns_(table.columnCount()) {}

    Row& add() { return records_.emplace_back(columns_); }
    void put(Row& record, int column, const QString& value) const {
        if (column < columns_)
            record[column] = Cell(value);
    }
    /// A resources block, into columns 9 to 16.
    void putResources(Row& record, XmlNode resources) const {
        static const char* const parts[] = {
            "area", "age", "bonitet", "completeness", "volume", "ripeAndOverripe", "growth", "composition"};
        for (XmlNode child = resources.firstChild(); child; child = child.nextSibling())
            for (int part = 0; part < 8; ++part)
                if (EqualText(child.localName(), parts[part]))
                    put(record, 9 + part, part == 2 || part == 3 ? rateClass(child, part == 3) : child.text());
    }
    /// The farms of a list, each with its species and its total.
    void readFarms(XmlNode list, const QString& purpose) {
        for (const XmlNode& row : rowsOf(list, "row")) {
            QString farm;
            XmlNode totals;
            const size_t farmRecord = records_.size();
            add();
            for (XmlNode child = row.firstChild(); child; child = child.nextSibling()) {
                if (EqualText(child.localName(), "farm")) {
                    farm = child.text();
                    put(records_[farmRecord], 1, farm);
                } else if (EqualText(child.localName(), "resources")) {
                    totals = child;
                } else if (EqualText(child.localName(), "treeInfo")) {
                    for (const XmlNode& stand : rowsOf(child, "row")) {
                        Row& record = add();
                        for (XmlNode part = stand.firstChild(); part; part = part.nextSibling()) {
                            if (EqualText(part.localName(), "tree")) {
                                put(record, 6, purpose);
                                put(record, 7, farm);
                                put(record, 8, elementValue(part));
                            } else if (EqualText(part.localName(), "resources")) {
                                putResources(record, part);
                            }
                        }
                    }
                }
            }
            if (totals) {
                Row& record = add();
                put(record, 1, farm + QString::fromUtf8(" итого:"));
                putResources(record, totals);
            }
        }
    }

    std::vector<Row> records_;

private:
    int columns_;
};

} // namespace

bool ReadAverageTaxationRates(ImportContext& context, TComplexControl& control, XmlNode element) {
    Table* table = control.table();
    if (!table)
        return false;
    RatesRecords records(*table);
    if (context.version < QLatin1String("4.6")) {
        // The old layout names its cells without a prefix.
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
            for (int index = 0; index < table->columnCount() && found < 0; ++index)
                if (table->column(index).XSDPath.contains(QLatin1String(part)))
                    found = index;
            columns.push_back(found);
        }
        int number = 0;
        for (const XmlNode& row : rowsOf(element, "row")) {
            Row& record = records.add();
            records.put(record, 0, QString::number(++number));
            for (XmlNode child = row.firstChild(); child; child = child.nextSibling())
                for (size_t cell = 0; cell < std::size(cells); ++cell)
                    if (columns[cell] >= 0 && EqualText(child.name(), cells[cell].first))
                        records.put(record, columns[cell],
                                    cell == 2   ? elementValue(child)
                                    : cell == 5 ? rateClass(child, false)
                                    : cell == 6 ? rateClass(child, true)
                                                : child.text());
        }
    } else {
        XmlNode purposes, plotFarms, plotTotals;
        if (const XmlNode tableElement = childByLocalName(element, "table"))
            for (XmlNode child = tableElement.firstChild(); child; child = child.nextSibling()) {
                if (EqualText(child.localName(), "specialPurposeInfo"))
                    purposes = child;
                else if (EqualText(child.localName(), "farmInfo"))
                    plotFarms = child;
                else if (EqualText(child.localName(), "resources"))
                    plotTotals = child;
            }
        QString purpose;
        for (const XmlNode& group : rowsOf(purposes ? purposes : element, "row")) {
            purpose.clear();
            XmlNode totals;
            const size_t groupRecord = records.records_.size();
            records.add();
            for (XmlNode child = group.firstChild(); child; child = child.nextSibling()) {
                if (EqualText(child.localName(), "specialPurpose")) {
                    purpose = child.text();
                    records.put(records.records_[groupRecord], 1, purpose);
                } else if (EqualText(child.localName(), "resources")) {
                    totals = child;
                } else if (EqualText(child.localName(), "farmInfo")) {
                    records.readFarms(child, purpose);
                }
            }
            if (totals) {
                Row& record = records.add();
                records.put(record, 1, purpose + QString::fromUtf8(" всего:"));
                records.putResources(record, totals);
            }
        }
        // The plot's total stands twice, before and after its breakdown by farm, as its writer reads it.
        if (plotTotals) {
            Row& record = records.add();
            records.put(record, 1, QString::fromUtf8("Всего на лесном участке"));
            records.putResources(record, plotTotals);
        }
        if (plotFarms)
            records.readFarms(plotFarms, purpose);
        if (plotTotals) {
            Row& record = records.add();
            records.put(record, 1, QString::fromUtf8("ВСЕГО"));
            records.putResources(record, plotTotals);
        }
        const bool perUnit = control.document().settings.checkPol;
        for (const int column : {0, 2, 3, 4, 5})
            if (column < table->columnCount())
                table->setColumnVisible(column, perUnit);
        if (table->columnCount() > 1)
            table->setColumnCaption(1, QString::fromUtf8(perUnit ? "Номер лесосеки" : "Название группы"));
    }
    const bool any = !records.records_.empty();
    table->setRows(std::move(records.records_));
    return any;
}

bool ReadCharacteristicFireClasses(ImportContext& context, TComplexControl& control, XmlNode element) {
    Table* table = control.table();
    if (!table)
        return false;
    const int location = columnContaining(*table, "row/location");
    std::vector<std::pair<QString, int>> values;
    for (const char* part : {"areaFireClasses_I", "areaFireClasses_II", "areaFireClasses_III", "areaFireClasses_IV",
                             "areaFireClasses_V", "middleClass"})
        values.emplace_back(QString::fromUtf8(part), columnContaining(*table, part));
    int area = -1;
    for (int column = 0; column < table->columnCount() && area < 0; ++column)
        if (EqualText(table->column(column).XSDPath,
                      "/forestDevelopmentProject/measures/characteristicFireClasses/row/area"))
            area = column;
    values.emplace_back("area", area);
    const auto putValues = [&](Row& cells, XmlNode holder) {
        for (XmlNode child = holder.firstChild(); child; child = child.nextSibling())
            for (const auto& [name, column] : values)
                if (column >= 0 && EqualText(child.localName(), name)) {
                    cells[column] = Cell(child.text());
                    break;
                }
    };
    std::vector<Row> read;
    const XmlNode tableElement = childByLocalName(element, "table");
    const bool grouped = context.version >= QLatin1String("4.6") && tableElement;
    std::vector<XmlNode> rows;
    if (grouped) {
        for (XmlNode group = tableElement.firstChild(); group; group = group.nextSibling())
            if (EqualText(group.localName(), "locationInfo"))
                for (const XmlNode& row : rowsOf(group, "row"))
                    rows.push_back(row);
    } else {
        rows = rowsOf(element, "row");
    }
    for (const XmlNode& row : rows) {
        Row& cells = read.emplace_back(table->columnCount());
        if (const XmlNode place = childByLocalName(row, "location"); place && location >= 0)
            cells[location] = Cell(nestedCellText(table->column(location), place));
        if (grouped) {
            if (const XmlNode amount = childByLocalName(row, "amount"))
                putValues(cells, amount);
        } else {
            putValues(cells, row);
        }
    }
    return storeRows(*table, std::move(read));
}

bool ReadPrevention(ImportContext& context, TComplexControl& control, XmlNode element) {
    Table* table = control.table();
    if (!table)
        return false;
    // Each measure's volume and annual volume; the pheromones were once spelt otherwise, and both are read.
    struct Measure {
        QString element;
        int column;
    };
    std::vector<Measure> measures;
    for (const char* name : {"treatmentTtrees", "pesticideApplication", "fertilizerUse", "improvingConditions",
                             "habitatProtection", "sowing", "useFeromones", "usePheromones"}) {
        const QString measure = QString::fromUtf8(name);
        const QString other = measure == "useFeromones"    ? QString("usePheromones")
                              : measure == "usePheromones" ? QString("useFeromones")
                                                           : measure;
        for (const auto& [suffix, column] :
             {std::pair{QString(), QString("/volume")}, std::pair{QString("Annual"), QString("/annualVolume")}}) {
            int found = columnContaining(*table, measure + column);
            if (found < 0)
                found = columnContaining(*table, other + column);
            measures.push_back({measure + suffix, found});
        }
    }
    const auto putMeasures = [&](Row& cells, XmlNode holder, bool byLocalName) {
        for (XmlNode child = holder.firstChild(); child; child = child.nextSibling())
            for (const Measure& measure : measures)
                if (measure.column >= 0 && EqualText(byLocalName ? child.localName() : child.name(), measure.element)) {
                    cells[measure.column] = Cell(child.text());
                    break;
                }
    };
    const int purpose = columnContaining(*table, "specialPurpose"), location = columnContaining(*table, "row/location");
    std::vector<Row> read;
    if (context.version < QLatin1String("4.6")) {
        // The old layout's names are compared as they stand, prefix and all.
        for (const XmlNode& row : rowsAsNamed(element)) {
            Row& cells = read.emplace_back(table->columnCount());
            for (XmlNode child = row.firstChild(); child; child = child.nextSibling()) {
                if (EqualText(child.name(), "specialPurpose") && purpose >= 0)
                    cells[purpose] = Cell(child.text());
                else if (EqualText(child.name(), "location") && location >= 0)
                    cells[location] = Cell(nestedCellText(table->column(location), child));
            }
            putMeasures(cells, row, false);
        }
    } else if (const XmlNode tableElement = childByLocalName(element, "table")) {
        forEachPurposeRow(tableElement, "locationInfo", [&](const QString& specialPurpose, XmlNode row) {
            Row& cells = read.emplace_back(table->columnCount());
            if (table->columnCount() > 0 && row.firstChild())
                cells[0] = Cell(specialPurpose);
            if (const XmlNode place = childByLocalName(row, "location"); place && location >= 0)
                cells[location] = Cell(nestedCellText(table->column(location), place));
            if (const XmlNode resources = childByLocalName(row, "resources"))
                putMeasures(cells, resources, true);
        });
    }
    return storeRows(*table, std::move(read));
}

bool ReadSanitaryRecreationalMeasures(ImportContext& context, TComplexControl& control, XmlNode element) {
    Table* table = control.table();
    if (!table)
        return false;
    const auto column = [&](const char* part) { return columnContaining(*table, QString::fromUtf8(part)); };
    const int measure = column("sanritaryRecreationalMeasure"), purpose = column("specialPurpose"),
              location = column("row/location"), year = column("year"), rationale = column("rationale");
    const std::pair<QString, int> amounts[] = {{"area", column("area")},
                                               {"volume", column("volume")},
                                               {"liquidVolume", column("liquidVolume")},
                                               {"businessVolume", column("businessVolume")}};
    std::vector<Row> read;
    if (context.version < QLatin1String("4.6")) {
        read = readOldRows(*table, element,
                           {{"sanritaryRecreationalMeasure", measure, OldCell::Classifier},
                            {"specialPurpose", purpose},
                            {"location", location, OldCell::Place},
                            {"area", amounts[0].second},
                            {"volume", amounts[1].second},
                            {"liquidVolume", amounts[2].second},
                            {"businessVolume", amounts[3].second},
                            {"year", year},
                            {"rationale", rationale}});
    } else if (const XmlNode tableElement = childByLocalName(element, "table")) {
        forEachPurposeRow(tableElement, "sanritaryRecreationalMeasureInfo",
                          [&](const QString& specialPurpose, XmlNode row) {
                              Row& cells = read.emplace_back(table->columnCount());
                              putCell(cells, purpose, specialPurpose);
                              for (XmlNode part = row.firstChild(); part; part = part.nextSibling()) {
                                  const QString name = part.localName();
                                  if (EqualText(name, "sanritaryRecreationalMeasure"))
                                      putCell(cells, measure, classifierOf(part));
                                  else if (EqualText(name, "location") && location >= 0)
                                      cells[location] = Cell(nestedCellText(table->column(location), part));
                                  else if (EqualText(name, "year"))
                                      putCell(cells, year, part.text());
                                  else if (EqualText(name, "rationale"))
                                      putCell(cells, rationale, part.text());
                                  else if (EqualText(name, "resources"))
                                      for (XmlNode value = part.firstChild(); value; value = value.nextSibling())
                                          for (const auto& [amount, index] : amounts)
                                              if (EqualText(value.localName(), amount)) {
                                                  putCell(cells, index, value.text());
                                                  break;
                                              }
                              }
                          });
    }
    return storeRows(*table, std::move(read));
}

namespace {

constexpr const char* reforestationVolumes[] = {"synthetic", "sowing", "landing", "combined", "natural", "total"};

/// The six volumes of a reforestation row, by their names, into the columns that hold them.
void putVolumes(const Table& table, Row& cells, XmlNode holder, bool byLocalName) {
    for (XmlNode child = holder.firstChild(); child; child = child.nextSibling())
        for (const char* volume : reforestationVolumes)
            if (EqualText(byLocalName ? child.localName() : child.name(), volume))
                if (const int column = columnContaining(table, volume); column >= 0)
                    cells[column] = Cell(child.text());
}

} // namespace

bool ReadReforestationPlan(ImportContext& context, TComplexControl& control, XmlNode element) {
    Table* table = control.table();
    if (!table)
        return false;
    const int category = columnContaining(*table, "landCategory");
    std::vector<Row> read;
    if (context.version < QLatin1String("4.6")) {
        for (const XmlNode& row : rowsAsNamed(element)) {
            Row& cells = read.emplace_back(table->columnCount());
            for (XmlNode child = row.firstChild(); child; child = child.nextSibling())
                if (EqualText(child.name(), "landCategory") && category >= 0)
                    cells[category] = Cell(Trim(child.attr("id")).isEmpty() ? child.attr("name") : classifierOf(child));
            putVolumes(*table, cells, row, false);
        }
    } else {
        const XmlNode container = rowContainer(element);
        TComplexControl* volumes =
            control.document().ControlByXSDPath(context.rootPath + "measures/reforestationPlan/averageAnnualVolumes");
        Table* volumesTable = volumes ? volumes->table() : nullptr;
        std::vector<Row> annual;
        for (XmlNode child = container.firstChild(); child; child = child.nextSibling()) {
            if (EqualText(child.localName(), "landCategoryInfo")) {
                for (const XmlNode& row : rowsOf(child, "row")) {
                    Row& cells = read.emplace_back(table->columnCount());
                    if (const XmlNode item = childByLocalName(row, "landCategory"); item && category >= 0)
                        cells[category] = Cell(classifierOf(item));
                    if (const XmlNode resources = childByLocalName(row, "resources"))
                        putVolumes(*table, cells, resources, true);
                }
            } else if (EqualText(child.localName(), "averageAnnualVolumes") && volumesTable) {
                putVolumes(*volumesTable, annual.emplace_back(volumesTable->columnCount()), child, true);
            }
        }
        if (volumesTable)
            volumesTable->setRows(std::move(annual));
    }
    return storeRows(*table, std::move(read));
}

bool ReadAreaForestCare(ImportContext& context, TComplexControl& control, XmlNode element) {
    Table* table = control.table();
    if (!table)
        return false;
    const int farm = columnContaining(*table, "farm"), tree = columnContaining(*table, "row/tree"),
              area = columnContaining(*table, "row/area"), annual = columnContaining(*table, "annualArea"),
              care = columnContaining(*table, "typeCare");
    std::vector<Row> read;
    if (context.version < QLatin1String("4.6")) {
        read = readOldRows(*table, element,
                           {{"farm", farm},
                            {"tree", tree, OldCell::Classifier},
                            {"area", area},
                            {"annualArea", annual},
                            {"typeCare", care}});
    } else {
        const XmlNode container = rowContainer(element);
        for (XmlNode farms = container.firstChild(); farms; farms = farms.nextSibling()) {
            if (!EqualText(farms.localName(), "farmInfo"))
                continue;
            for (const XmlNode& farmRow : rowsOf(farms, "row")) {
                // The farm's first tree fills the farm's own record; each further tree takes one of its own.
                size_t current = read.size();
                read.emplace_back(table->columnCount());
                QString farmValue;
                bool firstTree = true;
                for (XmlNode child = farmRow.firstChild(); child; child = child.nextSibling()) {
                    if (EqualText(child.localName(), "farm")) {
                        farmValue = child.text();
                        putCell(read[current], farm, farmValue);
                    } else if (EqualText(child.localName(), "treeInfo")) {
                        for (const XmlNode& treeRow : rowsOf(child, "row")) {
                            if (!firstTree) {
                                current = read.size();
                                putCell(read.emplace_back(table->columnCount()), farm, farmValue);
                            }
                            firstTree = false;
                            for (XmlNode part = treeRow.firstChild(); part; part = part.nextSibling()) {
                                const QString name = part.localName();
                                if (EqualText(name, "tree"))
                                    putCell(read[current], tree, classifierOf(part));
                                else if (EqualText(name, "typeCare"))
                                    putCell(read[current], care, part.text());
                                else if (EqualText(name, "resources"))
                                    for (XmlNode value = part.firstChild(); value; value = value.nextSibling()) {
                                        if (EqualText(value.localName(), "area"))
                                            putCell(read[current], area, value.text());
                                        else if (EqualText(value.localName(), "annualArea"))
                                            putCell(read[current], annual, value.text());
                                    }
                            }
                        }
                    }
                }
            }
        }
    }
    return storeRows(*table, std::move(read));
}

namespace {

/// How one element of a wood-harvesting row is kept: the column found by its key, and whether it names a classifier
/// item or a location.
struct HarvestCell {
    const char* element;
    const char* key;
    enum { Plain, Classifier, Place } kind = Plain;
};

/// The cells of one record of a wood-harvesting table, each column found once.
class HarvestRecords {
public:
    HarvestRecords(Table& table, std::span<const HarvestCell> cells) : table_(table), cells_(cells) {
        for (const HarvestCell& cell : cells)
            columns_.push_back(columnContaining(table, QString::fromUtf8(cell.key)));
    }

    Row& add() { return records.emplace_back(table_.columnCount()); }

    /// The element's value, when it is one of the cells, into its column.
    void put(Row& record, XmlNode element, bool byLocalName) const {
        const QString name = byLocalName ? element.localName() : element.name();
        for (size_t cell = 0; cell < cells_.size(); ++cell) {
            if (!EqualText(name, cells_[cell].element))
                continue;
            if (const int column = columns_[cell]; column >= 0)
                record[column] =
                    Cell(cells_[cell].kind == HarvestCell::Place        ? nestedCellText(table_.column(column), element)
                         : cells_[cell].kind == HarvestCell::Classifier ? classifierOf(element)
                                                                        : element.text());
            return;
        }
    }
    void put(Row& record, const char* key, const QString& value) const {
        if (const int column = columnContaining(table_, QString::fromUtf8(key)); column >= 0)
            record[column] = Cell(value);
    }

    /// The old layout: a record a "row", names compared as they stand.
    void readFlat(XmlNode section) {
        for (const XmlNode& row : rowsAsNamed(section)) {
            Row& record = add();
            for (XmlNode child = row.firstChild(); child; child = child.nextSibling())
                put(record, child, false);
        }
    }

    bool store() {
        const bool any = !records.empty();
        table_.setRows(std::move(records));
        return any;
    }

    std::vector<Row> records;

private:
    Table& table_;
    std::span<const HarvestCell> cells_;
    std::vector<int> columns_;
};

/// A wood-harvesting table: the old layout's flat rows, or the newer layout's groups, which `walk` reads.
template <typename Walk>
bool readHarvesting(const ImportContext& context, TComplexControl& control, XmlNode element,
                    std::span<const HarvestCell> cells, Walk walk) {
    Table* table = control.table();
    if (!table)
        return false;
    HarvestRecords records(*table, cells);
    if (context.version < QLatin1String("4.6"))
        records.readFlat(element);
    else
        walk(records);
    return records.store();
}

} // namespace

bool ReadVolumeCuttingsWood(ImportContext& context, TComplexControl& control, XmlNode element) {
    static constexpr HarvestCell cells[] = {{"specialPurpose", "specialPurpose"},
                                            {"formCutting", "formCutting"},
                                            {"typeCutting", "typeCutting"},
                                            {"farm", "farm"},
                                            {"area", "row/area"},
                                            {"rootVolume", "rootVolume"},
                                            {"liquidVolume", "liquidVolume"}};
    return readHarvesting(context, control, element, cells, [&](HarvestRecords& records) {
        // The group values hold from where they are read until the next of their name replaces them.
        QString purpose, type, form;
        for (XmlNode child = rowContainer(element).firstChild(); child; child = child.nextSibling()) {
            if (!EqualText(child.localName(), "specialPurposeInfo"))
                continue;
            for (const XmlNode& purposeRow : rowsOf(child, "row"))
                for (XmlNode part = purposeRow.firstChild(); part; part = part.nextSibling()) {
                    if (EqualText(part.localName(), "specialPurpose"))
                        purpose = part.text();
                    else if (EqualText(part.localName(), "typeCuttingInfo"))
                        for (const XmlNode& typeRow : rowsOf(part, "row"))
                            for (XmlNode item = typeRow.firstChild(); item; item = item.nextSibling()) {
                                if (EqualText(item.localName(), "typeCutting"))
                                    type = item.text();
                                else if (EqualText(item.localName(), "formCutting"))
                                    form = item.text();
                                else if (EqualText(item.localName(), "farmInfo"))
                                    for (const XmlNode& farmRow : rowsOf(item, "row")) {
                                        Row& record = records.add();
                                        records.put(record, "specialPurpose", purpose);
                                        records.put(record, "typeCutting", type);
                                        records.put(record, "formCutting", form);
                                        for (XmlNode cell = farmRow.firstChild(); cell; cell = cell.nextSibling()) {
                                            if (EqualText(cell.localName(), "farm"))
                                                records.put(record, cell, true);
                                            else if (EqualText(cell.localName(), "resources"))
                                                for (XmlNode value = cell.firstChild(); value;
                                                     value = value.nextSibling())
                                                    if (!EqualText(value.localName(), "farm"))
                                                        records.put(record, value, true);
                                        }
                                    }
                            }
                }
        }
    });
}

bool ReadLocationCuttings(ImportContext& context, TComplexControl& control, XmlNode element) {
    static constexpr HarvestCell cells[] = {{"specialPurpose", "specialPurpose"},
                                            {"location", "row/location", HarvestCell::Place},
                                            {"tree", "row/tree", HarvestCell::Classifier},
                                            {"area", "row/area"},
                                            {"averageVolume", "averageVolume"},
                                            {"volume", "row/volume"},
                                            {"formCutting", "formCutting"},
                                            {"typeCutting", "typeCutting"},
                                            {"samplePercentage", "samplePercentage"},
                                            {"reforestationMethod", "reforestationMethod"}};
    return readHarvesting(context, control, element, cells, [&](HarvestRecords& records) {
        forEachPurposeRow(rowContainer(element), "locationInfo", [&](const QString& purpose, XmlNode row) {
            Row& record = records.add();
            records.put(record, "specialPurpose", purpose);
            for (XmlNode cell = row.firstChild(); cell; cell = cell.nextSibling()) {
                if (EqualText(cell.localName(), "resources"))
                    for (XmlNode value = cell.firstChild(); value; value = value.nextSibling())
                        records.put(record, value, true);
                else if (!EqualText(cell.localName(), "specialPurpose"))
                    records.put(record, cell, true);
            }
        });
    });
}

bool ReadForestUser(ImportContext& context, TComplexControl& control, XmlNode element) {
    Document& document = control.document();
    const QString root = context.rootPath;
    if (const XmlNode list = childByLocalName(element, "partnerList")) {
        control.setText(
            QString::fromUtf8("Перечень лесопользователей (Постановление Правительства РФ от 13 января 2017 г. N 5)"));
        TComplexControl* users = document.ControlByXSDPath(root + "partnerList");
        Table* table = users ? users->table() : nullptr;
        if (!table)
            return true;
        // Each column by the ending of its path below the row, the user's own fields below "partner".
        std::vector<std::pair<int, QString>> columns;
        const QString base = users->XSDPath + "/row/";
        for (int column = 0; column < table->columnCount(); ++column)
            if (const QString& path = table->column(column).XSDPath; path.startsWith(base))
                columns.emplace_back(column, path.mid(base.size()));
        std::vector<Row> read;
        for (const XmlNode& row : rowsOf(list, "row")) {
            Row& cells = read.emplace_back(table->columnCount());
            const XmlNode partner = childByLocalName(row, "partner");
            for (const auto& [column, part] : columns) {
                XmlNode cell = findLocal(row, part);
                if (!cell && partner)
                    cell = findLocal(partner, part);
                if (cell && hasElementChildren(cell))
                    cells[column] = Cell(nestedCellText(table->column(column), cell));
                else if (cell)
                    cells[column] = Cell(elementValue(cell));
            }
        }
        table->setRows(std::move(read));
        return true;
    }
    const XmlNode partner = childByLocalName(element, "partner");
    if (!partner)
        return false;
    control.setText(QString::fromUtf8("Лесопользователь"));
    if (TComplexControl* choice = document.ControlByXSDPath(root + "general/partner"))
        readChoice(*choice, partner);
    // Address and contacts are the form's own fields beside the choice.
    for (XmlNode kind = partner.firstChild(); kind; kind = kind.nextSibling())
        for (const char* field : {"address", "contactInformation"})
            if (const XmlNode value = childByLocalName(kind, field))
                if (TComplexControl* memo = document.ControlByXSDPath(root + "general/" + field))
                    memo->setText(value.text());
    // A signer of the user's own, other than the developer's, was written from the partner's signer.
    const XmlNode signer = childByLocalName(element, "signerData");
    const XmlNode developer = findLocal(element.parent(), "developer/signerData");
    TComplexControl* own = document.ControlByXSDPath(root + "partner/signerData");
    if (signer && own && (!developer || developer.markup() != signer.markup()) && readGrid(context, *own, signer))
        if (TGroupControl* group = document.GroupByIndex(own->GroupNumber))
            group->setChecked(true);
    return true;
}

bool ReadLocationObject(ImportContext& context, TComplexControl& control, XmlNode element) {
    (void)context;
    Table* table = control.table();
    if (!table)
        return false;
    // The look-ups of "Row/..." in Latin letters of any case, as the form's paths spell "row"; the object by the ending
    // of its path, so that the object type standing first does not take it.
    const auto containing = [&](const QString& part) {
        for (int column = 0; column < table->columnCount(); ++column)
            if (table->column(column).XSDPath.contains(part, Qt::CaseInsensitive))
                return column;
        return -1;
    };
    int object = -1;
    for (int column = 0; column < table->columnCount() && object < 0; ++column)
        if (table->column(column).XSDPath.endsWith("object", Qt::CaseInsensitive))
            object = column;
    const int type = containing("Row/objectType"), location = containing("Row/location");
    const auto read = [&](Row& cells, XmlNode child, std::initializer_list<const char*> plain) {
        const QString name = child.localName();
        if (EqualText(name, "location")) {
            if (location >= 0)
                cells[location] = Cell(nestedCellText(table->column(location), child));
        } else if (EqualText(name, "measure")) {
            putCell(cells, containing("Row/measure"), classifierOf(child));
        } else {
            for (const char* field : plain)
                if (EqualText(name, field)) {
                    putCell(cells, containing(QString::fromUtf8(field)), child.text());
                    return;
                }
        }
    };
    static const char* const types[] = {"Существующий объект лесной инфраструктуры",
                                        "Существующий объект, не связанный с созданием лесной инфраструктуры",
                                        "Проектируемый объект лесной инфраструктуры",
                                        "Проектируемый объект, не связанный с созданием лесной инфраструктуры"};
    std::vector<Row> records;
    const XmlNode container = rowContainer(element);
    for (XmlNode child = container.firstChild(); child; child = child.nextSibling()) {
        const QString name = child.localName();
        if (EqualText(name, "row")) {
            Row& cells = records.emplace_back(table->columnCount());
            for (XmlNode cell = child.firstChild(); cell; cell = cell.nextSibling())
                if (EqualText(cell.localName(), "object"))
                    putCell(cells, object, classifierOf(cell));
                else
                    read(cells, cell,
                         {"area", "length", "characteristic", "rootVolume", "rootConiferVolume", "liquidVolume",
                          "liquidConiferVolume"});
            continue;
        }
        const int group = EqualText(name, "existingObjects") ? 0 : EqualText(name, "projectedObjects") ? 1 : -1;
        if (group < 0)
            continue;
        for (XmlNode kind = child.firstChild(); kind; kind = kind.nextSibling()) {
            const int nonforest = EqualText(kind.localName(), "forestInfrastructure")      ? 0
                                  : EqualText(kind.localName(), "nonforestInfrastructure") ? 1
                                                                                           : -1;
            if (nonforest < 0)
                continue;
            for (const XmlNode& objectRow : rowsOf(kind, "row")) {
                QString current;
                for (XmlNode part = objectRow.firstChild(); part; part = part.nextSibling()) {
                    if (EqualText(part.localName(), "object"))
                        current = classifierOf(part);
                    else if (EqualText(part.localName(), "locationInfo"))
                        for (const XmlNode& place : rowsOf(part, "row")) {
                            Row& cells = records.emplace_back(table->columnCount());
                            putCell(cells, type, QString::fromUtf8(types[2 * group + nonforest]));
                            putCell(cells, object, current);
                            for (XmlNode cell = place.firstChild(); cell; cell = cell.nextSibling())
                                read(cells, cell, {"area", "length", "characteristic", "year"});
                        }
                }
            }
        }
    }
    const bool any = !records.empty();
    table->setRows(std::move(records));
    return any;
}

bool readFlatSection(ImportContext& context, TComplexControl& control, const QString& style, XmlNode element,
                     bool& filled) {
    const auto found =
        std::ranges::find_if(flatStyles, [&](const FlatStyle& flat) { return EqualText(style, flat.style); });
    if (found == std::end(flatStyles))
        return false;
    filled = false;
    Table* table = control.table();
    if (!table)
        return true;
    const TableSpec& spec = *found->spec;
    // The columns of the version, each looked up once for the section. An element that two columns write (a
    // version's two forms of one value) is read by the first that the version admits.
    struct Reading {
        QString element;
        int column;
        Value form;
    };
    std::vector<Reading> readings;
    for (const Column& column : spec.columns) {
        if (column.value == Value::Container || !column.versions.admits(context.version))
            continue;
        const int index = lookUp(*table, column.look, spec.prefixes);
        if (index >= 0)
            readings.push_back({elementPath(column.element), index, column.value});
    }
    std::vector<Row> read;
    for (const XmlNode& row : rowsOf(element, QString::fromUtf8(spec.row))) {
        Row cells(table->columnCount());
        for (const Reading& reading : readings) {
            const XmlNode cell = cellElement(row, reading.element);
            if (cell && cells[reading.column].isNothing())
                cells[reading.column] = cellValue(table->column(reading.column), reading.form, cell);
        }
        read.push_back(std::move(cells));
    }
    if (read.empty())
        return true;
    table->setRows(std::move(read));
    filled = true;
    return true;
}

QString nestedCellText(const TGridRecord& column, XmlNode element) {
    const XmlNode description = column.xnode;
    if (!description)
        return {};
    const auto outputPath = [](XmlNode node) {
        return node.hasAttr("FilePath") ? node.attr("FilePath") : node.attr("XPath");
    };
    const QString base = outputPath(description) + '/';
    std::vector<XmlNode> columns;
    for (XmlNode child = description.firstChild(); child; child = child.nextSibling())
        if (EqualText(child.name(), "Column"))
            columns.push_back(child);
    // The rows that the writer wrote, or the element itself when the writer lifted its one row into it.
    std::vector<XmlNode> rows;
    for (XmlNode child = element.firstChild(); child; child = child.nextSibling())
        if (EqualText(child.localName(), "row"))
            rows.push_back(child);
    if (rows.empty())
        rows.push_back(element);
    std::vector<QStringList> texts;
    for (const XmlNode& row : rows) {
        QStringList cells;
        bool any = false;
        for (const XmlNode& cellColumn : columns) {
            QString path = outputPath(cellColumn);
            path.remove(base);
            QStringList steps = path.split('/');
            if (steps.size() > 1)
                steps.removeFirst(); // the row element
            const XmlNode cell = row == element && steps.size() == 1 ? childByLocalName(row, steps.front())
                                                                     : findLocal(row, steps.join('/'));
            QString value = cell ? elementValue(cell) : QString();
            if (EqualText(cellColumn.attr("ControlType"), "ctDateEdit") && !value.isEmpty())
                value = QDate::fromString(value.left(10), Qt::ISODate).toString("dd.MM.yyyy");
            // A ";" or "#" inside a field would split or shift the nested record.
            value.replace(';', ',').replace('#', QString::fromUtf8("№"));
            any = any || !value.isEmpty();
            cells << value;
        }
        if (any)
            texts.push_back(cells);
    }
    return texts.empty() ? QString() : writeNestedList(texts);
}

} // namespace kivo::forest
