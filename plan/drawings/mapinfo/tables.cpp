#include "plan/drawings/mapinfo/mapinfo_backend.h"

#include "framework/core/numbers.h"
#include "framework/core/quoting.h"
#include "plan/document/description/cadastral/profile.h"
#include "plan/store/parcel_tables.h"
#include "platform/mapbasic/variables.h"

namespace kivo {

namespace {

constexpr int styleAttribute = 2; // of "Alter Object ... Info": a line's pen, a point's symbol

CoordSys coordSysOf(const Drawing& drawing) {
    const QString clause = drawing.coordSysClause();
    return isBlank(clause) ? CoordSys() : CoordSys::fromClause(clause);
}

QString tableOf(DrawingLayer layer) {
    // In the order of the enumeration.
    constexpr const char* tables[] = {mi_table::quarters,        mi_table::boundaries,   mi_table::objects,
                                      mi_table::newPoints,       mi_table::oldPoints,    mi_table::liquidatedPoints,
                                      mi_table::liquidatedParts, mi_table::geodeticBase, mi_table::existingParcels};
    return tables[int(layer)];
}

} // namespace

bool drawsPolylines(DrawingKind kind) {
    return kind >= DrawingKind::ObjectGeodetic;
}

MiTableWriter::MiTableWriter(MapInfo& mapInfo, const Drawing& drawing)
    : mi_(mapInfo), drawing_(drawing), coordSys_(coordSysOf(drawing)) {
    mi_.miDo("Set %s", coordSys_.text());
}

void MiTableWriter::create(const QString& table) {
    CreateMiTable(mi_, drawing_.print.WorkPath, table, coordSys_,
                  table == mi_table::geodeticBase
                      ? "Текст Char(50),Nпп Char(100),X Float,Y Float,H Float,Sx Float,Sy Float,Sh Float,"
                        "ВидЗакрепления Integer,ТипТочки Integer,ТипКонтура Integer"
                      : "Id Integer, Number Char(50), X Float, Y Float");
}

void MiTableWriter::MiInsertLines(const std::vector<DrawnLine>& lines, const QString& table) {
    const bool isTechnicalPlan = cadastralOf(drawing_.print.form.kind()).technicalPlan;
    int id = 0;
    for (const DrawnLine& line : lines) {
        const char* pen = isTechnicalPlan ? (line.isUnderground ? "PenUG" : "PenG") : line.isNew ? "PenNew" : "PenOld";
        mi_.miDo("O1 = CreateLine(%.2f,%.2f,%.2f,%.2f)", line.from.x, line.from.y, line.to.x, line.to.y);
        mi_.miDo("Alter Object O1 Info %d, %s", styleAttribute, pen);
        mi_.miDo("Insert Into %s(Obj, Id) Values(O1, %d)", table, ++id);
    }
    mi_.miDo("Commit Table %s", table);
}

void MiTableWriter::MiInsertPoints(const std::vector<DrawnPoint>& points, const QString& table) {
    for (const DrawnPoint& point : points) {
        mi_.miDo("O1 = CreatePoint(%.8f,%.8f)", point.at.x, point.at.y);
        mi_.miDo("Alter Object O1 Info %d, %s", styleAttribute,
                 point.symbol == PointSymbol::New ? "SymbolNew" : "SymbolOld");
        mi_.miDo("Insert Into %s(Obj, Id, Number, X, Y) Values(O1, %d, %s, %f, %f)", table, point.id,
                 mapBasicString(point.number), point.at.x, point.at.y);
    }
    mi_.miDo("Commit Table %s", table);
}

void MiTableWriter::insertO2(const QString& table, int id, const QString& label) {
    mi_.miDo("Insert Into %s(Obj, Id, Number) Values(O2, %d, %s)", table, id, mapBasicString(label));
    mi_.miDo("Commit Table %s", table);
}

void MiTableWriter::MiInsertRegions(const Parcel& parcel, const QString& table, int id, const QString& label) {
    const MapBasicVariables region(mi_, "O2");
    if (miBuildRegion(mi_, parcel.contours, "O2"))
        insertO2(table, id, label);
    else
        MiInsertPolylines(parcel, table, id, label);
}

void MiTableWriter::MiInsertPolylines(const Parcel& parcel, const QString& table, int id, const QString& label) {
    const MapBasicVariables whole(mi_, "O2"), line(mi_, "O3");
    bool started = false;
    forEachRing(parcel, [&](const EntitySpatial& ring) {
        if (ring.ordinates.empty())
            return;
        miBuildPolyline(mi_, ring, "O3");
        mi_.miDo(std::exchange(started, true) ? "O2 = Combine(O2, O3)" : "O2 = O3");
    });
    if (started)
        insertO2(table, id, label);
}

void MiTableWriter::insertContours(const Parcel& parcel) {
    const MapBasicVariables region(mi_, "O4");
    for (const Contour& contour : parcel.contours) {
        if (!miBuildRegion(mi_, {&contour, 1}, "O4"))
            continue;
        const QString number = contour.attr("NumberRecord");
        mi_.miDo("Insert Into %s(Obj, Number) Values(O4, %s)", mi_table::contours,
                 mapBasicString(number.isEmpty() ? number : "(" + number + ")"));
    }
    mi_.miDo("Commit Table %s", mi_table::contours);
}

void MiTableWriter::insertGeodeticBase() {
    insertStations(geodeticStations(drawing_.print.form));
}

void MiTableWriter::insertStations(const std::vector<DrawnPoint>& stations) {
    const MapBasicVariables point(mi_, "oGGS");
    for (const DrawnPoint& station : stations) {
        mi_.miDo("oGGS=CreatePoint(%.2f,%.2f)", station.at.x, station.at.y);
        mi_.miDo("Alter Object oGGS Info %d,SymbolGGS", styleAttribute);
        mi_.miDo("Insert Into %s(Obj,Nпп,X,Y) Values(oGGS,%s,%s,%s)", mi_table::geodeticBase,
                 mapBasicString(station.number), plainDecimal(station.at.x), plainDecimal(station.at.y));
    }
    mi_.miDo("Commit Table %s", mi_table::geodeticBase);
}

void MiTableWriter::addLines(DrawingLayer layer, const std::vector<DrawnLine>& lines) {
    MiInsertLines(lines, tableOf(layer));
}

void MiTableWriter::addPoints(DrawingLayer layer, const std::vector<DrawnPoint>& points) {
    if (layer == DrawingLayer::Stations)
        return insertStations(points);
    MiInsertPoints(points, tableOf(layer));
}

void MiTableWriter::addRegion(DrawingLayer layer, const Parcel& parcel, int position) {
    if (layer == DrawingLayer::Quarters)
        return MiInsertRegions(parcel, tableOf(layer), position, parcel.attr("CadastralNumber"));
    if (layer == DrawingLayer::ExistingParcels)
        return MiInsertRegions(parcel, tableOf(layer), position,
                               ShortCadNumber(parcel.attr("CadastralNumber"), drawing_.print.form.settings));
    const QString label = parcelLabel(parcel, position, drawing_.print.form.settings);
    if (drawsPolylines(drawing_.kind))
        MiInsertPolylines(parcel, tableOf(layer), position, label);
    else
        MiInsertRegions(parcel, tableOf(layer), position, label);
    if (parcel.contours.size() > 1)
        insertContours(parcel);
}

} // namespace kivo
