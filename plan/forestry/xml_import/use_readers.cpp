#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/forestry/xml_import/classifiers.h"
#include "plan/forestry/xml_import/reader_rows.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/xml/forestry/grouping.h"
#include "plan/xml/forestry/locations.h"
#include "plan/xml/forestry/plain_tables.h"

#include <cstring>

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

/// The object type that the writer puts into the group and the kind of infrastructure below it; null for any other
/// pair.
const char* objectType(XmlNode group, XmlNode kind) {
    const auto local = [](const char* name) { return std::strchr(name, ':') + 1; };
    for (const ObjectGroup& candidate : objectGroups())
        if (hasLocalName(group, local(candidate.element)) && hasLocalName(kind, local(candidate.kind)))
            return candidate.type;
    return nullptr;
}

/// The records of one group of objects of the newer layout (none for any other element): a record a place of an
/// object, with the type that the group and the kind of infrastructure give.
void readObjectGroup(const ObjectColumns& columns, XmlNode group, std::vector<Row>& records) {
    for (XmlNode kind = group.firstChild(); kind; kind = kind.nextSibling()) {
        const char* type = objectType(group, kind);
        if (!type)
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
                        putCell(cells, columns.type, QString::fromUtf8(type));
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
        if (hasLocalName(child, "row")) {
            Row& cells = records.emplace_back(table->columnCount());
            for (XmlNode cell = child.firstChild(); cell; cell = cell.nextSibling())
                if (hasLocalName(cell, "object"))
                    putCell(cells, columns.object, classifierOf(cell));
                else
                    columns.read(cells, cell, columns.flatValues);
        } else {
            readObjectGroup(columns, child, records);
        }
    }
    const bool any = !records.empty();
    table->setRows(std::move(records));
    return any;
}

} // namespace kivo::forest
