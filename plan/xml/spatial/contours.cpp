#include "plan/xml/spatial/contours.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/lookup.h"
#include "plan/parcels/tolerance.h"

#include <algorithm>
#include <string_view>

namespace kivo {
namespace {

const QString lengthName = QStringLiteral("Length");

/// Format 06 of the technical plan numbers the two levels the other way round.
QString levelCode(const TObjXML& run, const Contour& contour) {
    const QString level = contour.attr("Underground");
    if (level != parcel_text::aboveGround && level != parcel_text::underground)
        return "0";
    return (level == parcel_text::aboveGround) != isTechnicalPlan06(run) ? "1" : "2";
}

void WriteSpatialElement(const TObjXML& run, const EntitySpatial& ring, ContourStatus status,
                         const ContourLayout& layout, XmlNode element) {
    for (size_t index = 0; index < ring.ordinates.size(); ++index) {
        const Ordinate& point = ring.ordinates[index];
        const XmlNode unit = addPointUnit(element, "SpelementUnit");
        if (layout.construction)
            unit.setAttr("SuNmb", unitNumber(ring, index));
        const XmlNode ordinate = status == ContourStatus::Existing
                                     ? addOldAndNew(run, point, unit)
                                     : addOrdinate(run, point, unit, layout.construction ? "NewOrdinate" : "Ordinate");
        if (layout.territory)
            ordinate.setAttr("GeopointOpred", GeopointMethodCode(point));
        else if (!layout.construction)
            addFixing(point, ordinate);
    }
}

/// A child with a text that needs no cleaning: one edge a point, so no QString of its own.
void appendText(pugi::xml_node parent, const char* name, std::string_view text) {
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(text.data(), text.size());
}

void describeEdge(const Boundary& boundary, XmlNode border) {
    const pugi::xml_node edge = border.raw().append_child("Edge");
    if (const double length = boundary.other.number(lengthName); length > 0) {
        char room[plainDecimalRoom];
        appendText(edge, "Length", plainDecimal(double(Round(length * 100)) * 0.01, room));
    }
    appendText(edge, "Definition", "-");
}

void writeContourArea(const Contour& contour, const ContourLayout& layout, XmlNode area) {
    area.addChild("Area", typedDecimal(contour.attr("Area")).value_or(plainDecimal(contour.number("Area"))));
    area.addChild("Unit", squareMetres);
    // No inaccuracy is none: the check asks for it, and 0 would be filed as if measured.
    if (const std::optional<double> inaccuracy = typedInaccuracy(contour); inaccuracy && !layout.areaOnly)
        area.addChild("Inaccuracy", typedDecimal(contour.attr("Inaccuracy")).value_or(plainDecimal(*inaccuracy)));
    if (layout.territory)
        area.addChild("Formula", displayFormula(contour.attr("Formula")));
}

/// The parcels through which the contour is reached.
void writeAccess(const TObjXML& run, const Contour& contour, XmlNode out) {
    const QString access = Trim(contour.attr("Access"));
    if (access.isEmpty())
        return;
    if (const XmlNode columns = ContourAccessColumns(run.document.description().Xde))
        run.writeNested(access, columns, out);
}

void WriteOKSSpatialElement(const TObjXML& run, const EntitySpatial& ring, XmlNode element) {
    int number = 0;
    for (const Ordinate& point : ring.ordinates) {
        const XmlNode unit = element.addChild("SpelementUnit");
        addOrdinate(run, point, unit, "Ordinate");
        if (const double radius = point.other.number("Radius"); radius > 0 && isTechnicalPlan06(run))
            unit.addChild("R", plainDecimal(radius));
        else if (radius > 0)
            unit.setAttr("R", plainDecimal(radius));
        unit.setAttr("TypeUnit", point.other.attr("ElType", parcel_text::pointUnit));
        unit.setAttr("SuNmb", QString::number(++number));
    }
}

} // namespace

bool isTechnicalPlan06(const TObjXML& run) {
    return run.fPrimaryXSDFile.contains("TP_v06");
}

const char* contourElement(ContourStatus status) {
    if (status == ContourStatus::New)
        return "NewContour";
    return status == ContourStatus::Existing ? "ExistContour" : "DeleteAllBorder";
}

void WriteContourEntitySpatial(TObjXML& run, const Contour& contour, ContourStatus status, const ContourLayout& layout,
                               XmlNode parent) {
    if (layout.areaOnly || !hasCoordSystem(run))
        return;
    const XmlNode block = parent.addChild("EntitySpatial");
    block.setAttr(layout.territory || run.document.kind().version == "v08" ? "CsCode" : "EntSys", run.fCsId);
    if (layout.territory && !run.fCoordSys.isEmpty())
        block.setAttr("Name", run.fCoordSys);
    for (const EntitySpatial& ring : contour.rings) {
        const XmlNode element = block.addChild("SpatialElement");
        if (layout.construction)
            element.setAttr("Underground", levelCode(run, contour));
        WriteSpatialElement(run, ring, status, layout, element);
    }
    if (layout.borders) {
        const XmlNode borders = block.addChild("Borders");
        int ringNumber = 0;
        for (const EntitySpatial& ring : contour.rings)
            addBorders(ring, ++ringNumber, borders, "Border", describeEdge);
    }
    // Every element above has an attribute or a child, but for a ring without points or borders without parts.
    const auto empty = [](const EntitySpatial& ring) { return ring.ordinates.empty(); };
    const auto parted = [](const EntitySpatial& ring) { return !ring.bounds.empty(); };
    if (std::ranges::none_of(contour.rings, empty) && (!layout.borders || std::ranges::any_of(contour.rings, parted)))
        run.keptWhole.insert(block.raw().hash_value());
}

void WriteMapPlanTerritoryContour(TObjXML& run, const Contour& contour, ContourStatus status,
                                  const ContourLayout& layout, XmlNode out) {
    if (status == ContourStatus::Liquidated) {
        WriteDeletedOrdinates(run, contour, out);
    } else {
        if (!layout.construction)
            writeContourArea(contour, layout, out.addChild("Area"));
        WriteContourEntitySpatial(run, contour, status, layout, out);
    }
    const bool isNew = status == ContourStatus::New;
    // Neither a building nor a part of a parcel has an access of its own.
    if (isNew && !layout.construction && !layout.designation)
        writeAccess(run, contour, out);
    const QString number = contour.attr("NumberRecord");
    if (layout.designation)
        out.setAttr(layout.designation, number);
    else
        out.setAttr(isNew ? "Definition" : "NumberRecord", isNew ? contourDesignation(layout.owner, number) : number);
}

void WriteOKSEntitySpatial(TObjXML& run, const Contour& contour, XmlNode parent) {
    if (!hasCoordSystem(run))
        return;
    const bool format06 = isTechnicalPlan06(run);
    const XmlNode block = parent.addChild("EntitySpatial");
    block.setAttr(format06 ? "CsCode" : "EntSys", run.fCsId);
    for (const EntitySpatial& ring : contour.rings) {
        const XmlNode element = block.addChild("SpatialElement");
        if (!format06 && !contour.attr("NumberRecord").isEmpty())
            element.setAttr("Number", contour.attr("NumberRecord"));
        element.setAttr("Underground", levelCode(run, contour));
        WriteOKSSpatialElement(run, ring, element);
    }
}

} // namespace kivo
