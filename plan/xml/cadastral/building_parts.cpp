#include "plan/xml/cadastral/building_parts.h"

#include "framework/core/text.h"
#include "plan/xml/spatial/contours.h"
#include "plan/xml/spatial/plan_spatial.h"
#include "plan/xml/writers/choice_writers.h"
#include "plan/xml/writers/table_row.h"

namespace kivo {
namespace {

constexpr auto nonResidentialFlat = "206001000000";

/// One row with the element made for it.
struct Part {
    TObjXML& run;
    LinkedRow link;
    TableRow row;
    XmlNode element;

    bool hasFloors() const { return row.byPart("TypeFloors") == "Объект недвижимости имеет этажи"; }
    bool isGraphic() const { return row.byPart("TypeFloors") == "Описывается графически"; }

    /// The rule of the table's description by which a row finds its contour in the graphics; null without one.
    XmlNode spatialRule() const {
        const std::vector<XmlNode> rules = childrenNamed(link.table->owner().xnode, "RequiredSpatial");
        return rules.empty() ? XmlNode() : rules.front();
    }

    void writeDesignation(const char* newElement) const {
        if (EqualText(element.name(), newElement))
            element.setAttr("Definition", row.byPart("@Definition"));
        else
            element.setAttr("NumberRecord", row.byPart("@NumberRecord"));
    }

    void writePosition(bool byFloors) const {
        const XmlNode inObject = element.addChild("PositionInObject");
        if (byFloors)
            return row.addNested(run, "/PositionInObject/Levels", inObject, "Levels");
        const XmlNode position = inObject.addChild("Position");
        position.setAttr("NumberOnPlan", row.byPart("/PositionInObject/Position/@NumberOnPlan"));
        row.addNested(run, "/PositionInObject/Position/Plans", position, "Plans");
    }

    void writeEncumbrance() const {
        addIfFilled(element, "Encumbrance", row.byPart("/Encumbrance"));
        addIfFilled(element, "Description", row.byPart("/Description"));
    }
};

void forEachPart(TObjXML& run, XmlNode node, XmlNode out, void (*write)(const Part&)) {
    const Table* table = run.shownTable(node.attr("Source"));
    for (int row = 0; table && row < table->rowCount(); ++row)
        write({run, {table, row}, {table, row}, out.addChild(node.attr("Caption"))});
}

void writeConstructionPart(const Part& part) {
    part.writeDesignation("NewSubConstruction");
    part.element.addChild("KeyParameterSubObject")
        .setAttr("Type", classifierCode(part.row.byPart("/KeyParameterSubObject/@Type")))
        .setAttr("Value", part.row.byPart("/KeyParameterSubObject/@Value"));
    if (part.isGraphic() && part.spatialRule())
        WriteMPSpatialOKSNew(part.run, part.spatialRule(), part.element, part.link);
    else
        part.writePosition(part.hasFloors() || part.isGraphic());
    part.writeEncumbrance();
}

void writeBuildingPart(const Part& part) {
    part.writeDesignation("NewSubBuilding");
    part.element.addChild("Area", part.row.byPart("/Area"));
    // Format 06 takes a contour or a position, not both.
    if (part.spatialRule() && (part.isGraphic() || !isTechnicalPlan06(part.run)))
        WriteMPSpatialOKSNew(part.run, part.spatialRule(), part.element, part.link);
    if (!part.isGraphic())
        part.writePosition(part.hasFloors());
    part.writeEncumbrance();
}

void writeFlat(const Part& flat) {
    const TableRow& row = flat.row;
    if (const QString number = row.byPart("CadastralNumber"); !number.isEmpty())
        return addIfFilled(flat.element, "CadastralNumber", number);
    row.addNested(flat.run, "OldNumbers", flat.element, "OldNumbers");

    const XmlNode assignation = flat.element.addChild("Assignation");
    const QString code = classifierCode(row.byPart("AssignationCode"));
    addIfFilled(assignation, "AssignationCode", code);
    addIfFilled(assignation, "AssignationType", classifierCode(row.byPart("AssignationType")));
    if (code == nonResidentialFlat)
        assignation.addChild("TotalAssets", row.byPart("TotalAssets") == "является" ? "true" : "false");

    if (const QString value = row.byPart("Address"); !value.isEmpty()) {
        const XmlNode address = flat.element.addChild("Address");
        writeAddress(flat.run, value, address, true);
        if (isTechnicalPlan06(flat.run))
            address.setAttr("AddressOrLocation", "0");
    }
    flat.element.addChild("Area", row.byPart("/Area"));
    flat.writePosition(flat.hasFloors());
}

} // namespace

void WriteSubConstruction(TObjXML& run, XmlNode node, XmlNode out) {
    forEachPart(run, node, out, writeConstructionPart);
}

void WriteSubBuilding(TObjXML& run, XmlNode node, XmlNode out) {
    forEachPart(run, node, out, writeBuildingPart);
}

void WriteFlatApartment(TObjXML& run, XmlNode node, XmlNode out) {
    forEachPart(run, node, out, writeFlat);
}

} // namespace kivo
