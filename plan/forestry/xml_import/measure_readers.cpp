#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/forestry/xml_import/grouped_rows.h"
#include "plan/forestry/xml_import/reader_rows.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/xml/forestry/fire_classes.h"
#include "plan/xml/forestry/measures.h"

// The readers of a project's measures that group their rows: fire classes, prevention, sanitary and recreational
// measures, reforestation and forest care.

namespace kivo::forest {

bool ReadCharacteristicFireClasses(ImportContext& context, TComplexControl& control, XmlNode element) {
    return readGrouping(context, control, element, fireClassGroups, fireClassColumns(false));
}

bool ReadPrevention(ImportContext& context, TComplexControl& control, XmlNode element) {
    Table* table = control.table();
    if (!table)
        return false;
    // The writer's rows place the special purpose, the location and the volumes: all in the row of the old layout;
    // from 4.6 the purpose in its group, the location in each row and the volumes in the row's resources.
    std::vector<CellPlace> places = writerPlaces(*table, preventionRows(), {}, context.ImportVersion), located;
    if (context.ImportVersion < QLatin1String("4.6"))
        return storeRows(*table, PlaceReader(*table, std::move(places)).rows(element));
    const auto location = std::ranges::find(places, Value::Location, &CellPlace::form);
    if (location != places.end()) {
        located.push_back(std::move(*location));
        places.erase(location);
    }
    const PlaceReader place(*table, std::move(located)), volumes(*table, std::move(places));
    std::vector<Row> read;
    if (const XmlNode tableElement = childByLocalName(element, "table"))
        forEachPurposeRow(tableElement, "locationInfo", [&](const QString& specialPurpose, XmlNode row) {
            Row& cells = read.emplace_back(table->columnCount());
            if (table->columnCount() > 0 && row.firstChild())
                cells[0] = Cell(specialPurpose);
            place.read(row, cells);
            if (const XmlNode resources = childByLocalName(row, "resources"))
                volumes.read(resources, cells);
        });
    return storeRows(*table, std::move(read));
}

bool ReadSanitaryRecreationalMeasures(ImportContext& context, TComplexControl& control, XmlNode element) {
    Table* table = control.table();
    if (!table)
        return false;
    // The writer's rows place every cell in the row of the old layout; from 4.6 the special purpose is its group's,
    // and the area and volumes lie in the row's resources.
    std::vector<CellPlace> places = writerPlaces(*table, sanitaryRows(), {}, context.ImportVersion), figures;
    if (context.ImportVersion < QLatin1String("4.6"))
        return storeRows(*table, PlaceReader(*table, std::move(places)).rows(element));
    const QStringList quantities = sanitaryQuantities();
    int purpose = -1;
    for (auto place = places.begin(); place != places.end();)
        if (place->element.text() == "specialPurpose")
            purpose = place->column, ++place;
        else if (quantities.contains(place->element.text()))
            figures.push_back(std::move(*place)), place = places.erase(place);
        else
            ++place;
    const PlaceReader record(*table, std::move(places)), amounts(*table, std::move(figures));
    std::vector<Row> read;
    if (const XmlNode tableElement = childByLocalName(element, "table"))
        forEachPurposeRow(tableElement, "sanritaryRecreationalMeasureInfo",
                          [&](const QString& specialPurpose, XmlNode row) {
                              Row& cells = read.emplace_back(table->columnCount());
                              putCell(cells, purpose, specialPurpose);
                              record.read(row, cells);
                              if (const XmlNode resources = childByLocalName(row, "resources"))
                                  amounts.read(resources, cells);
                          });
    return storeRows(*table, std::move(read));
}

bool ReadReforestationPlan(ImportContext& context, TComplexControl& control, XmlNode element) {
    Table* table = control.table();
    if (!table)
        return false;
    // Read by its writer's columns: from 4.6 a record's volumes lie in its resources, and the average annual volumes in
    // a table of their own.
    const QString& version = context.ImportVersion;
    const std::span<const Column> rows = reforestationRows(), methods = rows.subspan(1);
    if (version < QLatin1String("4.6"))
        return storeRows(*table, PlaceReader(*table, writerPlaces(*table, rows, {}, version)).rows(element));
    const PlaceReader category(*table, writerPlaces(*table, rows.first(1), {}, version)),
        volumes(*table, writerPlaces(*table, methods, {}, version));
    const XmlNode container = rowContainer(element);
    std::vector<Row> read;
    for (const XmlNode& row : groupRows(container, "landCategoryInfo")) {
        Row& cells = read.emplace_back(table->columnCount());
        category.read(row, cells);
        if (const XmlNode resources = childByLocalName(row, "resources"))
            volumes.read(resources, cells);
    }
    TComplexControl* averages =
        control.document().ControlByXSDPath(context.ImportRootPath + "measures/reforestationPlan/averageAnnualVolumes");
    if (Table* annual = averages ? averages->table() : nullptr) {
        std::vector<Row> given;
        if (const XmlNode volumesGiven = childByLocalName(container, "averageAnnualVolumes"))
            PlaceReader(*annual, writerPlaces(*annual, methods, {}, version))
                .read(volumesGiven, given.emplace_back(annual->columnCount()));
        annual->setRows(std::move(given));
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
    if (context.ImportVersion < QLatin1String("4.6")) {
        read = readOldRows(*table, element,
                           {{"farm", farm},
                            {"tree", tree, OldCell::Classifier},
                            {"area", area},
                            {"annualArea", annual},
                            {"typeCare", care}});
    } else {
        const XmlNode container = rowContainer(element);
        for (XmlNode farms = container.firstChild(); farms; farms = farms.nextSibling()) {
            if (!hasLocalName(farms, "farmInfo"))
                continue;
            for (const XmlNode& farmRow : rowsOf(farms, "row")) {
                // The farm's first tree fills the farm's own record; each further tree takes one of its own.
                size_t current = read.size();
                read.emplace_back(table->columnCount());
                QString farmValue;
                bool firstTree = true;
                for (XmlNode child = farmRow.firstChild(); child; child = child.nextSibling()) {
                    if (hasLocalName(child, "farm")) {
                        farmValue = textOf(child);
                        putCell(read[current], farm, farmValue);
                    } else if (hasLocalName(child, "treeInfo")) {
                        for (const XmlNode& treeRow : rowsOf(child, "row")) {
                            if (!firstTree) {
                                current = read.size();
                                putCell(read.emplace_back(table->columnCount()), farm, farmValue);
                            }
                            firstTree = false;
                            for (XmlNode part = treeRow.firstChild(); part; part = part.nextSibling()) {
                                const char* name = localNameOf(part);
                                if (sameName(name, "tree"))
                                    putCell(read[current], tree, classifierOf(part));
                                else if (sameName(name, "typeCare"))
                                    putCell(read[current], care, textOf(part));
                                else if (sameName(name, "resources"))
                                    for (XmlNode value = part.firstChild(); value; value = value.nextSibling()) {
                                        if (hasLocalName(value, "area"))
                                            putCell(read[current], area, textOf(value));
                                        else if (hasLocalName(value, "annualArea"))
                                            putCell(read[current], annual, textOf(value));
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

} // namespace kivo::forest
