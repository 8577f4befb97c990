#include "plan/xml/forestry/cutting_area.h"

#include "framework/core/code_name.h"
#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/forestry/point_runs.h"
#include "plan/document/lookup.h"
#include "plan/xml/forestry/section_table.h"
#include "plan/xml/forestry/table_writer.h"

namespace kivo::forest {
namespace {

const QString coordTable = "/pilTaxationDescriptionCuttingArea/coordTable";
const QString coordSystem = "/pilTaxationDescriptionCuttingArea/coordSystem";

/// The columns of the coordinate table that are read, by position.
enum CuttingColumn { Name = 0, Point = 1, Longitude = 5, Latitude = 6 };

/// The values of a record of a nested table: the first `n` "#" marks of the first record split every record.
QStringList valuesOf(const QString& record, int marks) {
    QStringList values;
    QString rest = record;
    for (int index = 0; index < marks; ++index) {
        const int mark = rest.indexOf('#');
        if (mark < 0)
            break;
        values << rest.left(mark);
        rest = rest.mid(mark + 1);
    }
    values << rest;
    return values;
}

/// The records of a nested cell: the texts before each ";", cut into values by the first record's marks.
std::vector<QStringList> recordsOf(const QString& cell) {
    std::vector<QStringList> records;
    const QStringList texts = cell.split(';');
    const int marks = texts.front().count('#');
    for (int index = 0; index + 1 < texts.size(); ++index)
        records.push_back(valuesOf(texts[index], marks));
    return records;
}

/// The id of "id=name", only when the value has "=".
void idElement(XmlNode parent, const char* name, const QString& value) {
    if (const CodeName coded(value); coded.paired())
        parent.addChild(name, coded.code());
}

/// The four stocks of a tree, of a storey and of a cutting, in the order in which they are written.
const char* const stockNames[] = {"stockOnHectare", "stock", "stockForTree", "volume"};

void stockElements(XmlNode parent, const QStringList& values, int first) {
    for (int index = 0; index < 4; ++index)
        parent.addChild(stockNames[index], values.value(first + index));
}

void writeStoreys(XmlNode out, const QString& cell) {
    if (!cell.contains(';'))
        return;
    XmlNode species;
    QString composition, storey;
    bool opened = false;
    for (const QStringList& record : recordsOf(cell)) {
        if (!opened || !EqualText(record.value(0), composition) || !EqualText(record.value(1), storey)) {
            opened = true;
            composition = record.value(0);
            storey = record.value(1);
            const XmlNode info = out.addChild("treeStoreyInfo");
            info.addChild("compositionForestPlantation", composition);
            idElement(info, "treeStorey", storey);
            info.addChild("treeStoreyHeight", record.value(2));
            idElement(info, "completeness", record.value(3));
            stockElements(info.addChild("treeStoreyResources"), record, 4);
            species = info.addChild("treesInfo");
        }
        const XmlNode tree = species.addChild("treeInfo");
        idElement(tree.addChild("tree"), "tree", record.value(8));
        tree.addChild("age", record.value(9));
        tree.addChild("height", record.value(10));
        tree.addChild("diameter", record.value(11));
        const XmlNode marketability = tree.addChild("marketabilityClass");
        if (const CodeName marketabilityClass(record.value(12)); marketabilityClass.paired())
            marketability.setText(marketabilityClass.code());
        stockElements(tree.addChild("TreeResources"), record, 13);
        tree.addChild("volumeWoodCommodity", record.value(17));
        tree.addChild("volumeFuelWood", record.value(18));
    }
}

void writePlantings(const SectionTable& table, int row, XmlNode out) {
    const XmlNode one = out.addChild("one");
    if (const QString cell = table.text(row, "/taxationDescription/additionalPlantings/one"); cell.contains(';')) {
        const QStringList values = recordsOf(cell).front();
        one.addChild("One", "1");
        const char* names[] = {"undergrowth", "undergrowthAge", "undergrowthHeight", "undergrowthCount",
                               "undergrowthSquare"};
        for (int index = 0; index < 5; ++index)
            one.addChild(names[index], values.value(index));
    }
    const XmlNode two = out.addChild("two");
    if (const CodeName land(table.text(row, "taxationDescription/additionalPlantings/two/landTwo")); land.paired()) {
        two.addChild("Two", "2");
        two.addChild("landTwo", land.code());
    }
    const XmlNode three = out.addChild("three");
    if (const QString cell = table.text(row, "/taxationDescription/additionalPlantings/three"); cell.contains(';')) {
        const QStringList values = recordsOf(cell).front();
        three.addChild("Three", "3");
        idElement(three, "relief", values.value(0));
        idElement(three, "reliefSlope", values.value(1));
        textElement(three, "reliefDirection", values.value(2));
    }
    const XmlNode four = out.addChild("four");
    if (const CodeName land(table.text(row, "taxationDescription/additionalPlantings/four/landFour")); land.paired()) {
        four.addChild("Four", "4");
        four.addChild("landFour", land.code());
    }
}

void writeActivities(const QString& cell, XmlNode out) {
    if (!cell.contains(';'))
        return;
    const QStringList items = cell.split(';');
    for (int index = 0; index + 1 < items.size(); ++index) {
        const XmlNode activity = out.addChild("forestActivities").addChild("forestryActivities");
        if (const CodeName kind(items[index]); kind.paired())
            activity.setText(kind.code());
    }
}

} // namespace

void WriteCuttingCoordTable(TObjXML& run, const QString& key, XmlNode parent) {
    const Table* table = run.table(coordTable);
    if (!table || table->rowCount() == 0)
        return;
    if (table->columnCount() <= Latitude)
        throw EgxException(Format("В таблице «%s» меньше %d столбцов.",
                                  tableCaption(run.control(coordTable), coordTable), Latitude + 1));
    const XmlNode code = parent.addChild("CsCode");
    if (const CodeName system(run.text(coordSystem)); system.paired())
        code.setText(system.code());
    const XmlNode binding = parent.addChild("binding");
    const XmlNode explication = parent.addChild("explication");
    bool selected = false;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString name = Trim(table->text(row, Name));
        const QString point = Trim(table->text(row, Point));
        // A row that names another object ends the selected one: its points belong to that object.
        if (!name.isEmpty())
            selected = startsObject(name, key);
        else if (point.isEmpty())
            selected = false;
        if (!selected)
            continue;
        const XmlNode element = (point == "0" ? binding : explication).addChild("row");
        element.addChild("numberPoint", point);
        element.addChild("longitude", Trim(table->text(row, Longitude)));
        element.addChild("latitude", Trim(table->text(row, Latitude)));
    }
}

void WriteCoordinateCuttingFgis(TObjXML& run, XmlNode node, XmlNode out) {
    const TComplexControl* source = run.source(node);
    if (!source)
        return;
    const QString key = run.fSelQuart.isEmpty() ? Trim(source->text()) : run.fSelQuart;
    if (!key.isEmpty())
        WriteCuttingCoordTable(run, key, out);
}

void WriteTaxationDescriptionsFgis(TObjXML& run, XmlNode node, XmlNode out) {
    const SectionTable table(run, node.attr("Source"), Pages::All);
    if (!table)
        return;
    const XmlNode totals = out.addChild("CuttingResources");
    double sums[4] = {0, 0, 0, 0};
    for (int row = 0; row < table.rowCount(); ++row) {
        const XmlNode description = out.addChild("taxationDescription");
        textElement(description, "taxationNumber", table.text(row, "taxationDescription/taxationNumber"));
        const int square = table.column("taxationDescription/taxationSquare");
        if (table.number(row, square))
            description.addChild("taxationSquare", table.text(row, square));
        const int cutting = table.column("taxationDescription/CuttingSquares");
        description.addChild("CuttingSquares", table.number(row, cutting) ? table.text(row, cutting) : "0");
        if (const QString bonitet = table.text(row, "taxationDescription/Bonitet"); !bonitet.isEmpty()) {
            const XmlNode element = description.addChild("Bonitet");
            if (const CodeName coded(bonitet); coded.paired())
                element.setText(coded.code());
        }
        const QString resources = "taxationDescription/taxationResources/";
        const int stockEnd = LastPartString(run.document, table.source, resources + "stock");
        if (stockEnd < 0)
            table.missing(resources + "stock");
        const int columns[] = {table.column(resources + "stockOnHectare"), stockEnd,
                               table.column(resources + "stockForTree"), table.column(resources + "volume")};
        std::optional<double> stocks[4];
        for (int index = 0; index < 4; ++index)
            stocks[index] = table.number(row, columns[index]);
        if (std::any_of(std::begin(stocks), std::end(stocks), [](const auto& stock) { return stock.has_value(); })) {
            const XmlNode element = description.addChild("TaxationResources");
            for (int index = 0; index < 4; ++index)
                if (stocks[index].value_or(0) > 0) {
                    element.addChild(stockNames[index], table.text(row, columns[index]));
                    sums[index] += *stocks[index];
                }
        }
        writeStoreys(description.addChild("treesStoreyInfo"), table.text(row, "/taxationDescription/treesStoreyInfo"));
        if (const QString tree = table.text(row, "taxationDescription/discriptionTree"); !tree.isEmpty())
            idElement(description.addChild("discriptionTree"), "tree", tree);
        textElement(description, "ageMainTree", table.text(row, "taxationDescription/ageMainTree"));
        writePlantings(table, row, description.addChild("additionalPlantings"));
        writeActivities(table.text(row, "taxationDescription/forestsActivities"),
                        description.addChild("forestsActivities"));
    }
    for (int index = 0; index < 4; ++index)
        if (sums[index] > 0)
            totals.addChild(stockNames[index], FloatToStr(sums[index]));
}

} // namespace kivo::forest
