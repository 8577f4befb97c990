#include "plan/forestry/xml_import/declaration_readers.h"

#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/forestry/autofill/units.h"
#include "plan/forestry/xml_import/classifiers.h"
#include "plan/forestry/xml_import/section_content.h"
#include "plan/forestry/xml_import/section_readers.h"

#include <QHash>

#include <span>

namespace kivo::forest {
namespace {

/// How an element's value goes into its cell.
enum class Kind {
    Text,       ///< the element's text
    Number,     ///< the text, only when it reads whole as a number
    Name,       ///< the attribute "name"
    Classifier, ///< "id=name" as the file gives them; a name alone gets its code from the column's list
};

/// One element of a row: the column found by the key (an exact path below the root path when `exact`), its kind.
/// A `secondary` value copies one that has a column of its own: in a declaration form it fills only an empty cell,
/// so that it never overwrites the row's own value.
struct Rule {
    const char* element;
    const char* key;
    Kind kind;
    bool exact = false;
    bool secondary = false;
    bool declarationOnly = false;
};

// The values of a row that the four tables share: its place.
constexpr Rule locationRules[] = {
    {"cuttingArea", "cuttingArea", Kind::Text},   {"subforestry", "subforestry", Kind::Classifier},
    {"tract", "tract", Kind::Classifier},         {"quarter", "quarter", Kind::Text},
    {"taxationUnit", "taxationUnit", Kind::Text}, {"cadastralNumber", "cadastralNumber", Kind::Text},
};

constexpr Rule harvestingWoodRow[] = {
    {"area", "row/area", Kind::Number},
    {"formCutting", "row/formCutting", Kind::Text},
    {"typeCutting", "row/typeCutting", Kind::Classifier},
    {"farm", "row/farm", Kind::Text},
    {"tree", "row/tree", Kind::Classifier, false, false, true},
    {"unitType", "row/unitType", Kind::Classifier},
    {"volume", "row/volume", Kind::Number},
    // A usage report keeps the harvested volume as its value.
    {"volume", "row/value", Kind::Number, false, true},
};

// An older layout gives a cutting's values straight in the row: an element that no rule of the row names is read by
// the rules of the cutting block.
constexpr Rule harvestingObjectRow[] = {
    {"object", "harvestingObject/row/object", Kind::Classifier, true},
    {"object", "measure/row/object", Kind::Classifier, true},
    {"objectNumber", "row/objectNumber", Kind::Text},
    {"measure", "row/measure", Kind::Classifier},
    {"area", "row/area", Kind::Number},
};
// A cutting block reads alike in every table; some tables copy its values into the row's own columns too.
constexpr Rule cuttingRules[] = {
    {"area", "cutting/area", Kind::Number},
    {"formCutting", "cutting/formCutting", Kind::Text},
    {"typeCutting", "cutting/typeCutting", Kind::Classifier},
    {"farm", "cutting/farm", Kind::Text},
    {"tree", "cutting/tree", Kind::Classifier},
    {"volume", "cutting/volume", Kind::Number},
};
constexpr Rule harvestingObjectCopies[] = {
    {"area", "row/area", Kind::Text, false, true},
    {"volume", "row/value", Kind::Number, false, true},
    {"volume", "row/commercialValue", Kind::Number, false, true},
};

constexpr Rule otherUsageTypesRow[] = {
    {"area", "row/area", Kind::Number},
    {"resource", "row/resource", Kind::Classifier},
    {"unitType", "row/unitType", Kind::Classifier},
    {"volume", "row/volume", Kind::Number},
    {"treeVolume", "cutting/volume", Kind::Number},
};
constexpr Rule otherUsageTypesCopies[] = {
    {"volume", "row/volume", Kind::Number, false, true},
};

constexpr Rule otherUsageObjectsRow[] = {
    {"object", "otherUsageObjects/row/object", Kind::Classifier, true},
    {"objectNumber", "row/objectNumber", Kind::Text},
    {"measure", "row/measure", Kind::Classifier},
    {"area", "row/area", Kind::Number},
    {"unitType", "row/unitType", Kind::Classifier},
    {"volume", "row/volume", Kind::Number},
    {"treeVolume", "cutting/volume", Kind::Number},
};
/// The records of one section, built apart and stored whole; columns are found once for the section.
class Records {
public:
    Records(ImportContext& context, Document& document, const QString& name)
        : context_(context), rootPath_(context.ImportRootPath),
          control_(context.ImportDocKind == 0 ? nullptr : document.ControlByXSDPath(context.ImportRootPath + name)),
          table_(control_ ? control_->table() : nullptr) {}

    explicit operator bool() const { return table_ != nullptr; }
    ImportContext& context() { return context_; }

    /// The first column whose path contains the key, in the exact case; -1 when there is none.
    int GridColumnIndex(const QString& key) {
        const auto found = columns_.constFind(key);
        if (found != columns_.constEnd())
            return *found;
        const int index = columnContaining(*table_, key);
        columns_.insert(key, index);
        return index;
    }
    /// The column of this whole path below the root path.
    int GridColumnIndexExact(const QString& path) {
        const QString key = '=' + path;
        const auto found = columns_.constFind(key);
        if (found != columns_.constEnd())
            return *found;
        const int index = table_->columnIndex(rootPath_ + path);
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

    /// One element of a row by every rule of its name that finds a column. Returns whether any rule names it.
    bool apply(Row& row, XmlNode element, std::span<const Rule> rules) {
        bool named = false;
        for (const Rule& rule : rules) {
            if (!hasLocalName(element, rule.element))
                continue;
            named = true;
            if (rule.declarationOnly && context_.ImportDocKind != 1)
                continue;
            const int index = rule.exact ? GridColumnIndexExact(rule.key) : GridColumnIndex(rule.key);
            if (index < 0)
                continue;
            const std::optional<QString> value = valueOf(element, rule.kind, index);
            if (!value)
                continue;
            if (rule.secondary && context_.ImportDocKind == 1 && !V2S(row[index]).isEmpty())
                continue;
            row[index] = *value;
        }
        return named;
    }

    /// A value of a cutting block, and its copies into the row's own columns.
    void cutting(Row& row, XmlNode element, std::span<const Rule> copies) {
        apply(row, element, cuttingRules);
        apply(row, element, copies);
    }

    /// The place of a row; a plot outside the forest fund is told by its cadastral number. A scheme's place has no
    /// cutting area.
    void location(Row& row, XmlNode location, bool cuttingArea = true) {
        for (XmlNode child = location.firstChild(); child; child = child.nextSibling()) {
            const QString name = child.localName();
            if ((EqualText(name, "subforestry") || EqualText(name, "tract")) && !child.hasAttr("name"))
                continue;
            if (!cuttingArea && EqualText(name, "cuttingArea"))
                continue;
            apply(row, child, locationRules);
            if (EqualText(name, "cadastralNumber"))
                put(row, GridColumnIndex("noForest"), true);
        }
    }

    /// The records replace the section's; the section is returned when it got any.
    TComplexControl* store() {
        table_->setRows(std::move(rows_));
        return table_->rowCount() > 0 ? control_ : nullptr;
    }

private:
    std::optional<QString> valueOf(XmlNode element, Kind kind, int column) {
        switch (kind) {
        case Kind::Name:
            return attrOf(element, "name");
        case Kind::Classifier: {
            if (element.hasAttr("id"))
                return attrOf(element, "id") + '=' + attrOf(element, "name");
            return picked_.of(table_->column(column), attrOf(element, "name"));
        }
        default:
            break;
        }
        if (hasElementChildren(element))
            refuseElement(context_, element, QString::fromUtf8("ожидалось значение, а не вложенные элементы"));
        const QString text = textOf(element);
        if (kind == Kind::Number && !TryStrToFloat(text))
            return std::nullopt;
        return text;
    }

    ImportContext& context_;
    QString rootPath_;
    TComplexControl* control_;
    Table* table_;
    QHash<QString, int> columns_;
    PickedValues picked_;
    std::vector<Row> rows_;
};

/// The section names of the four tables in a declaration form and in a usage report form.
QString tableSection(const ImportContext& context, const char* declaration, const char* usageReport) {
    return QString::fromUtf8(context.ImportDocKind == 2 ? usageReport : declaration);
}

/// The shared walk of the four tables: a record a row, numbered in file order, then its own elements, its place and
/// its cutting blocks.
TComplexControl* readTable(ImportContext& context, Document& document, XmlNode table, const QString& section,
                           std::span<const Rule> row, std::span<const Rule> copies, bool cuttings = true) {
    Records records(context, document, section);
    if (!records)
        return nullptr;
    for (XmlNode element = table.firstChild(); element; element = element.nextSibling()) {
        if (!hasLocalName(element, "row"))
            continue;
        Row& record = records.append();
        records.put(record, records.GridColumnIndex("number"), QString::number(records.count()));
        for (XmlNode child = element.firstChild(); child; child = child.nextSibling()) {
            if (hasLocalName(child, "location"))
                records.location(record, child);
            else if (cuttings && hasLocalName(child, "cutting"))
                for (XmlNode value = child.firstChild(); value; value = value.nextSibling())
                    records.cutting(record, value, copies);
            else if (!records.apply(record, child, row) && cuttings)
                records.cutting(record, child, copies);
        }
    }
    return records.store();
}

TComplexControl* readScheme(ImportContext& context, Document& document, XmlNode scheme, const char* section) {
    Records records(context, document, section);
    if (!records)
        return nullptr;
    for (XmlNode element = scheme.firstChild(); element; element = element.nextSibling()) {
        if (!hasLocalName(element, "row"))
            continue;
        Row& record = records.append();
        records.put(record, records.GridColumnIndex("row/number"), records.count());
        records.put(record, records.GridColumnIndex("row/includePlace"), false);
        for (XmlNode child = element.firstChild(); child; child = child.nextSibling()) {
            const QString name = child.localName();
            if (EqualText(name, "location")) {
                records.put(record, records.GridColumnIndex("row/includePlace"), true);
                records.location(record, child, false);
            } else if (EqualText(name, "scale")) {
                records.put(record, records.GridColumnIndex("row/scale"), textOf(child));
            } else if (EqualText(name, "fileID")) {
                if (const std::optional<QString> file = importedFile(context, textOf(child)))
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

TComplexControl* harvestingWood(ImportContext& context, Document& document, XmlNode table) {
    return readTable(context, document, table, tableSection(context, "harvestingWood", "woodHarvesting"),
                     harvestingWoodRow, {}, false);
}
TComplexControl* harvestingObject(ImportContext& context, Document& document, XmlNode table) {
    return readTable(context, document, table, tableSection(context, "harvestingObject", "measure"),
                     harvestingObjectRow, harvestingObjectCopies);
}
TComplexControl* otherUsageTypes(ImportContext& context, Document& document, XmlNode table) {
    return readTable(context, document, table, tableSection(context, "otherUsageTypes", "notWoodHarvesting"),
                     otherUsageTypesRow, otherUsageTypesCopies);
}
TComplexControl* otherUsageObjects(ImportContext& context, Document& document, XmlNode table) {
    return readTable(context, document, table, "otherUsageObjects", otherUsageObjectsRow, {});
}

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

TComplexControl* coordTable(ImportContext& context, Document& document, XmlNode locationInformation) {
    Records records(context, document, "coordTable");
    if (!records)
        return nullptr;
    const auto columnOf = [&](const char* element, const char* key) {
        const int column = records.GridColumnIndex(key);
        return column >= 0 ? column : records.GridColumnIndex(QString("coordTable/row/") + element);
    };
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
                for (XmlNode value = point.firstChild(); value; value = value.nextSibling())
                    for (const CoordCell& cell : coordCells)
                        if (hasLocalName(value, cell.element))
                            records.put(record, columnOf(cell.element, cell.key), textOf(value));
            }
        }
        if (records.count() == first)
            continue;
        for (const char* area : {"overallArea", "usageArea"})
            if (const XmlNode value = childByLocalName(object, area))
                records.putAt(first, records.GridColumnIndex(QString("coordTable/row/") + area), textOf(value));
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
        for (XmlNode name = file.firstChild(); name; name = name.nextSibling())
            if (hasLocalName(name, "name"))
                if (const std::optional<QString> path = importedFile(context, textOf(name)))
                    records.put(record, records.GridColumnIndex("file/name"), *path);
    }
    return records.store();
}

TComplexControl* schemeObject(ImportContext& context, Document& document, XmlNode scheme) {
    return readScheme(context, document, scheme, "schemeObject");
}
TComplexControl* schemeHarvestingWood(ImportContext& context, Document& document, XmlNode scheme) {
    return readScheme(context, document, scheme, "schemeHarvestingWood");
}

constexpr PartReader partReaders[] = {
    {"harvestingWood", harvestingWood},
    {"harvestingObject", harvestingObject},
    {"otherUsageTypes", otherUsageTypes},
    {"otherUsageObjects", otherUsageObjects},
    {"schemeHarvestingWood", schemeHarvestingWood},
    {"schemeObject", schemeObject},
    {"locationInformation", coordTable},
    {"attachments", attachments},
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

/// An older declaration names its forestry only in the places of its rows and its kinds of use only beside its
/// tables: the header takes them from there when it names none itself.
void completeHeader(const ImportContext& context, Document& document, XmlNode root,
                    std::vector<TComplexControl*>& filled) {
    if (TComplexControl* forestry = document.ControlByXSDPath(context.ImportRootPath + "header/forestry");
        forestry && forestry->text().isEmpty() && !forestry->XSDgr) {
        const std::vector<XmlNode> named =
            root.select("*/*[local-name()='row']/*[local-name()='location']/*[local-name()='forestry'][@name!='']");
        if (!named.empty())
            forestry->setText(elementValue(named.front()));
    }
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

} // namespace

std::optional<QString> importedFile(ImportContext& context, const QString& name) {
    if (isBlank(name))
        return std::nullopt;
    const QString relative = QString(name).replace('\\', '/');
    const std::optional<QString> beside = confinedPath(context.ImportFolder, relative);
    if (!beside || relative.split('/').contains("..")) {
        context.messages << QString::fromUtf8("Имя файла «%1» ведёт за пределы папки загружаемого файла; файл не "
                                              "взят.")
                                .arg(name);
        return std::nullopt;
    }
    if (FileExists(*beside))
        return *beside;
    if (const std::optional<QString> inFiles = confinedPath(context.ImportFolder, "files/" + relative);
        inFiles && FileExists(*inFiles))
        return *inFiles;
    context.messages
        << QString::fromUtf8("Файл «%1» не найден ни рядом с загружаемым файлом, ни в его папке files.").arg(name);
    return std::nullopt;
}

std::vector<TComplexControl*> ReadForestDeclaration(ImportContext& context, Document& document, XmlNode root) {
    std::vector<TComplexControl*> filled;
    for (XmlNode child = root.firstChild(); child; child = child.nextSibling()) {
        if (hasLocalName(child, "documentStructure"))
            ReadDocumentStructure(context, document, child);
        else if (hasLocalName(child, "header"))
            ReadDeclarationHeader(context, document, child);
        for (const PartReader& reader : partReaders)
            if (hasLocalName(child, reader.element)) {
                if (TComplexControl* section = reader.read(context, document, child))
                    filled.push_back(section);
                break;
            }
    }
    completeHeader(context, document, root, filled);
    return filled;
}

void ReadHarvestingWood(ImportContext& context, Document& document, XmlNode table) {
    harvestingWood(context, document, table);
}
void ReadHarvestingObject(ImportContext& context, Document& document, XmlNode table) {
    harvestingObject(context, document, table);
}
void ReadOtherUsageTypes(ImportContext& context, Document& document, XmlNode table) {
    otherUsageTypes(context, document, table);
}
void ReadOtherUsageObjects(ImportContext& context, Document& document, XmlNode table) {
    otherUsageObjects(context, document, table);
}
void ReadCoordTable(ImportContext& context, Document& document, XmlNode locationInformation) {
    coordTable(context, document, locationInformation);
}
void ReadAttachments(ImportContext& context, Document& document, XmlNode attachments) {
    forest::attachments(context, document, attachments);
}
void ReadSchemeObject(ImportContext& context, Document& document, XmlNode scheme) {
    schemeObject(context, document, scheme);
}
void ReadSchemeHarvestingWood(ImportContext& context, Document& document, XmlNode scheme) {
    schemeHarvestingWood(context, document, scheme);
}

} // namespace kivo::forest
