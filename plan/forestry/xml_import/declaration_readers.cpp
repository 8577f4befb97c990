#include "plan/forestry/xml_import/declaration_readers.h"

#include "framework/core/code_name.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/forestry/autofill/units.h"
#include "plan/forestry/xml_import/classifiers.h"
#include "plan/forestry/xml_import/reader_rows.h"
#include "plan/forestry/xml_import/section_content.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/xml/forestry/declaration_tables.h"
#include "plan/xml/forestry/report_lines.h"
#include "plan/xml/forestry/table_writer.h"

#include <QHash>

#include <algorithm>
#include <span>

namespace kivo::forest {
namespace {

/// The records of one section, built apart and stored whole; columns are found once for the section.
class Records {
public:
    Records(ImportContext& context, Document& document, const QString& name)
        : control_(context.ImportDocKind == 0 && !context.OwnReport
                       ? nullptr
                       : document.ControlByXSDPath(context.ImportRootPath + name)),
          table_(control_ ? control_->table() : nullptr) {}

    explicit Records(TComplexControl& control) : control_(&control), table_(control.table()) {}

    explicit operator bool() const { return table_ != nullptr; }
    const Table& table() const { return *table_; }

    /// The first column whose path contains the key, in the exact case; -1 when there is none.
    int GridColumnIndex(const QString& key) {
        const auto found = columns_.constFind(key);
        if (found != columns_.constEnd())
            return *found;
        const int index = columnContaining(*table_, key);
        columns_.insert(key, index);
        return index;
    }

    Row& append() { return rows_.emplace_back(table_->columnCount()); }
    int count() const { return int(rows_.size()); }

    void put(Row& row, int column, Cell value) {
        if (column >= 0)
            row[column] = std::move(value);
    }
    void putAt(int record, int column, Cell value) { put(rows_.at(record), column, std::move(value)); }

    /// A classifier reference as its cell keeps it: "id=name", or the name given alone completed from the column's
    /// list.
    QString reference(XmlNode element, int column) {
        if (element.hasAttr("id"))
            return classifierOf(element);
        return picked_.of(table_->column(column), attrOf(element, "name"));
    }

    /// The records replace the section's; the section is returned when it got any.
    TComplexControl* store() {
        table_->setRows(std::move(rows_));
        return table_->rowCount() > 0 ? control_ : nullptr;
    }

private:
    TComplexControl* control_;
    Table* table_;
    QHash<QString, int> columns_;
    PickedValues picked_;
    std::vector<Row> rows_;
};

/// The location columns of a table, found by the names of the parts as the writers find them: the place of a row in
/// the forest fund, or the cadastral number of a plot outside it, which ticks "noForest" (not the first column, which
/// numbers the rows).
class PlaceCells {
public:
    PlaceCells(const Document& document, const Table& table, const char* noSubforestry = nullptr)
        : document_(document), keepsForestry_(filesForestryBySubforestry(document)) {
        if (noSubforestry)
            noSubforestry_ = lookUp(table, contains(noSubforestry));
        for (const Part part : {Part::Subforestry, Part::Tract, Part::Quarter, Part::TaxationUnit, Part::CuttingArea,
                                Part::CadastralNumber})
            columns_[std::size_t(part)] = lookUp(table, contains(partName(part)));
        outside_ = lookUp(table, contains("noForest"));
        if (outside_ < 1)
            outside_ = -1;
    }

    /// The parts of `location` into the record. The forestry is the document's header's, which every place writes
    /// again, or that of the place's subforestry in the lists; a subforestry that they lack keeps the file's in its
    /// cell. A subforestry or tract without a name is left out.
    void read(Records& records, Row& row, XmlNode location) const {
        XmlNode forestry, subforestry;
        bool noSubforestry = false;
        for (XmlNode child = location.firstChild(); child; child = child.nextSibling()) {
            const std::optional<Part> part = partOf(child);
            if (!part)
                continue;
            // Not marked read: the count of what was left tells whether the writers file it again.
            if (*part == Part::Forestry) {
                forestry = child;
                continue;
            }
            // A line without a subforestry names one with an empty name.
            if (noSubforestry_ >= 0 && *part == Part::Subforestry && child.hasAttr("name") &&
                child.attr("name").isEmpty() && !child.hasAttr("id")) {
                markRead(child);
                noSubforestry = true;
                continue;
            }
            const int column = columns_[std::size_t(*part)];
            if (*part == Part::Subforestry || *part == Part::Tract) {
                if (column >= 0 && child.hasAttr("name"))
                    records.put(row, column, records.reference(child, column));
                if (*part == Part::Subforestry)
                    subforestry = child;
            } else if (column >= 0) {
                records.put(row, column, textOf(child));
            }
            if (*part == Part::CadastralNumber)
                records.put(row, outside_, true);
        }
        // Such a line keeps its forestry by a subforestry of it, which the line does not file.
        if (noSubforestry) {
            records.put(row, noSubforestry_, true);
            const int column = columns_[std::size_t(Part::Subforestry)];
            const QString id = forestry ? forestry.attr("id") : QString();
            if (const std::vector<QStringList> of = subforestriesOf(document_, id);
                column >= 0 && !id.isEmpty() && !of.empty())
                records.put(row, column, CodeName::join(of.front().value(0), of.front().value(1)));
        } else if (subforestry) {
            keepForestry(records, row, subforestry);
        }
    }

private:
    /// A subforestry that the lists lack keeps the forestry that the file gives it in its cell.
    void keepForestry(Records& records, Row& row, XmlNode subforestry) const {
        const int column = columns_[std::size_t(Part::Subforestry)];
        if (!keepsForestry_ || column < 0)
            return;
        if (const QString cell = V2S(row[column]); !cell.isEmpty())
            records.put(row, column, keepingFilesForestry(document_, subforestry, cell));
    }

    /// The part of a place that an element of a location is, told by its name once.
    static std::optional<Part> partOf(XmlNode child) {
        const char* own = localNameOf(child);
        for (const Part part : {Part::Forestry, Part::Subforestry, Part::Tract, Part::Quarter, Part::TaxationUnit,
                                Part::CuttingArea, Part::CadastralNumber})
            if (sameName(own, partName(part)))
                return part;
        return std::nullopt;
    }

    int columns_[std::size_t(Part::CadastralNumber) + 1] = {};
    int outside_ = -1;
    int noSubforestry_ = -1;
    const Document& document_;
    bool keepsForestry_;
};

/// Whether the form writes a cell's text as a number, which a cell then takes only as one.
bool numeric(Value form) {
    return form == Value::Number || form == Value::Decimal4;
}

/// Whether the form writes a cell as a classifier reference.
bool reference(Value form) {
    return form == Value::CodeName || form == Value::Classifier || form == Value::RawClassifier ||
           form == Value::Measure;
}

/// Where a usage report form keeps what a declaration's table holds: the elements of the declaration's rows that the
/// report's rows name otherwise (with the report's section and rows below). Any other element goes into the report's
/// column of the same element (in its cutting block or in its row); one that the report has no column for is not read.
/// A null `report` is not taken.
struct IntoReport {
    const char* declaration;
    const char* report;
    bool asItStands = false; ///< the text whether or not it is a number
};
constexpr IntoReport woodIntoReport[] = {{"area", "areaSquare"}, {"volume", "value"}, {"tree", nullptr}};
constexpr IntoReport objectsIntoReport[] = {
    {"cutting/area", "area", true}, {"cutting/volume", "value"}, {"cutting/volume", "commercialValue"}};
constexpr IntoReport usesIntoReport[] = {{"resource", "resourceType"}, {"cutting/volume", "volume"}};

struct ReportSection {
    const char* section;
    std::optional<UsageReportTable> rows;
    std::span<const IntoReport> renamed;
};
const ReportSection reportSections[] = {
    {"woodHarvesting", UsageReportTable::WoodHarvesting, woodIntoReport},
    {"measure", UsageReportTable::Measure, objectsIntoReport},
    {"notWoodHarvesting", UsageReportTable::NotWoodHarvesting, usesIntoReport},
    {"otherUsageObjects", std::nullopt, {}},
};

/// An element of a row and the column that takes it.
struct Reading {
    QStringList steps; ///< containers, then the element
    int column;
    Value form;
    bool asItStands = false;
    bool secondary = false; ///< fills the cell only when an earlier reading left it empty
};

/// The column of a report's rows that writes `element` (a cutting's value in the row, where the report keeps it
/// there), or none.
const Column* reportColumn(const TableSpec& rows, const QString& element) {
    const QString last = element.section('/', -1);
    const Column* alone = nullptr;
    for (const Column& column : rows.columns) {
        if (column.value == Value::Container || column.value == Value::Place)
            continue;
        const QString own = elementPath(column.element);
        if (own == element)
            return &column;
        if (!alone && own.section('/', -1) == last)
            alone = &column;
    }
    return alone;
}

/// The readings of a declaration's table in the open form: by the writer's own rows in a declaration form, by the
/// usage report's rows in a report form.
std::vector<Reading> readingsOf(const ImportContext& context, const Table& table, DeclarationTable which) {
    const TableSpec& rows = declarationTable(which);
    const ReportSection* report = context.ImportDocKind == 2 ? &reportSections[std::size_t(which)] : nullptr;
    const TableSpec* reportRows = report && report->rows ? &usageReportTable(*report->rows, table.owner()) : nullptr;
    std::vector<Reading> readings;
    for (const Column& column : rows.columns) {
        if (column.value == Value::Container || column.value == Value::Place ||
            !column.versions.admits(context.ImportVersion))
            continue;
        const QString element = elementPath(column.element);
        const QStringList steps = element.split('/');
        if (!reportRows) {
            if (const int index = lookUp(table, column.look, rows.prefixes); index >= 0)
                readings.push_back({steps, index, column.value});
            continue;
        }
        std::vector<IntoReport> targets;
        for (const IntoReport& renamed : report->renamed)
            if (element == QLatin1String(renamed.declaration))
                targets.push_back(renamed);
        if (targets.empty())
            targets.push_back({column.element, column.element});
        for (const IntoReport& target : targets) {
            const Column* into = target.report ? reportColumn(*reportRows, elementPath(target.report)) : nullptr;
            const int index = into ? lookUp(table, into->look, reportRows->prefixes) : -1;
            if (index < 0)
                continue;
            // A row's own value is never replaced by another that the report keeps in the same column (a cutting's
            // area or volume).
            const bool taken =
                std::ranges::any_of(readings, [&](const Reading& earlier) { return earlier.column == index; });
            readings.push_back({steps, index, column.value, target.asItStands, taken});
        }
    }
    return readings;
}

/// Other names that files of other makers give an element of a row that holds its cutting's values itself.
constexpr std::pair<const char*, const char*> flatNames[] = {{"volume", "treeVolume"}};

/// The element of a reading in a row: of several, the last in the file. A cutting's value is sought in each of the
/// row's cutting blocks, or, in a row that has none, in the row itself: under its other name, else under its own when
/// the row has no value of that name of its own. The names are made once for the table, and a row's children are
/// walked once for all of its readings.
class ReadingElement {
public:
    ReadingElement(const Reading& reading, const QStringList& rowNames, ChildNames& names)
        : container_(reading.steps.front().toUtf8()), first_(slot(names, container_)),
          below_(reading.steps.mid(1).join('/')), nested_(reading.steps.size() > 1) {
        if (reading.steps.size() != 2)
            return;
        // Sought in the row itself when it has no cutting blocks.
        const QString& name = reading.steps.back();
        for (const auto& [own, other] : flatNames)
            if (name == QLatin1String(own))
                other_ = slot(names, other);
        if (!rowNames.contains(name))
            own_ = slot(names, name.toUtf8());
        flat_ = true;
    }

    /// `last` holds, for each name of the table, the last child of that name in the row.
    XmlNode find(XmlNode row, const std::vector<XmlNode>& last) const {
        if (!nested_)
            return last[first_];
        XmlNode found;
        // The row's cutting blocks, each of which may give the value; the last that does counts.
        if (last[first_]) {
            for (XmlNode child = row.firstChild(); child; child = child.nextSibling())
                if (hasLocalName(child, container_.constData()))
                    if (const XmlNode value = below_.find(child))
                        found = value;
            return found;
        }
        if (!flat_)
            return found;
        if (other_ >= 0 && last[std::size_t(other_)])
            return last[std::size_t(other_)];
        return own_ >= 0 ? last[std::size_t(own_)] : XmlNode();
    }

private:
    static int slot(ChildNames& names, const QByteArray& name) {
        names.add(name);
        return int(names.size()) - 1;
    }

    QByteArray container_; ///< the element, or the container of a cutting's value
    std::size_t first_;    ///< its place among the table's names
    LocalPath below_;      ///< the value below the container
    bool nested_;
    bool flat_ = false; ///< a cutting's value that a row may hold itself
    int other_ = -1;    ///< under the other name that other makers give it
    int own_ = -1;      ///< under its own, when the row has no value of that name
};

/// The elements of a row's own, beside those of its cutting.
QStringList rowNamesOf(const TableSpec& rows) {
    QStringList names;
    for (const Column& column : rows.columns)
        if (const QString path = elementPath(column.element); !path.contains('/'))
            names << path;
    return names;
}

/// The records of a table element by the readings: a record a row, numbered in file order, its place, then its
/// values, the last of an element that the row repeats kept.
void readRecords(const ImportContext& context, Records& records, XmlNode table, const std::vector<Reading>& readings,
                 const QStringList& rowNames, const PlaceCells& place) {
    const int number = records.GridColumnIndex("number");
    ChildNames names;
    std::vector<ReadingElement> elements;
    elements.reserve(readings.size());
    for (const Reading& reading : readings)
        elements.emplace_back(reading, rowNames, names);
    std::vector<XmlNode> last;
    for (const XmlNode& row : rowsAsNamed(table)) {
        names.findLast(row, last);
        Row& record = records.append();
        records.put(record, number, QString::number(records.count()));
        if (const XmlNode location = childByLocalName(row, "location"))
            place.read(records, record, location);
        for (std::size_t at = 0; at < readings.size(); ++at) {
            const Reading& reading = readings[at];
            const XmlNode value = elements[at].find(row, last);
            if (!value || (reading.secondary && !V2S(record[reading.column]).isEmpty()))
                continue;
            if (reference(reading.form)) {
                records.put(record, reading.column, records.reference(value, reading.column));
                continue;
            }
            // A rate typed by name has its line breaks as "$"; a line's unit is kept by its name.
            if (reading.form == Value::ReportRate) {
                records.put(record, reading.column,
                            value.hasAttr("id") ? classifierOf(value)
                                                : attrOf(value, "name").replace("\r\n", "$").replace('\n', '$'));
                continue;
            }
            if (reading.form == Value::RateUnit) {
                records.put(record, reading.column, attrOf(value, "name"));
                continue;
            }
            if (hasElementChildren(value))
                refuseElement(context, value, QString::fromUtf8("ожидалось значение, а не вложенные элементы"));
            const QString text = textOf(value);
            if (reading.form == Value::Dash && text == "-")
                continue;
            if (!numeric(reading.form) || reading.asItStands || TryStrToFloat(text))
                records.put(record, reading.column, text);
        }
    }
}

/// One of the four tables by the rows that write it.
TComplexControl* readTable(ImportContext& context, Document& document, XmlNode table, DeclarationTable which) {
    Records records(context, document,
                    QString::fromUtf8(context.ImportDocKind == 2 ? reportSections[std::size_t(which)].section
                                                                 : declarationTableElement(which)));
    if (!records)
        return nullptr;
    readRecords(context, records, table, readingsOf(context, records.table(), which),
                rowNamesOf(declarationTable(which)), PlaceCells(document, records.table()));
    return records.store();
}

/// The rows that write a report's own table, by the style of its section.
const TableSpec* reportRows(const QString& style, const TComplexControl& control) {
    const std::pair<const char*, UsageReportTable> usage[] = {
        {"stwoodHarvesting", UsageReportTable::WoodHarvesting},
        {"stnotWoodHarvesting", UsageReportTable::NotWoodHarvesting},
        {"stmeasure", UsageReportTable::Measure}};
    for (const auto& [name, table] : usage)
        if (EqualText(style, name))
            return &usageReportTable(table, control);
    for (const char* name : {"stReproduction", "stProtection", "stFireSecurity"})
        if (EqualText(style, name))
            return rateLines(control.XSDPath);
    return nullptr;
}

/// The file of a scheme: the attached file of that id where the file attaches one, as the agency's package names it,
/// else a file of that name.
std::optional<QString> schemeFile(ImportContext& context, XmlNode scheme, const QString& id) {
    for (XmlNode attachments = scheme.parent().firstChild(); attachments; attachments = attachments.nextSibling()) {
        if (!hasLocalName(attachments, "attachments"))
            continue;
        for (XmlNode file = attachments.firstChild(); file; file = file.nextSibling()) {
            const XmlNode own = childByLocalName(file, "id");
            if (!hasLocalName(file, "file") || !own || Trim(own.text()) != Trim(id) || isBlank(id))
                continue;
            // Sought as the attachments' reader seeks it, so that a missing file is named once.
            const XmlNode name = childByLocalName(file, "name"), extension = childByLocalName(file, "extension");
            QString stored = Trim(own.text());
            if (const QString type = extension ? Trim(extension.text()) : QString(); !type.isEmpty())
                stored += '.' + type;
            return importedFile(context, name ? name.text() : QString(), stored);
        }
    }
    return importedFile(context, id);
}

/// The schemes of the objects and of the harvesting areas, into the section of the element's name: place, scale and
/// the scheme's file. The older layout's general scheme goes where the harvesting areas' does, with its place in the
/// row itself, and its schemes of the objects where the newer one's do; what else their rows hold (an object's number
/// and areas) the form has no place for, and the count of what was left names it.
TComplexControl* readScheme(ImportContext& context, Document& document, XmlNode scheme) {
    const bool objects = hasLocalName(scheme, "schemeObject") || hasLocalName(scheme, "objectScheme");
    Records records(context, document, objects ? "schemeObject" : "schemeHarvestingWood");
    if (!records)
        return nullptr;
    const PlaceCells place(document, records.table());
    const bool placeInRow = hasLocalName(scheme, "mainScheme");
    for (XmlNode element = scheme.firstChild(); element; element = element.nextSibling()) {
        if (!hasLocalName(element, "row"))
            continue;
        Row& record = records.append();
        records.put(record, records.GridColumnIndex("row/number"), records.count());
        records.put(record, records.GridColumnIndex("row/includePlace"), placeInRow);
        if (placeInRow)
            place.read(records, record, element);
        for (XmlNode child = element.firstChild(); child; child = child.nextSibling()) {
            const QString name = child.localName();
            if (EqualText(name, "location")) {
                records.put(record, records.GridColumnIndex("row/includePlace"), true);
                place.read(records, record, child);
            } else if (EqualText(name, "scale")) {
                records.put(record, records.GridColumnIndex("row/scale"), textOf(child));
            } else if (EqualText(name, "fileID")) {
                if (const std::optional<QString> file = schemeFile(context, scheme, textOf(child)))
                    records.put(record, records.GridColumnIndex("row/fileId"), *file);
            }
        }
    }
    return records.store();
}

/// The readers of a declaration's parts by the local names of their elements.
struct PartReader {
    const char* element;
    TComplexControl* (*read)(ImportContext& context, Document& document, XmlNode element);
};

/// The coordinate columns: by the names that other descriptions give them, else by the element's own name.
struct CoordCell {
    const char* element;
    const char* key;
};
constexpr CoordCell coordCells[] = {
    {"objectNumber", "NumberObj"}, {"numberBegin", "FirstPoint"}, {"numberEnd", "NextPoint"},
    {"lineDirection", "Azimuth"},  {"lineLength", "Length"},      {"longitude", "coordTable/X"},
    {"latitude", "coordTable/Y"},
};

/// The coordinates of "locationInformation": each point of each object a record, the objects apart by an empty one.
TComplexControl* coordTable(ImportContext& context, Document& document, XmlNode locationInformation) {
    Records records(context, document, "coordTable");
    if (!records)
        return nullptr;
    // Each column is found once for the section, not once a value.
    int columns[std::size(coordCells)];
    for (std::size_t cell = 0; cell < std::size(coordCells); ++cell) {
        columns[cell] = records.GridColumnIndex(coordCells[cell].key);
        if (columns[cell] < 0)
            columns[cell] = records.GridColumnIndex(QString("coordTable/row/") + coordCells[cell].element);
    }
    constexpr const char* areas[] = {"overallArea", "usageArea"};
    int areaColumns[std::size(areas)];
    for (std::size_t area = 0; area < std::size(areas); ++area)
        areaColumns[area] = records.GridColumnIndex(QString("coordTable/row/") + areas[area]);
    for (XmlNode object = locationInformation.firstChild(); object; object = object.nextSibling()) {
        if (!hasLocalName(object, "row"))
            continue;
        // Objects stand apart by an empty record, and the first point of each carries the object's areas.
        if (records.count() > 0)
            records.append();
        const int first = records.count();
        for (XmlNode part = object.firstChild(); part; part = part.nextSibling()) {
            // The object's number and place are those of its row in the declaration's tables.
            if (hasLocalName(part, "objectNumber") || hasLocalName(part, "location"))
                markRead(part, true);
            if (!hasLocalName(part, "binding") && !hasLocalName(part, "explication"))
                continue;
            for (XmlNode point = part.firstChild(); point; point = point.nextSibling()) {
                if (!hasLocalName(point, "row"))
                    continue;
                Row& record = records.append();
                for (XmlNode value = point.firstChild(); value; value = value.nextSibling()) {
                    // A point's many values are told by their initials first, in either case.
                    const char* own = localNameOf(value);
                    for (std::size_t cell = 0; cell < std::size(coordCells); ++cell)
                        if ((*own | 0x20) == (*coordCells[cell].element | 0x20) &&
                            sameName(own, coordCells[cell].element))
                            records.put(record, columns[cell], textOf(value));
                }
            }
        }
        if (records.count() == first)
            continue;
        for (std::size_t area = 0; area < std::size(areas); ++area)
            if (const XmlNode value = childByLocalName(object, areas[area]))
                records.putAt(first, areaColumns[area], textOf(value));
    }
    return records.store();
}

TComplexControl* attachments(ImportContext& context, Document& document, XmlNode element) {
    Records records(context, document, "attachments");
    if (!records)
        return nullptr;
    for (XmlNode file = element.firstChild(); file; file = file.nextSibling()) {
        if (!hasLocalName(file, "file"))
            continue;
        Row& record = records.append();
        // The agency's package keeps a file under its id and extension, its own name beside them.
        const XmlNode name = childByLocalName(file, "name"), id = childByLocalName(file, "id"),
                      extension = childByLocalName(file, "extension");
        QString stored = id ? Trim(textOf(id)) : QString();
        if (const QString type = extension ? Trim(textOf(extension)) : QString(); !stored.isEmpty() && !type.isEmpty())
            stored += '.' + type;
        if (const std::optional<QString> path = importedFile(context, name ? textOf(name) : QString(), stored))
            records.put(record, records.GridColumnIndex("file/name"), *path);
        // The id and the name stay as the package gave them, for the file is filed again under them.
        if (id)
            records.put(record, records.GridColumnIndex("file/id"), Trim(textOf(id)));
        if (name)
            records.put(record, records.GridColumnIndex("file/title"), Trim(textOf(name)));
    }
    return records.store();
}

/// The parts beside the four tables, which go by `declarationTables`.
constexpr PartReader partReaders[] = {
    {"schemeHarvestingWood", readScheme}, {"schemeObject", readScheme},        {"mainScheme", readScheme},
    {"objectScheme", readScheme},         {"locationInformation", coordTable}, {"attachments", attachments},
};

/// What of a declaration's header the form's layout does not read back, as it writes it from constants: the
/// coordinate system and the survey mark, at the declaration's own paths whatever the form.
void ReadDeclarationHeader(ImportContext& context, Document& document, XmlNode header) {
    for (XmlNode child = header.firstChild(); child; child = child.nextSibling())
        for (const char* name : {"coordinateSystem", "surveyWorkBool"})
            if (hasLocalName(child, name))
                if (TComplexControl* field = document.ControlByXSDPath(QString("/forestDeclaration/header/") + name);
                    field && !field->XSDgr)
                    readField(context, *field, child);
}

/// The kinds of use of a declaration's header, which the layout's walk read as a grid: an older declaration names them
/// only beside its tables, and the header takes them from there when it names none itself.
void ReadUsageTypes(const ImportContext& context, Document& document, XmlNode root,
                    std::vector<TComplexControl*>& filled) {
    TComplexControl* usageTypes = document.ControlByXSDPath(context.ImportRootPath + "header/usageTypes");
    Table* table = usageTypes ? usageTypes->table() : nullptr;
    const int column = table ? table->columnIndex(context.ImportRootPath + "header/usageTypes/row/usageType") : -1;
    if (column < 0)
        return;
    for (int row = 0; row < table->rowCount(); ++row)
        if (!table->text(row, column).isEmpty())
            return;
    std::vector<Row> rows;
    QStringList seen;
    for (const XmlNode& usage : root.select("*/*[local-name()='usageType']"))
        if (const QString value = elementValue(usage); !value.isEmpty() && !seen.contains(value)) {
            seen << value;
            rows.emplace_back(table->columnCount())[column] = value;
        }
    if (rows.empty())
        return;
    table->setRows(std::move(rows));
    filled.push_back(usageTypes);
}

/// An older declaration names its forestry only in the places of its rows: the header takes it from there when it
/// names none itself; and its kinds of use.
void completeHeader(const ImportContext& context, Document& document, XmlNode root,
                    std::vector<TComplexControl*>& filled) {
    if (TComplexControl* forestry = document.ControlByXSDPath(context.ImportRootPath + "header/forestry");
        forestry && forestry->text().isEmpty() && !forestry->XSDgr) {
        const std::vector<XmlNode> named =
            root.select("*/*[local-name()='row']/*[local-name()='location']/*[local-name()='forestry'][@name!='']");
        if (!named.empty())
            forestry->setText(elementValue(named.front()));
    }
    ReadUsageTypes(context, document, root, filled);
}

} // namespace

bool readReportTable(ImportContext& context, Document& document, TComplexControl& control, const QString& style,
                     XmlNode element, bool& filled) {
    const TableSpec* rows = reportRows(style, control);
    if (!rows)
        return false;
    filled = false;
    Records records(control);
    if (!records)
        return true;
    std::vector<Reading> readings;
    for (const Column& column : rows->columns)
        if (column.value != Value::Container && column.value != Value::Place)
            if (const int index = lookUp(records.table(), column.look, rows->prefixes); index >= 0)
                readings.push_back({elementPath(column.element).split('/'), index, column.value});
    readRecords(context, records, element, readings, rowNamesOf(*rows),
                PlaceCells(document, records.table(), rows->place.noSubforestry));
    filled = records.store() != nullptr;
    return true;
}

namespace {
/// The file by a name from the file, beside it or in its folder "files"; nothing when it is in neither, or when the
/// name leads out of the folder, which is said and sets `refused`.
std::optional<QString> fileBeside(ImportContext& context, const QString& name, bool& refused) {
    const QString relative = QString(name).replace('\\', '/');
    const std::optional<QString> beside = confinedPath(context.ImportFolder, relative);
    if (!beside || relative.split('/').contains("..")) {
        context.messages << QString::fromUtf8("Имя файла «%1» ведёт за пределы папки загружаемого файла; файл не "
                                              "взят.")
                                .arg(name);
        refused = true;
        return std::nullopt;
    }
    if (FileExists(*beside))
        return beside;
    if (const std::optional<QString> inFiles = confinedPath(context.ImportFolder, "files/" + relative);
        inFiles && FileExists(*inFiles))
        return inFiles;
    return std::nullopt;
}
} // namespace

std::optional<QString> importedFile(ImportContext& context, const QString& name, const QString& stored) {
    if (isBlank(name) && isBlank(stored))
        return std::nullopt;
    // A file that many rows name is sought, and named when it is missing, once.
    const QString key = stored.isEmpty() ? name : name + '\n' + stored;
    if (const auto known = context.importedFiles.find(key); known != context.importedFiles.end())
        return known->second;
    std::optional<QString>& found = context.importedFiles[key];
    bool refused = false;
    if (!isBlank(name) && (found = fileBeside(context, name, refused)))
        return found;
    if (!isBlank(stored) && (found = fileBeside(context, stored, refused))) {
        if (!isBlank(name))
            context.messages << QString::fromUtf8("Файл «%1» взят под именем, под которым его хранит пакет: «%2».")
                                    .arg(name, ExtractFileName(*found));
        return found;
    }
    if (refused)
        return found;
    context.messages << (isBlank(stored) || isBlank(name)
                             ? QString::fromUtf8("Файл «%1» не найден ни рядом с загружаемым файлом, ни в его папке "
                                                 "files.")
                                   .arg(isBlank(name) ? stored : name)
                             : QString::fromUtf8("Файл «%1» (в пакете «%2») не найден ни рядом с загружаемым файлом, "
                                                 "ни в его папке files.")
                                   .arg(name, stored));
    return found;
}

namespace {

/// A file without a coordinate system leaves the form's own in the field, which the export then files: the import
/// says so.
void tellKeptCoordinateSystem(ImportContext& context, const Document& document, XmlNode root) {
    const TComplexControl* field = document.ControlByXSDPath("/forestDeclaration/header/coordinateSystem");
    if (!field || field->XSDgr || Trim(field->text()).isEmpty() ||
        !root.select("*[local-name()='header']/*[local-name()='coordinateSystem']").empty())
        return;
    context.messages << QString::fromUtf8("Поля «%1» файл не содержит: в форме стоит «%2», оно и будет записано в XML.")
                            .arg(field->Caption, Trim(field->text()));
}

} // namespace

std::vector<TComplexControl*> ReadForestDeclaration(ImportContext& context, Document& document, XmlNode root) {
    std::vector<TComplexControl*> filled;
    for (XmlNode child = root.firstChild(); child; child = child.nextSibling()) {
        if (hasLocalName(child, "documentStructure"))
            ReadDocumentStructure(context, document, child);
        else if (hasLocalName(child, "header"))
            ReadDeclarationHeader(context, document, child);
        for (const DeclarationTable table : declarationTables)
            if (hasLocalName(child, declarationTableElement(table)))
                if (TComplexControl* section = readTable(context, document, child, table))
                    filled.push_back(section);
        for (const PartReader& reader : partReaders)
            if (hasLocalName(child, reader.element)) {
                if (TComplexControl* section = reader.read(context, document, child))
                    filled.push_back(section);
                break;
            }
    }
    completeHeader(context, document, root, filled);
    tellKeptCoordinateSystem(context, document, root);
    return filled;
}

void ReadAttachments(ImportContext& context, Document& document, XmlNode attachments) {
    forest::attachments(context, document, attachments);
}

} // namespace kivo::forest
