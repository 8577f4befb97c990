#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/forestry/xml_import/classifiers.h"
#include "plan/forestry/xml_import/reader_rows.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/xml/forestry/grouping.h"
#include "plan/xml/forestry/locations.h"

#include <cstring>
#include <set>

// The readers of a project's forest use that group their rows: wood harvesting, the forest user and the objects of
// forest infrastructure.

namespace kivo::forest {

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
        for (const HarvestCell& cell : cells) {
            const int column = columnContaining(table, QString::fromUtf8(cell.key));
            columns_.push_back(column);
            places_.push_back(cell.kind == HarvestCell::Place ? nestedAt(table, column) : std::nullopt);
        }
    }

    Row& add() { return records.emplace_back(table_.columnCount()); }

    /// The element's value, when it is one of the cells, into its column.
    void put(Row& record, XmlNode element, bool byLocalName) const {
        const char* name = byLocalName ? localNameOf(element) : element.raw().name();
        for (size_t cell = 0; cell < cells_.size(); ++cell) {
            if (!sameName(name, cells_[cell].element))
                continue;
            if (const int column = columns_[cell]; column >= 0)
                record[column] = Cell(cells_[cell].kind == HarvestCell::Place        ? places_[cell]->text(element)
                                      : cells_[cell].kind == HarvestCell::Classifier ? classifierOf(element)
                                                                                     : named(column, element));
            return;
        }
    }
    /// The value into the column of the cell with this key (one of the cells given); a name given alone gets its
    /// classifier's code.
    void put(Row& record, const char* key, const QString& value) const {
        for (size_t cell = 0; cell < cells_.size(); ++cell)
            if (std::strcmp(cells_[cell].key, key) == 0) {
                if (columns_[cell] >= 0)
                    record[columns_[cell]] = Cell(picked_.of(table_.column(columns_[cell]), value));
                return;
            }
        if (const int column = columnContaining(table_, QString::fromUtf8(key)); column >= 0)
            record[column] = Cell(value);
    }

    /// The old layout: a record a "row", its location inside it.
    void readFlat(XmlNode section) {
        for (const XmlNode& row : rowsAsNamed(section)) {
            Row& record = add();
            for (XmlNode child = row.firstChild(); child; child = child.nextSibling())
                put(record, child, true);
        }
    }

    /// A plain value: "id=name" of a reference, or a name given alone mapped to its classifier's code.
    QString named(int column, XmlNode element) const {
        return picked_.of(table_.column(column), elementValue(element));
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
    std::vector<std::optional<NestedCell>> places_;
    mutable PickedValues picked_;
};

/// A wood-harvesting table: the old layout's flat rows, or the newer layout's groups, which `walk` reads.
template <typename Walk>
bool readHarvesting(const ImportContext& context, TComplexControl& control, XmlNode element,
                    std::span<const HarvestCell> cells, Walk walk) {
    Table* table = control.table();
    if (!table)
        return false;
    HarvestRecords records(*table, cells);
    if (context.ImportVersion < QLatin1String("4.6"))
        records.readFlat(element);
    else
        walk(records);
    return records.store();
}

/// The group values of a cutting as a harvesting record repeats them; each holds from where it is read until the next
/// of its name replaces it.
struct CuttingGroup {
    QString purpose, type, form;
};

/// A record of each farm row of the cutting, its farm and its resources.
void readFarmRows(HarvestRecords& records, XmlNode farms, const CuttingGroup& group) {
    for (const XmlNode& farmRow : rowsOf(farms, "row")) {
        Row& record = records.add();
        records.put(record, "specialPurpose", group.purpose);
        records.put(record, "typeCutting", group.type);
        records.put(record, "formCutting", group.form);
        for (XmlNode cell = farmRow.firstChild(); cell; cell = cell.nextSibling()) {
            if (hasLocalName(cell, "farm"))
                records.put(record, cell, true);
            else if (hasLocalName(cell, "resources"))
                for (XmlNode value = cell.firstChild(); value; value = value.nextSibling())
                    if (!hasLocalName(value, "farm"))
                        records.put(record, value, true);
        }
    }
}

/// The cuttings of a special purpose's row, each with its farms.
void readPurposeCuttings(HarvestRecords& records, XmlNode cuttings, CuttingGroup& group,
                         std::set<std::pair<QString, QString>>& cuttingsRead) {
    for (const XmlNode& typeRow : rowsOf(cuttings, "row")) {
        cuttingsRead.emplace(findLocal(typeRow, "typeCutting").text().trimmed(),
                             findLocal(typeRow, "formCutting").text().trimmed());
        for (XmlNode item = typeRow.firstChild(); item; item = item.nextSibling()) {
            if (hasLocalName(item, "typeCutting"))
                group.type = textOf(item);
            else if (hasLocalName(item, "formCutting"))
                group.form = textOf(item);
            else if (hasLocalName(item, "farmInfo"))
                readFarmRows(records, item, group);
        }
    }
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
        CuttingGroup group;
        // The table's own list of cuttings repeats those of the special purposes: a row of it is taken as read when
        // a special purpose read holds its cutting, and else named with the rest that was not read.
        std::set<std::pair<QString, QString>> cuttingsRead;
        std::vector<XmlNode> ownList;
        for (XmlNode child = rowContainer(element).firstChild(); child; child = child.nextSibling()) {
            if (hasLocalName(child, "typeCuttingInfo"))
                for (const XmlNode& row : rowsOf(child, "row"))
                    ownList.push_back(row);
            if (!hasLocalName(child, "specialPurposeInfo"))
                continue;
            for (const XmlNode& purposeRow : rowsOf(child, "row")) {
                for (XmlNode part = purposeRow.firstChild(); part; part = part.nextSibling()) {
                    if (hasLocalName(part, "specialPurpose")) {
                        // The writer gives one of the three captions to any text that holds its word, and any
                        // other text its own name; a text it would give back otherwise stays counted as not read.
                        group.purpose = part.text().trimmed();
                        if (const QString caption = specialPurposeCaption(group.purpose);
                            caption.isEmpty() ? group.purpose == nameKey(group.purpose) : caption == group.purpose)
                            markRead(part);
                    } else if (hasLocalName(part, "typeCuttingInfo")) {
                        readPurposeCuttings(records, part, group, cuttingsRead);
                    }
                }
            }
        }
        for (const XmlNode& row : ownList)
            if (cuttingsRead.contains(
                    {findLocal(row, "typeCutting").text().trimmed(), findLocal(row, "formCutting").text().trimmed()}))
                markRead(row, true);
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
                if (hasLocalName(cell, "resources"))
                    for (XmlNode value = cell.firstChild(); value; value = value.nextSibling())
                        records.put(record, value, true);
                else if (!hasLocalName(cell, "specialPurpose"))
                    records.put(record, cell, true);
            }
        });
    });
}

bool ReadForestUser(ImportContext& context, TComplexControl& control, XmlNode element) {
    Document& document = control.document();
    const QString root = context.ImportRootPath;
    if (const XmlNode list = childByLocalName(element, "partnerList")) {
        control.setText(QString::fromUtf8(userList));
        TComplexControl* users = document.ControlByXSDPath(root + "partnerList");
        Table* table = users ? users->table() : nullptr;
        if (!table)
            return true;
        table->setRows(
            PlaceReader(*table, writerPlaces(*table, forestUsers.columns, {}, context.ImportVersion)).rows(list));
        return true;
    }
    const XmlNode partner = childByLocalName(element, "partner");
    if (!partner)
        return false;
    control.setText(QString::fromUtf8(singleUser));
    if (TComplexControl* choice = document.ControlByXSDPath(root + "general/partner"))
        ReadPartner(*choice, partner);
    for (XmlNode kind = partner.firstChild(); kind; kind = kind.nextSibling())
        for (const char* field : userDetails)
            if (const XmlNode value = childByLocalName(kind, field))
                if (TComplexControl* memo = document.ControlByXSDPath(root + "general/" + field))
                    memo->setText(textOf(value));
    // A signer of the user's own, other than the developer's, was written from the partner's signer.
    const XmlNode signer = childByLocalName(element, "signerData");
    const XmlNode developer = findLocal(element.parent(), "developer/signerData");
    TComplexControl* own = document.ControlByXSDPath(root + "partner/signerData");
    // The developer's signer, written again for a user without one of its own, is read with the developer.
    if (signer && developer && developer.markup() == signer.markup())
        markRead(signer, true);
    else if (signer && own && ReadSignerData(context, *own, signer))
        if (TGroupControl* group = document.GroupByIndex(own->GroupNumber))
            group->setChecked(true);
    return true;
}

namespace {

/// The columns of a project's table of objects, each found once: the look-ups of "Row/..." in Latin letters of any
/// case, as the form's paths spell "row"; the object by the ending of its path, so that the object type standing first
/// does not take it.
struct ObjectColumns {
    /// A plain value and its column.
    struct Plain {
        const char* field;
        int column;
    };

    explicit ObjectColumns(Table& table) : table(table) {
        for (int column = 0; column < table.columnCount() && object < 0; ++column)
            if (table.column(column).XSDPath.endsWith("object", Qt::CaseInsensitive))
                object = column;
        for (const char* field : {"area", "length", "characteristic", "rootVolume", "rootConiferVolume", "liquidVolume",
                                  "liquidConiferVolume"})
            flatValues.push_back({field, containing(QString::fromUtf8(field))});
        for (const char* field : {"area", "length", "characteristic", "year"})
            placeValues.push_back({field, containing(QString::fromUtf8(field))});
    }

    int containing(const QString& part) const {
        for (int column = 0; column < table.columnCount(); ++column)
            if (table.column(column).XSDPath.contains(part, Qt::CaseInsensitive))
                return column;
        return -1;
    }

    /// A value of a row or of a place into its cell.
    void read(Row& cells, XmlNode child, const std::vector<Plain>& plain) const {
        const char* name = localNameOf(child);
        if (sameName(name, "location")) {
            if (place)
                cells[location] = Cell(place->text(child));
        } else if (sameName(name, "measure")) {
            putCell(cells, measure, classifierOf(child));
        } else {
            for (const Plain& value : plain)
                if (sameName(name, value.field)) {
                    putCell(cells, value.column, textOf(child));
                    return;
                }
        }
    }

    Table& table;
    int object = -1;
    const int type = containing("Row/objectType"), location = containing("Row/location"),
              measure = containing("Row/measure");
    const std::optional<NestedCell> place = nestedAt(table, location);
    /// The plain values of a flat row, and the fewer of a grouped object's place.
    std::vector<Plain> flatValues, placeValues;
};

/// The records of one group of objects (existing 0, projected 1) of the newer layout: a record a place of an object,
/// with the type that the group and the kind of infrastructure give.
void readObjectGroup(const ObjectColumns& columns, XmlNode group, int existingOrProjected, std::vector<Row>& records) {
    static const char* const types[] = {"Существующий объект лесной инфраструктуры",
                                        "Существующий объект, не связанный с созданием лесной инфраструктуры",
                                        "Проектируемый объект лесной инфраструктуры",
                                        "Проектируемый объект, не связанный с созданием лесной инфраструктуры"};
    for (XmlNode kind = group.firstChild(); kind; kind = kind.nextSibling()) {
        const int nonforest = hasLocalName(kind, "forestInfrastructure")      ? 0
                              : hasLocalName(kind, "nonforestInfrastructure") ? 1
                                                                              : -1;
        if (nonforest < 0)
            continue;
        for (const XmlNode& objectRow : rowsOf(kind, "row")) {
            QString current;
            for (XmlNode part = objectRow.firstChild(); part; part = part.nextSibling()) {
                // The object's area is the sum of its places'.
                if (hasLocalName(part, "areaObject"))
                    markRead(part);
                if (hasLocalName(part, "object"))
                    current = classifierOf(part);
                else if (hasLocalName(part, "locationInfo"))
                    for (const XmlNode& place : rowsOf(part, "row")) {
                        Row& cells = records.emplace_back(columns.table.columnCount());
                        putCell(cells, columns.type, QString::fromUtf8(types[2 * existingOrProjected + nonforest]));
                        putCell(cells, columns.object, current);
                        for (XmlNode cell = place.firstChild(); cell; cell = cell.nextSibling())
                            columns.read(cells, cell, columns.placeValues);
                    }
            }
        }
    }
}

} // namespace

bool ReadLocationObject(ImportContext& context, TComplexControl& control, XmlNode element) {
    (void)context;
    Table* table = control.table();
    if (!table)
        return false;
    const ObjectColumns columns(*table);
    std::vector<Row> records;
    const XmlNode container = rowContainer(element);
    for (XmlNode child = container.firstChild(); child; child = child.nextSibling()) {
        const QString name = child.localName();
        if (EqualText(name, "row")) {
            Row& cells = records.emplace_back(table->columnCount());
            for (XmlNode cell = child.firstChild(); cell; cell = cell.nextSibling())
                if (hasLocalName(cell, "object"))
                    putCell(cells, columns.object, classifierOf(cell));
                else
                    columns.read(cells, cell, columns.flatValues);
        } else if (const int group = EqualText(name, "existingObjects")    ? 0
                                     : EqualText(name, "projectedObjects") ? 1
                                                                           : -1;
                   group >= 0) {
            readObjectGroup(columns, child, group, records);
        }
    }
    const bool any = !records.empty();
    table->setRows(std::move(records));
    return any;
}

} // namespace kivo::forest
