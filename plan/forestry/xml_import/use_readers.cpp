#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/forestry/xml_import/classifiers.h"
#include "plan/forestry/xml_import/reader_rows.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/xml/forestry/grouping.h"
#include "plan/xml/forestry/locations.h"

// The readers of a project's forest use that group their rows by hand: the forest user and the objects of forest
// infrastructure.

namespace kivo::forest {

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
