#include "framework/core/code_name.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/address/address.h"
#include "plan/parcels/plan_geometry.h"
#include "plan/print/content/work_path_files.h"

namespace kivo {

namespace {

const QString mapPlan = "/MapPlan/Object/";
const QString territory = "/TerritoryToGKN/Object/";
const QString specialZone = "Zone/SpecialZone/SpecialZone/";
const QString territorialZone = "Zone/TerritorialZone/";

/// The boundaries of one page of a map-plan.
struct BoundGroup {
    const char* page;
    const char* element;
    bool isRegistered;

    QString path(const QString& boundary, const QString& step) const {
        return Format("%s%ss/%s/%s/%s", mapPlan, element, boundary, element, step);
    }
};
constexpr BoundGroup boundGroups[] = {
    {"Новые границы", "NewBound", false},
    {"Изменяемые границы", "ChangedBound", true},
    {"Ликвидируемые границы", "ArchiveBound", true},
};

/// Each step below either root element.
QStringList inBothKinds(const QStringList& steps) {
    QStringList paths;
    for (const QString& root : {mapPlan, territory}) {
        for (const QString& step : steps)
            paths << root + step;
    }
    return paths;
}

class SchemeData {
public:
    explicit SchemeData(const Document& form) : form_(form) {}

    QString firstCell(const QStringList& paths) const {
        for (const QString& path : paths) {
            if (const QString text = form_.GetCellByXSDPath(path, 0); !text.isEmpty())
                return text;
        }
        return {};
    }

    QString firstValue(const QString& mapPlanPath, const QString& territoryPath, bool realText) const {
        const QString value = form_.GetValueByXSDPath(mapPlanPath, realText);
        return value.isEmpty() ? form_.GetValueByXSDPath(territoryPath, realText) : value;
    }

    QStringList boundPaths(const QString& step, bool onlyRegistered) const {
        QStringList paths;
        for (const BoundGroup& group : boundGroups) {
            if (!IsPageVisible(form_, group.page) || (onlyRegistered && !group.isRegistered))
                continue;
            for (const char* boundary : {"SubjectsBoundary", "MunicipalBoundary", "InhabitedLocalityBoundary"})
                paths << group.path(boundary, step);
        }
        return paths;
    }

    QString location() const {
        const auto ofZone = [&](const QString& step) {
            return firstCell(inBothKinds({territorialZone + step, specialZone + step}));
        };
        QString text = address(territory + territorialZone + "Locations/Location/Address");
        if (text.isEmpty())
            text = address(territory + specialZone + "Locations/Location/Address");
        if (const QString code = ofZone("Locations/Location/KLADR"); text.isEmpty() && !code.isEmpty())
            text = "КЛАДР: " + code + ',';
        if (const QString region = ofZone("Locations/Location/Region"); !region.isEmpty())
            text += ' ' + region + ',';
        if (const QString note = ofZone("Note"); !note.isEmpty())
            text += ' ' + note;
        for (const BoundGroup& group : boundGroups) {
            if (text.isEmpty() && IsPageVisible(form_, group.page))
                text = boundaryLocation(group);
        }
        return text;
    }

private:
    QString address(const QString& path) const {
        return TPlanAddress(form_.description().fSchemaPath).GetStructAdr(firstCell({path}), 0);
    }

    QString boundaryLocation(const BoundGroup& group) const {
        QString text = firstCell({group.path("SubjectsBoundary", "NameNeighbours1")});
        const QString second = firstCell({group.path("SubjectsBoundary", "NameNeighbours2")});
        if (const CodeName one(text), other(second); one.paired() && other.paired())
            text = one.name() + '/' + other.name();
        for (const char* boundary : {"MunicipalBoundary", "InhabitedLocalityBoundary"}) {
            if (text.isEmpty())
                text = address(group.path(boundary, boundary));
        }
        return text;
    }

    const Document& form_;
};

/// The list of points, then that of boundary parts, each after its count.
QStringList geometryLines(const PlanGeometry& geometry, bool bareNumbers) {
    const auto label = [&](QString number) {
        return bareNumbers ? number.remove(parcel_text::newPointPrefix) : number;
    };
    size_t contours = 0;
    for (const Parcel& parcel : geometry.parcels)
        contours += parcel.contours.size();
    QStringList points;
    QStringList bounds;
    for (const Parcel& parcel : geometry.parcels) {
        for (const Contour& contour : parcel.contours) {
            if (contours > 1) {
                points << parcel.attr("Definition") + '(' + contour.attr("NumberRecord", "1") + ")##";
                bounds << points.last();
            }
            for (const EntitySpatial& ring : contour.rings) {
                for (const Ordinate& point : ring.ordinates) {
                    const QString marking = point.attr("Zakrep");
                    points << QStringList{label(point.Number),
                                          cutDecimals(point.attr("Y1"), 2),
                                          cutDecimals(point.attr("X1"), 2),
                                          point.attr("GeopointOpred"),
                                          point.attr("Tolerance"),
                                          marking == parcel_text::noMarking ? "" : marking}
                                  .join('#');
                }
                for (const Boundary& part : ring.bounds)
                    bounds << label(part.FromPoint) + '#' + label(part.ToPoint) + '#' + part.attr("Definition");
            }
        }
    }
    return QStringList{QString::number(points.size())} << points << QString::number(bounds.size()) << bounds;
}

} // namespace

void WriteMapPlanSchemeData(TObjPrint& print) {
    print.DelPrefix = dropsPointPrefix(print.form);
    const PlanGeometry* geometry = print.form.geometryByName(newParcelsControl);
    if (!geometry)
        return;
    removeFile(GetTempPath2() + "Scale.txt");
    const SchemeData data(print.form);
    const QString boundType =
        QString::number(StrToIntDef(data.firstValue(mapPlan + "BoundType", territory + "BoundType", false), 0) + 1);
    if (!writeHandOffFile(print, "BoundType.ini", {boundType}))
        return;

    const QString description =
        data.firstCell(inBothKinds({specialZone + "Description", territorialZone + "Description"}) +
                       data.boundPaths("Description", false));
    const QString restrictions =
        data.firstCell(inBothKinds({specialZone + "ContentRestrictions"}) + data.boundPaths("AccountNumber", true));
    const QStringList head = {
        "9",
        oneLine(description, "%%%"),
        oneLine(data.location(), "%%%"),
        oneLine(restrictions, "%%%"),
        data.firstCell(inBothKinds({"Area/AreaMeter/Area", "Area/AreaHectare/Area"})),
        data.firstCell(inBothKinds({"Area/AreaMeter/Inaccuracy", "Area/AreaHectare/Inaccuracy"})),
        data.firstValue("/MapPlan/CoordSystems/CoordSystem/@Name", "/TerritoryToGKN/CoordSystems/CoordSystem/@Name",
                        true),
        "",
        print.WorkPath + "ПланГраниц_A4.bmp",
        boundType,
    };
    writeHandOffFile(print, "Data236.txt", head + geometryLines(*geometry, print.DelPrefix));
}

} // namespace kivo
