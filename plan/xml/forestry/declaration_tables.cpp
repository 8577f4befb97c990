#include "plan/xml/forestry/declaration_tables.h"

#include "framework/core/numbers.h"
#include "plan/xml/forestry/section_table.h"

namespace kivo::forest {
namespace {

/// The unit of harvested wood when none is given.
constexpr auto cubicMetreId = "113";
constexpr auto cubicMetre = "Кубический метр";
/// The form of cutting of a harvesting object when none is given.
constexpr auto selectiveCutting = "Выборочная рубка";

const QString declarationHeader = "/forestDeclaration/header/forestry";

/// An area reformatted to four decimals; "0" for what is no number.
void areaNumber(const SectionTable& table, int row, int column, XmlNode parent, const char* name) {
    const std::optional<double> area = table.number(row, column);
    parent.addChild(name, area ? fixedDecimal(*area, 4) : QStringLiteral("0"));
}

/// The object number of a row, unless it is empty.
void objectNumberElement(const SectionTable& table, int row, XmlNode parent) {
    textElement(parent, "objectNumber", objectNumber(table.text(row, "objectNumber")));
}

} // namespace

void WriteHarvestingWood(TObjXML& run, XmlNode node, XmlNode out) {
    const QString source = node.attr("Source");
    const QString root = source.contains("forestDeclaration")   ? QStringLiteral("forestDeclaration")
                         : source.contains("forestUsageReport") ? QStringLiteral("forestUsageReport")
                                                                : QString();
    const SectionTable table(run, source);
    const ForestrySource forestry{headerForestry(run, "/" + root + "/header/forestry")};
    LocationForm form = locationForm(table, forestry);
    form.cuttingArea = Value::Zero;
    for (int row = 0; row < table.rowCount(); ++row) {
        const XmlNode element = out.addChild("row");
        // Outside the forest fund the cadastral number alone is the place: the agency's location has no cutting area
        // beside it.
        writePlace(run.document, form, placeOf(table, row, forestry), element.addChild("location"));
        zeroDefault(element, "area", table.text(row, "row/area"));
        textElement(element, "formCutting", table.text(row, "formCutting"));
        classifier(element, "typeCutting", table.text(row, "typeCutting"));
        textElement(element, "farm", table.text(row, "farm"));
        classifier(element, "tree", table.text(row, "tree"));
        const QString unit = table.text(row, "unitType");
        classifier(element, "unitType", unit.isEmpty() ? QString(cubicMetreId) + '=' + cubicMetre : unit);
        zeroDefault(element, "volume", table.text(row, "volume"));
    }
}

void WriteHarvestingObject(TObjXML& run, XmlNode node, XmlNode out) {
    const QString source = node.attr("Source");
    const SectionTable table(run, source);
    const ForestrySource forestry{headerForestry(run, declarationHeader)};
    const LocationForm form = locationForm(table, forestry);
    const QString base = "/forestDeclaration/harvestingObject/row/";
    for (int row = 0; row < table.rowCount(); ++row) {
        const XmlNode element = out.addChild("row");
        classifier(element, "object", table.text(row, table.ColumnIndexByXSDPath(base + "object")));
        objectNumberElement(table, row, element);
        classifier(element, "measure", table.text(row, "measure"));
        writePlace(run.document, form, placeOf(table, row, forestry), element.addChild("location"));
        zeroDefault(element, "area", table.text(row, table.ColumnIndexByXSDPath(base + "area")));
        if (table.text(row, "volume").isEmpty())
            continue;
        const XmlNode cutting = element.addChild("cutting");
        zeroDefault(cutting, "area", table.text(row, table.ColumnIndexByXSDPath(base + "cutting/area")));
        const QString form = table.text(row, "formCutting");
        cutting.addChild("formCutting", form.isEmpty() ? QString(selectiveCutting) : form);
        classifier(cutting, "typeCutting", table.text(row, "typeCutting"));
        keptText(cutting, "farm", table.text(row, "farm"));
        classifier(cutting, "tree", table.text(row, "tree"));
        zeroDefault(cutting, "volume", table.text(row, "volume"));
    }
}

void WriteOtherUsageTypes(TObjXML& run, XmlNode node, XmlNode out) {
    const QString source = node.attr("Source");
    const SectionTable table(run, source);
    const ForestrySource forestry{headerForestry(run, declarationHeader)};
    const LocationForm form = locationForm(table, forestry);
    const QString base = "/forestDeclaration/otherUsageTypes/row/";
    for (int row = 0; row < table.rowCount(); ++row) {
        const XmlNode element = out.addChild("row");
        writePlace(run.document, form, placeOf(table, row, forestry), element.addChild("location"));
        areaNumber(table, row, table.ColumnIndexByXSDPath(base + "area"), element, "area");
        classifier(element, "resource", table.text(row, "resource"));
        classifier(element, "unitType", table.text(row, "unitType"));
        zeroDefault(element, "volume", table.text(row, table.ColumnIndexByXSDPath(base + "volume")));
        const int cuttingVolume = table.ColumnIndexByXSDPath(base + "cutting/volume");
        if (table.text(row, cuttingVolume).isEmpty())
            continue;
        const XmlNode cutting = element.addChild("cutting");
        areaNumber(table, row, table.ColumnIndexByXSDPath(base + "cutting/area"), cutting, "area");
        keptText(cutting, "formCutting", table.text(row, "formCutting"));
        namedClassifier(cutting, "typeCutting", table.text(row, "typeCutting"));
        keptText(cutting, "farm", table.text(row, "farm"));
        classifier(cutting, "tree", table.text(row, "tree"));
        zeroDefault(cutting, "volume", table.text(row, cuttingVolume));
    }
}

void WriteOtherUsageObjects(TObjXML& run, XmlNode node, XmlNode out) {
    if (!run.document.settings.checkOther)
        return;
    const QString source = node.attr("Source");
    const SectionTable table(run, source);
    const ForestrySource forestry{headerForestry(run, declarationHeader)};
    const LocationForm form = locationForm(table, forestry);
    const QString base = "/forestDeclaration/otherUsageObjects/row/";
    for (int row = 0; row < table.rowCount(); ++row) {
        const XmlNode element = out.addChild("row");
        classifier(element, "object", table.text(row, table.ColumnIndexByXSDPath(base + "object")));
        objectNumberElement(table, row, element);
        classifier(element, "measure", table.text(row, "measure"));
        writePlace(run.document, form, placeOf(table, row, forestry), element.addChild("location"));
        areaNumber(table, row, table.ColumnIndexByXSDPath(base + "area"), element, "area");
        const int cuttingArea = table.ColumnIndexByXSDPath(base + "cutting/area");
        if (table.text(row, "volume").isEmpty() && table.text(row, cuttingArea).isEmpty())
            continue;
        const XmlNode cutting = element.addChild("cutting");
        areaNumber(table, row, cuttingArea, cutting, "area");
        keptText(cutting, "formCutting", table.text(row, "formCutting"));
        namedClassifier(cutting, "typeCutting", table.text(row, "typeCutting"));
        keptText(cutting, "farm", table.text(row, "farm"));
        classifier(cutting, "tree", table.text(row, "tree"));
        zeroDefault(cutting, "volume", table.text(row, "volume"));
    }
}

} // namespace kivo::forest
