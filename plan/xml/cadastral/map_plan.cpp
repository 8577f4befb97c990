#include "plan/xml/cadastral/map_plan.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/lookup.h"
#include "plan/xml/spatial/point_lists.h"
#include "plan/xml/writers/choice_writers.h"

#include <algorithm>

namespace kivo {
namespace {

enum BoundaryKind { BetweenSubjects, Municipal, InhabitedLocality };
constexpr int firstEconomicZone = 2;
constexpr int mostDeletedNames = 10;

/// The written control at the step below the map-plan's root, else below the territory's.
const TComplexControl* mapPlanOrTerritory(const TObjXML& run, const QString& step) {
    const TComplexControl* control = run.control("/MapPlan/" + step);
    return control ? control : run.control("/TerritoryToGKN/" + step);
}

/// New points are marked only on the plan of a changed boundary.
bool marksNewPoints(const TObjXML& run) {
    const TComplexControl* type = mapPlanOrTerritory(run, "Object/BoundType");
    return type && type->itemIndex() == 1;
}

/// A fixing typed in the graphics as it stands; a point without one, as the map-plan has always filed it, by the
/// registry's code of an absent fixing.
QString mapPlanFixing(const Ordinate& point) {
    const QString typed = typedFixing(point).trimmed();
    return typed.isEmpty() || typed == parcel_text::noMarking ? QStringLiteral("626003000000") : typed;
}

void WriteMapPlanSpatialElement(const TObjXML& run, const EntitySpatial& ring, XmlNode element) {
    const bool marksNew = marksNewPoints(run);
    for (size_t index = 0; index < ring.ordinates.size(); ++index) {
        const Ordinate& point = ring.ordinates[index];
        const XmlNode ordinate = addPointUnit(element, "Spa1:SpelementUnit")
                                     .setAttr("SuNmb", unitNumber(ring, index))
                                     .addChild("Spa1:Ordinate");
        ordinate.setAttr("GeopointZacrep", mapPlanFixing(point)).setAttr("GeopointOpred", GeopointMethodCode(point));
        ordinate.setAttr("NumGeopoint", point.bareNumber());
        if (marksNew && point.isNew())
            ordinate.setAttr("PointPref", parcel_text::newPointPrefix);
        writeCoordinates(run, point.at, ordinate);
        ordinate.setAttr(
            "DeltaGeopoint",
            typedDecimal(point.other.attr("Tolerance")).value_or(plainDecimal(point.other.number("Tolerance"))));
    }
}

void WriteMapPlanEntitySpatial(TObjXML& run, const Parcel& parcel, XmlNode out) {
    if (!hasCoordSystem(run))
        return;
    out.setAttr("EntSys", run.fCsId);
    forEachRing(parcel, [&](const EntitySpatial& ring) {
        WriteMapPlanSpatialElement(run, ring, out.addChild("Spa1:SpatialElement"));
    });
    const XmlNode borders = out.addChild("Spa1:Borders");
    int ringNumber = 0;
    forEachRing(parcel, [&](const EntitySpatial& ring) {
        addBorders(ring, ++ringNumber, borders, "Spa1:Border", [](const Boundary& boundary, XmlNode border) {
            border.addChild("Spa1:Edge").addChild("Spa1:Definition", boundary.other.attr("Definition", "-"));
        });
    });
}

/// Null unless one of the three kinds of boundary is chosen.
const Table* boundaryTable(const TObjXML& run, XmlNode node) {
    const Table* table = run.table(node.attr("Source"));
    return table && table->alternative() <= InhabitedLocality ? table : nullptr;
}

void addAccountNumber(const Table& table, int row, XmlNode out) {
    out.addChild("AccountNumber", table.text(row, table.alternative() == BetweenSubjects ? 3 : 2));
}

void WriteBoundDescription(const TObjXML& run, XmlNode node, XmlNode out, bool changed) {
    const Table* table = boundaryTable(run, node);
    if (!table)
        return;
    out.addChild("gBound1:Description", table->text(0, 0));
    if (table->alternative() == BetweenSubjects) {
        const XmlNode subjects = out.addChild("gBound1:SubjectsBoundary");
        for (const int column : {1, 2})
            subjects.addChild("gBound1:NameNeighbours", classifierCode(table->text(0, column)));
    } else {
        const char* name =
            table->alternative() == Municipal ? "gBound1:MunicipalBoundary" : "gBound1:InhabitedLocalityBoundary";
        writeAddress(run, table->text(0, 1), out.addChild(name), false, "adrInp2");
    }
    if (changed)
        addAccountNumber(*table, 0, out);
}

/// Links the accompanying document to the first document of the run.
void writeReference(const TObjXML& run, bool toMapPlan, XmlNode out) {
    out.addChild("Doc2:CodeDocument", toMapPlan ? "558252000000" : "558273000000");
    out.addChild("Doc2:Date", FindNodeByName(run.fSecondDe, "Doc2:Date").text());
    out.addChild("Doc2:IssueOrgan", "-");
    out.addChild("Doc2:AppliedFile")
        .setAttr("Kind", "02")
        .setAttr("Name", run.names.fOutName)
        .setAttr("GUID", run.fGUID);
}

/// The zone's choice is described in the names of the first document; the second has other namespaces for them.
class ZoneRenamer {
public:
    explicit ZoneRenamer(XmlNode node) {
        for (const QString pair : {"Prefix", "Prefix2"})
            if (node.hasAttr("Old" + pair) && node.hasAttr("New" + pair) && !node.attr("Old" + pair).isEmpty())
                prefixes_.emplace_back(node.attr("Old" + pair) + ':', node.attr("New" + pair) + ':');
        for (int number = 1; number <= mostDeletedNames; ++number)
            fDeleteNodes << node.attr("DeleteNode" + QString::number(number));
    }

    void RenameZonePrefixes(XmlNode parent) const {
        for (const XmlNode& child : parent.children()) {
            if (IsDeleteNode(child.name())) {
                child.remove();
                continue;
            }
            child.rename(newName(child.name()));
            RenameZonePrefixes(child);
        }
    }

private:
    bool IsDeleteNode(const QString& name) const {
        return std::ranges::any_of(fDeleteNodes, [&](const QString& text) { return containsText(name, text); });
    }

    QString newName(const QString& old) const {
        QString name = old;
        if (old.contains("SpecialZone") || old.contains("TerritorialZone"))
            return name.replace("Zon1:", "Zon5:");
        for (const auto& [from, to] : prefixes_)
            if (old.contains(from))
                name.replace(from, to);
        return EqualText(name, "zone4:AccountNumber") ? "Zon5:AccountNumber" : name;
    }

    std::vector<std::pair<QString, QString>> prefixes_;
    QStringList fDeleteNodes;
};

} // namespace

void WriteMapPlanSpatial(TObjXML& run, XmlNode, XmlNode out) {
    if (!newParcels(run).empty())
        WriteMapPlanEntitySpatial(run, newParcels(run).front(), out);
}

void WriteMapPlanBounds(TObjXML& run, XmlNode node, XmlNode out) {
    WriteBoundDescription(run, node, out, false);
    WriteMapPlanSpatial(run, node, out.addChild("EntitySpatial"));
}

void WriteMapPlanZone(TObjXML& run, XmlNode node, XmlNode out) {
    WriteChoice(run, node, out);
    WriteMapPlanSpatial(run, node, out.addChild("EntitySpatial"));
}

void WriteBoundToGKN(TObjXML& run, XmlNode node, XmlNode out, bool changed) {
    WriteBoundDescription(run, node, out, changed);
    writeReference(run, true, out.addChild("MapPlan"));
}

void WriteBoundToGKNArchive(TObjXML& run, XmlNode node, XmlNode out) {
    const Table* table = boundaryTable(run, node);
    for (int row = 0; table && row < table->rowCount(); ++row)
        addAccountNumber(*table, row, out);
}

void WriteZoneToGKN(TObjXML& run, XmlNode node, XmlNode out) {
    const TComplexControl* kind = mapPlanOrTerritory(run, "Object/Zone");
    if (!kind)
        return;
    const XmlNode zone = out.addChild(kind->itemIndex() >= firstEconomicZone ? "Zon5:EconomicZone" : "Zon5:Zone");
    WriteChoice(run, node, zone);
    if (node.hasAttr("OldPrefix") && node.hasAttr("NewPrefix"))
        ZoneRenamer(node).RenameZonePrefixes(zone);

    const bool toMapPlan = EqualText(run.fPrimaryXSDNodeName, "MapPlan");
    for (const char* name : {"Zon5:TerritorialZone", "Zon5:SpecialZone"})
        if (const XmlNode content = FindNodeByName(zone, name))
            writeReference(run, toMapPlan, content.addChild(toMapPlan ? "Zon5:MapPlan" : "Zon5:Territory"));
}

} // namespace kivo
