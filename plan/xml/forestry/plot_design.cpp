#include "plan/xml/forestry/plot_design.h"

#include "framework/core/dates.h"
#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/document/document.h"
#include "plan/xml/forestry/coordinates.h"
#include "plan/xml/forestry/grouping.h"
#include "plan/xml/forestry/table_writer.h"

#include <QHash>

namespace kivo::forest {
namespace {

constexpr Entry plainRows{TableForm::None, "", true, false};
constexpr auto splitVersion = "4.4";

/// A column by its number; a grid without it ends the run with a message naming the table and the column.
Found byNumber(const TObjXML& run, const Section& section, int number) {
    return findColumn(run, section, at(number));
}

/// The usage type as the attribute name alone: the cell's name part, also for an empty cell.
void writeUsageType(XmlNode parent, const QString& element, const QString& cell) {
    parent.addChild(element).setAttr("name", namePart(cell));
}

/// A location cell, when the table has a location column with its description.
void writeLocationOf(const TObjXML& run, XmlNode parent, const QString& element, const QString& text,
                     const Found& location) {
    if (location && location.column->xnode)
        writeLocationCell(run, text, location, parent.addChild(element));
}

/// The per-row location list of the later layout, into an element that is always written.
void writeLocationList(const TObjXML& run, XmlNode parent, const QString& prefix, const QString& text,
                       const Found& location) {
    const XmlNode list = parent.addChild(prefix + "locationInfo");
    if (location && location.column->xnode)
        writeRecordPlaces(run, text, prefix, list);
}

/// A date typed as day.month.year, as the schema writes it; an empty cell gives an empty element, and a text that is no
/// date is written as typed and reported.
QString dateCell(TObjXML& run, const Section& section, int row, int column) {
    const QString text = Trim(rawText(section, row, column));
    if (!text.isEmpty() && !parseDate(text).isValid())
        run.AddError(Format("В таблице «%s» в строке %d столбца %d не дата: «%s».", section.caption(), row + 1,
                            column + 1, text));
    return DateToXSD(text);
}

/// The usage types by location of the plot and its designed use share their layouts.
void writeUsage(TObjXML& run, XmlNode node, XmlNode out, bool plotUsage) {
    const Section section = openSection(run, node, out, plainRows);
    if (section.stopped)
        return;
    const Found location = findColumn(run, section, maybe("location"));
    const bool later = isFrom(run, splitVersion);
    if (later) {
        for (int row = 0; row < section.rowCount(); ++row) {
            const XmlNode element = section.rows.addChild("ns8:row");
            writeUsageType(element, "ns8:usageType", cellText(section, row, byNumber(run, section, 1)));
            if (location && location.column->xnode)
                writeRecordPlaces(run, cellText(section, row, byNumber(run, section, 0)),
                                  "ns8:", element.addChild("ns8:locationInfo"));
        }
        return;
    }
    if (plotUsage) {
        writeLocationOf(run, section.rows, "ns8:location", cellText(section, 0, byNumber(run, section, 0)), location);
        const XmlNode info = section.rows.addChild("ns8:usageTypeInfo");
        for (int row = 0; row < section.rowCount(); ++row)
            writeUsageType(info.addChild("ns8:row"), "ns8:usageType",
                           cellText(section, row, byNumber(run, section, 1)));
        return;
    }
    for (int row = 0; row < section.rowCount(); ++row) {
        const XmlNode element = section.rows.addChild("row");
        writeLocationOf(run, element, "ns3:location", cellText(section, row, byNumber(run, section, 0)), location);
        writeUsageType(element, "ns3:usageType", cellText(section, row, byNumber(run, section, 1)));
    }
}

} // namespace

void WriteTPU(TObjXML& run, XmlNode node, XmlNode out) {
    writeUsage(run, node, out, true);
}

void WriteDesigningUsePDLU(TObjXML& run, XmlNode node, XmlNode out) {
    writeUsage(run, node, out, false);
}

void WriteEncumbrancesPDLU(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, plainRows);
    if (section.stopped)
        return;
    const Found location = findColumn(run, section, maybe("location"));
    const bool later = isFrom(run, splitVersion);
    for (int row = 0; row < section.rowCount(); ++row) {
        const QString place = cellText(section, row, byNumber(run, section, 0)),
                      solution = cellText(section, row, byNumber(run, section, 1)),
                      usage = cellText(section, row, byNumber(run, section, 2)), date = dateCell(run, section, row, 3);
        if (later) {
            const XmlNode element = section.rows.addChild("ns13:row");
            writeUsageType(element, "ns13:usageType", usage);
            element.addChild("ns13:solution", solution);
            element.addChild("ns13:date", date);
            writeLocationList(run, element, "ns13:", place, location);
        } else {
            const XmlNode element = section.rows.addChild("row");
            writeLocationOf(run, element, "ns3:location", place, location);
            element.addChild("ns3:solution", solution);
            writeUsageType(element, "ns3:usageType", usage);
            element.addChild("ns3:date", date);
        }
    }
}

namespace {

/// The columns of the objects' taxation grid; the taxation ones must stand before the storey and tree ones, as
/// "row/volume", "row/tree" and "row/area" are found inside their paths too.
struct TaxationColumns {
    Found object, objectArea, cadastralNumber, location, locationText;
    Found keys[7]; // location, special purpose, protection category, farm, tree, land, bonitet
    Found area, volume;
    Found storey, composition, completeness, age, storeyVolume;
    Found tree, coefficient, diameter, height, marketability, treeVolume;

    TaxationColumns(const TObjXML& run, const Section& section) {
        const auto find = [&](const char* part) { return findColumn(run, section, part); };
        object = find("row/object");
        objectArea = find("row/area");
        cadastralNumber = find("row/cadastralNumber");
        location = findColumn(run, section, maybe("location"));
        // Without a location column the taxation rows have no location, and its key is empty.
        locationText = findColumn(run, section, maybe("row/location"));
        keys[0] = locationText;
        const char* parts[] = {"row/specialPurpose", "row/protectionCategory", "row/farm",
                               "row/tree",           "row/nameLand",           "row/bonitet"};
        for (int key = 1; key < 7; ++key)
            keys[key] = find(parts[key - 1]);
        area = find("row/area");
        volume = find("row/volume");
        storey = find("treeStoreyInfo/row/treeStorey");
        composition = find("treeStoreyInfo/row/composition");
        completeness = find("treeStoreyInfo/row/completeness");
        age = find("treeStoreyInfo/row/age");
        storeyVolume = find("treeStoreyInfo/row/volume");
        tree = find("treeInfo/row/tree");
        coefficient = find("treeInfo/row/coefficient");
        diameter = find("treeInfo/row/diameter");
        height = find("treeInfo/row/height");
        marketability = find("treeInfo/row/marketabilityClass");
        treeVolume = find("treeInfo/row/volume");
        // "row/tree" and "row/volume" lie inside the storey and tree paths too: found there, they would write a
        // storey's figures as the taxation row's.
        const int storeyColumns[] = {storey.index, storeyVolume.index, tree.index, treeVolume.index};
        for (const Found& taxation : {keys[4], volume})
            if (section.rowCount() > 0 && std::find(std::begin(storeyColumns), std::end(storeyColumns),
                                                    taxation.index) != std::end(storeyColumns))
                throw EgxException(Format("В таблице «%s» столбцы таксационных показателей должны стоять перед "
                                          "столбцами ярусов и пород; XML не сформирован.",
                                          section.caption()));
    }
};

constexpr int protectionKey = 2;

class TaxationFold {
public:
    TaxationFold(const TObjXML& run, const Section& section) : run_(run), section_(section), columns_(run, section) {}

    void write() {
        for (int row = 0; row < section_.rowCount(); ++row)
            take(row);
    }

private:
    QString cell(int row, const Found& column) const { return cellText(section_, row, column); }

    void take(int row) {
        const QString object = namePart(cell(row, columns_.object));
        // The first record always opens an object, so that no record is left without one.
        if (!objectOpen_ || (!object.isEmpty() && object != object_)) {
            objectOpen_ = true;
            object_ = object;
            openObject(row);
            for (int key = 0; key < 7; ++key)
                keys_[key] = cell(row, columns_.keys[key]);
            storey_ = cell(row, columns_.storey);
            storeyValues_ = storeyValues(row);
            openTaxation(row);
            openStorey(row, false);
            tree_ = namePart(cell(row, columns_.tree));
            writeTree(row);
            return;
        }
        QString keys[7];
        bool counted = false, changed = false;
        for (int key = 0; key < 7; ++key) {
            keys[key] = cell(row, columns_.keys[key]);
            counted = counted || (key != protectionKey && !keys[key].isEmpty());
            changed = changed || keys[key] != keys_[key];
        }
        const QString storey = cell(row, columns_.storey);
        const bool newStorey = !storey.isEmpty() && storey != storey_;
        if (counted && (newStorey || changed)) {
            storey_ = storey;
            for (int key = 0; key < 7; ++key)
                keys_[key] = keys[key];
            openTaxation(row);
            openStorey(row, true);
        } else if (newStorey) {
            storey_ = storey;
            openStorey(row, true);
        } else if (const QString tree = namePart(cell(row, columns_.tree)); tree != tree_) {
            tree_ = tree;
            writeTree(row);
            return;
        } else {
            return;
        }
        tree_ = namePart(cell(row, columns_.tree));
        writeTree(row);
    }

    void openObject(int row) {
        run_.partsDone(section_.rows); // the objects before are whole
        const XmlNode element = section_.rows.addChild("ns11:row");
        element.addChild("ns11:object").setAttr("name", object_);
        const XmlNode area = element.addChild("ns11:area");
        if (const std::optional<double> value = TryStrToFloat(cell(row, columns_.objectArea)))
            area.setText(number(*value));
        if (const QString text = cell(row, columns_.cadastralNumber); !text.isEmpty())
            element.addChild("ns11:cadastralNumber", text);
        rates_ = element.addChild("ns11:taxationRatesInfo");
    }

    void writeNamed(XmlNode parent, const char* element, const QString& text, bool always) {
        if (always || !text.isEmpty())
            parent.addChild(element).setAttr("name", namePart(text));
    }

    void openTaxation(int row) {
        const XmlNode element = rates_.addChild("ns11:row");
        if (columns_.location && columns_.location.column->xnode)
            writeLocationCell(run_, cell(row, columns_.locationText), columns_.location,
                              element.addChild("ns11:location"));
        writeNamed(element, "ns11:specialPurpose", cell(row, columns_.keys[1]), true);
        writeNamed(element, "ns11:protectionCategory", cell(row, columns_.keys[2]), false);
        if (const QString farm = cell(row, columns_.keys[3]); !farm.isEmpty())
            element.addChild("ns11:farm", farm);
        writeNamed(element, "ns11:tree", cell(row, columns_.keys[4]), false);
        writeNamed(element, "ns11:nameLand", cell(row, columns_.keys[5]), true);
        writeNamed(element, "ns11:bonitet", cell(row, columns_.keys[6]), false);
        element.addChild("ns11:area", cell(row, columns_.area));
        element.addChild("ns11:volume", cell(row, columns_.volume));
        storeys_ = element.addChild("ns11:treeStoreyInfo");
    }

    std::array<QString, 4> storeyValues(int row) const {
        return {cell(row, columns_.composition), namePart(cell(row, columns_.completeness)), cell(row, columns_.age),
                cell(row, columns_.storeyVolume)};
    }

    /// A storey row; `carried` fills its empty values from the storey row before.
    void openStorey(int row, bool carried) {
        const std::array<QString, 4> values = storeyValues(row);
        for (int value = 0; value < 4; ++value)
            if (!carried || !values[value].isEmpty())
                storeyValues_[value] = values[value];
        const XmlNode element = storeys_.addChild("ns11:row");
        element.addChild("ns11:treeStorey", cell(row, columns_.storey));
        element.addChild("ns11:composition", storeyValues_[0]);
        element.addChild("ns11:completeness").setAttr("name", storeyValues_[1]);
        element.addChild("ns11:age", storeyValues_[2]);
        element.addChild("ns11:volume", storeyValues_[3]);
        trees_ = element.addChild("ns11:treeInfo");
    }

    void writeTree(int row) {
        const XmlNode element = trees_.addChild("ns11:row");
        element.addChild("ns11:tree").setAttr("name", namePart(cell(row, columns_.tree)));
        element.addChild("ns11:coefficient", cell(row, columns_.coefficient));
        element.addChild("ns11:diameter", cell(row, columns_.diameter));
        element.addChild("ns11:height", cell(row, columns_.height));
        element.addChild("ns11:marketabilityClass", cell(row, columns_.marketability));
        element.addChild("ns11:volume", cell(row, columns_.treeVolume));
    }

    const TObjXML& run_;
    const Section& section_;
    const TaxationColumns columns_;
    bool objectOpen_ = false;
    QString object_, storey_, tree_;
    QString keys_[7];
    std::array<QString, 4> storeyValues_;
    XmlNode rates_, storeys_, trees_;
};

} // namespace

void WriteObjectTaxationRatesPDLU(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, plainRows);
    if (!section.stopped)
        TaxationFold(run, section).write();
}

namespace {

/// The coordinate table of the plot: its boundary objects, each a run of records with a first point.
struct Boundaries {
    Section table;
    QHash<QString, PointRun> byName; ///< the first object of each name, Latin letters folded
    int count = 0;

    explicit Boundaries(const TObjXML& run) {
        table.path = plotCoordinateTable;
        table.control = run.document.ControlByXSDPath(table.path);
        table.table = table.control ? table.control->table() : nullptr;
        if (!table.table)
            return;
        const std::vector<PointRun> runs = pointRuns(*table.table, 1);
        count = int(runs.size());
        for (const PointRun& object : runs) {
            const QString name = LowerCase(Trim(rawText(table, object.first, 0)));
            if (!byName.contains(name))
                byName.insert(name, {object.first, object.last});
        }
        gxPrint(Format("Число объектов: %d", count));
    }

    static QString value(const QString& text, bool coordinate) {
        const std::optional<double> parsed = TryStrToFloat(text);
        if (!parsed)
            return "0";
        return coordinate ? forest::coordinate(*parsed) : number(*parsed);
    }

    void explicate(const QString& object, XmlNode explication) const {
        if (object.isEmpty())
            return;
        const auto found = byName.find(LowerCase(object));
        if (found == byName.end())
            return;
        for (int row = found->first; row <= found->last; ++row) {
            const XmlNode element = explication.addChild("ns10:row");
            element.addChild("numberBegin", rawText(table, row, 1));
            element.addChild("numberEnd", rawText(table, row, 2));
            element.addChild("lineDirection", rawText(table, row, 3));
            element.addChild("lineLength", value(rawText(table, row, 4), false));
            element.addChild("longitude", value(rawText(table, row, 5), true));
            element.addChild("latitude", value(rawText(table, row, 6), true));
        }
    }
};

/// The file's path without the work folder, when it begins with it.
QString withoutWorkFolder(const QString& path, const QString& workFolder) {
    if (!workFolder.isEmpty() && path.startsWith(workFolder, Qt::CaseInsensitive))
        return path.mid(workFolder.size());
    return path;
}

} // namespace

void WriteLayoutPlanPDLU(TObjXML& run, XmlNode node, XmlNode out) {
    // The layout plan is written whether its section is ticked or not.
    Section section;
    section.path = node.attr("Source");
    section.control = run.document.ControlByXSDPath(section.path);
    section.table = section.control ? section.control->table() : nullptr;
    section.rows = out;
    if (!section.table)
        return;
    const Boundaries boundaries(run);
    if (section.rowCount() == 0)
        return;
    const auto find = [&](const char* part) { return findColumn(run, section, part); };
    const Found location = findColumn(run, section, maybe("location")), usage = find("usageType"),
                purpose = find("purposeProvision"), object = find("object"), marks = find("specialMarks"),
                file = find("fileID"), scale = find("scale"), system = find("coordinateSystem");
    for (int row = 0; row < section.rowCount(); ++row) {
        run.partsDone(section.rows); // the rows before are whole
        const XmlNode element = section.rows.addChild("ns10:row");
        if (const QString place = cellText(section, row, byNumber(run, section, 0)); !place.isEmpty())
            writeLocationOf(run, element, "ns10:location", place, location);
        element.addChild("ns10:area", cellText(section, row, byNumber(run, section, 1)));
        writeUsageType(element, "ns10:usageType", cellText(section, row, usage));
        element.addChild("ns10:purposeProvision", cellText(section, row, purpose));
        const QString name = namePart(cellText(section, row, object));
        if (!cellText(section, row, object).isEmpty())
            element.addChild("ns10:object").setAttr("name", name);
        element.addChild("ns10:specialMarks", cellText(section, row, marks));
        element.addChild("ns10:fileID", withoutWorkFolder(cellText(section, row, file), run.WorkPath));
        element.addChild("ns10:scale", cellText(section, row, scale));
        element.addChild("ns10:coordinateSystem", cellText(section, row, system));
        boundaries.explicate(name, element.addChild("ns10:explicationInfo"));
    }
}

namespace {

/// The place of the area among the fields of a location entry, when the location column has an area of its own.
int areaFieldOf(XmlNode locationColumn) {
    const std::vector<XmlNode> fields = locationColumn.children();
    for (int field = 0; field < int(fields.size()); ++field)
        if (fields[field].attr("XPath").endsWith("/area"))
            return field;
    return -1;
}

} // namespace

void WriteObjectsPDLU(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, plainRows);
    if (section.stopped)
        return;
    const Found location = findColumn(run, section, maybe("location"));
    const bool located = location && location.column->xnode;
    const int areaField = located ? areaFieldOf(location.column->xnode) : -1;
    for (int row = 0; row < section.rowCount(); ++row) {
        const XmlNode element = section.rows.addChild("row");
        writeUsageType(element, "object", cellText(section, row, byNumber(run, section, 0)));
        const QString objectArea = cellText(section, row, byNumber(run, section, 1));
        element.addChild("areaObject", objectArea);
        if (!located)
            continue;
        const XmlNode list = element.addChild("locationInfo");
        QString rest = cellText(section, row, byNumber(run, section, 2));
        for (qsizetype end = rest.indexOf(';'); end >= 0; end = rest.indexOf(';')) {
            const QString entry = rest.left(end + 1);
            rest = rest.mid(end + 1);
            const XmlNode entryRow = list.addChild("row");
            writeLocationCell(run, entry, location, entryRow.addChild("location"));
            const QString bare = entry.left(entry.size() - 1);
            if (areaField >= 0) {
                // A typed entry closes every field with "#", so its area is the field of the area's own column.
                const QString area = Trim(bare.section('#', areaField, areaField));
                entryRow.addChild("area", area.isEmpty() ? objectArea : area);
            } else {
                entryRow.addChild("area", bare.contains('#') ? bare.mid(bare.lastIndexOf('#') + 1) : objectArea);
            }
        }
    }
}

} // namespace kivo::forest
