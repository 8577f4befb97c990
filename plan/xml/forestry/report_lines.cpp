#include "plan/xml/forestry/report_lines.h"

#include "framework/core/text.h"
#include "plan/document/description/forestry/kinds.h"
#include "plan/document/forestry/lists.h"
#include "plan/xml/engine/value_sources.h"
#include "plan/xml/forestry/report_rates.h"
#include "plan/xml/forestry/section_table.h"

namespace kivo::forest {
namespace {

const ForestrySource fromSubforestry{std::nullopt, true};

/// Where the cutting columns of a usage report's measure go.
constexpr auto cuttingPath = "row/cutting/";

/// The column of a measure's cutting detail: under "row/cutting/" where the form has it there, else in the row.
int cuttingColumn(const SectionTable& table, const QString& name, bool optional) {
    const int inCutting = table.optionalColumn(cuttingPath + name);
    if (inCutting >= 0)
        return inCutting;
    return optional ? table.optionalColumn("row/" + name) : table.column("row/" + name);
}

/// A report line's place: the forestry of its subforestry, which "noSubFor" writes with an empty name.
Place ratePlace(const SectionTable& table, int row) {
    Place place = placeOf(table, row);
    place.noSubforestry = table.flag(row, table.column("noSubFor"));
    return place;
}

/// The lines of the report of rates whose root the source begins with.
void writeRateReport(TObjXML& run, XmlNode node, XmlNode out) {
    const QString source = node.attr("Source");
    const ForestKind* kind = forestKindOfPath(source);
    if (!kind || !kind->rateType)
        return;
    const ForestKind& report = *kind;
    const QString prefix = "ns1:";
    const SectionTable table(run, source, Pages::All);
    if (!table)
        return;
    const QString version = run.document.GetVersion();
    if ((version == "4.4" || version == "4.5") && table.control->IsNumberedTable)
        if (const QString number = Trim(table.control->XSDgr->NumText()); !number.isEmpty())
            out.setAttr("number", number);
    // Read before the rows, so that a missing classifier stops the run also for an empty table.
    const ReportRates& rates = reportRates(run);
    const SectionTable rows(run, source);
    LocationForm form = locationForm(rows, fromSubforestry);
    form.prefix = prefix;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const XmlNode element = out.addChild("row");
        textElement(element, "numberLine", rows.text(row, "numberLine"));
        ReportRate line;
        if (const QString rate = rows.text(row, "reportRate"); !rate.isEmpty()) {
            const XmlNode reportRate = element.addChild("reportRate");
            if (!rate.contains('=')) {
                reportRate.setAttr("name", QString(rate).replace('$', "\r\n"));
                line.codeLine = rows.text(row, "codeLine");
                line.unitName = rows.text(row, "unitType");
            } else {
                reportRate.setAttr("id", KlassPart(rate, 1));
                reportRate.setAttr("name", KlassPart(rate, 2));
                line = rates.FindReportRate(KlassPart(rate, 1));
            }
        }
        keptText(element, "codeLine", line.codeLine);
        if (report.ratesByTree)
            namedClassifier(element, "tree", rows.text(row, "row/tree"));
        writePlace(run.document, form, ratePlace(rows, row), element.addChild("location"));
        const XmlNode unit = element.addChild("unitType");
        if (!line.unitTypeId.isEmpty())
            unit.setAttr("id", line.unitTypeId);
        unit.setAttr("name", line.unitName);
        zeroDefault(element, "value", rows.text(row, "row/value"));
        if (report.ratesByTree) {
            const QString note = rows.text(row, "row/note");
            element.addChild("note", note.isEmpty() ? QStringLiteral("-") : note);
        }
    }
}

} // namespace

void WriteWoodHarvesting(TObjXML& run, XmlNode node, XmlNode out) {
    const QString source = node.attr("Source");
    const SectionTable table(run, source);
    LocationForm form = locationForm(table, fromSubforestry);
    form.cuttingArea = Value::Zero;
    for (int row = 0; row < table.rowCount(); ++row) {
        const XmlNode element = out.addChild("row");
        writePlace(run.document, form, placeOf(table, row), element.addChild("location"));
        zeroDefault(element, "areaSquare", table.text(row, "row/areaSquare"));
        zeroDefault(element, "areaCutting", table.text(row, "row/areaCutting"));
        textElement(element, "farm", table.text(row, "farm"));
        textElement(element, "formCutting", table.text(row, "formCutting"));
        classifier(element, "typeCutting", table.text(row, "typeCutting"));
        if (const int tree = table.optionalColumn("row/tree"); tree >= 0)
            namedClassifier(element, "tree", table.text(row, tree), true);
        namedClassifier(element, "wood", table.text(row, "row/wood"), true);
        namedClassifier(element, "sortiment", table.text(row, "row/sortiment"));
        zeroDefault(element, "value", table.text(row, "row/value"));
        textElement(element, "note", table.text(row, "row/note"));
    }
}

void WriteNotWoodHarvesting(TObjXML& run, XmlNode node, XmlNode out) {
    const QString source = node.attr("Source");
    const SectionTable table(run, source);
    const LocationForm form = locationForm(table, fromSubforestry);
    for (int row = 0; row < table.rowCount(); ++row) {
        const XmlNode element = out.addChild("row");
        classifier(element, "usageType", table.text(row, "usageType"));
        writePlace(run.document, form, placeOf(table, row), element.addChild("location"));
        zeroDefault(element, "area", table.text(row, "row/area"));
        classifier(element, "resourceType", table.text(row, "resourceType"));
        classifier(element, "unitType", table.text(row, "unitType"));
        zeroDefault(element, "volume", table.text(row, "row/volume"));
    }
}

void WriteMeasure(TObjXML& run, XmlNode node, XmlNode out) {
    const QString source = node.attr("Source");
    const SectionTable table(run, source);
    const LocationForm form = locationForm(table, fromSubforestry);
    for (int row = 0; row < table.rowCount(); ++row) {
        const XmlNode element = out.addChild("row");
        namedClassifier(element, "measure", table.text(row, "row/measure"));
        namedClassifier(element, "object", table.text(row, "row/object"));
        // A measure's cutting area, where the form has one, is filed as the harvesting rows file theirs.
        writePlace(run.document, form, placeOf(table, row), element.addChild("location"));
        zeroDefault(element, "area", table.text(row, "row/area"));
        const QString value = table.text(row, "row/value");
        if (!value.isEmpty()) {
            // The agency's reports keep these in the row; a form that puts them under "row/cutting/" gets "cutting".
            XmlNode cutting;
            const auto target = [&](int column) {
                if (!table.table->column(column).XSDPath.contains(cuttingPath))
                    return element;
                if (!cutting)
                    cutting = element.addChild("cutting");
                return cutting;
            };
            // An empty one is left out: the agency's reports take only the names of their lists.
            for (const char* name : {"farm", "formCutting"}) {
                const int column = cuttingColumn(table, name, false);
                if (const QString text = table.text(row, column); !text.isEmpty())
                    target(column).addChild(name, CapitalizeFirst(text));
            }
            const int typeCutting = cuttingColumn(table, "typeCutting", false);
            classifier(target(typeCutting), "typeCutting", table.text(row, typeCutting));
            if (const int tree = cuttingColumn(table, "tree", true); tree >= 0)
                namedClassifier(target(tree), "tree", table.text(row, tree), true);
            const int wood = cuttingColumn(table, "wood", false);
            namedClassifier(target(wood), "wood", table.text(row, wood), true);
            namedClassifier(element, "sortiment", table.text(row, "row/sortiment"));
        }
        zeroDefault(element, "value", value);
        zeroDefault(element, "commercialValue", table.text(row, "row/commercialValue"));
    }
}

void WriteReproduction(TObjXML& run, XmlNode node, XmlNode out) {
    writeRateReport(run, node, out);
}

void WriteProtection(TObjXML& run, XmlNode node, XmlNode out) {
    writeRateReport(run, node, out);
}

void WriteFireSecurity(TObjXML& run, XmlNode node, XmlNode out) {
    writeRateReport(run, node, out);
}

} // namespace kivo::forest
