#include "plan/drawings/layers.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/parcels/zones.h"

namespace kivo {

namespace {

constexpr double samePointLimit = 0.01 - coordinateNoise;

qint64 metreOf(double coordinate) {
    return static_cast<qint64>(std::floor(coordinate));
}

QString partLabel(const Parcel& parcel, const char* word, const EditorSettings& settings) {
    const QString definition = parcel.attr("Definition");
    if (definition.contains(QString("/") + word))
        return ShortCadNumber(definition, settings); // the whole designation, as the registry wants it
    QString label;
    if (const QString number = parcel.attr("CadastralNumber"); !number.isEmpty())
        label = ShortCadNumber(number, settings) + "/";
    // A designation of its own, such as "чс1" of a part of a construction, is not given a second word.
    if (!definition.isEmpty())
        label += definition.front().isLetter() ? definition : word + definition;
    return label;
}

QString ringWkt(const EntitySpatial& ring) {
    QStringList points;
    for (const Ordinate& point : ring.ordinates)
        points << Format("%.2f %.2f", point.at.x, point.at.y);
    return "(" + points.join(',') + ")";
}

void addLines(LayerWriter& writer, DrawingLayer layer, const std::vector<DrawnLine>& lines) {
    if (!lines.empty())
        writer.addLines(layer, lines);
}

void addPoints(LayerWriter& writer, DrawingLayer layer, const std::vector<DrawnPoint>& points) {
    if (!points.empty())
        writer.addPoints(layer, points);
}

} // namespace

std::vector<DrawnLine> boundaryLines(const Parcel& parcel) {
    std::vector<DrawnLine> lines;
    for (const Contour& contour : parcel.contours) {
        const bool underground = EqualText(contour.attr("Underground"), parcel_text::underground);
        for (const EntitySpatial& ring : contour.rings) {
            for (const Boundary& part : ring.bounds)
                lines.push_back({part.from, part.to, part.Style == BoundaryStyle::New, underground});
        }
    }
    return lines;
}

std::vector<DrawnLine> liquidatedLines(const Parcel& parcel) {
    std::vector<DrawnLine> lines;
    forEachRing(parcel, [&](const EntitySpatial& ring) {
        for (size_t i = 1; i < ring.ordinates.size(); ++i) {
            const Ordinate& from = ring.ordinates[i - 1];
            const Ordinate& to = ring.ordinates[i];
            if (from.Symbol == PointSymbol::Liquidated || to.Symbol == PointSymbol::Liquidated)
                lines.push_back({from.at, to.at});
        }
    });
    return lines;
}

bool PointRegister::holds(TPointSimple point) const {
    for (qint64 x = metreOf(point.x - samePointLimit); x <= metreOf(point.x + samePointLimit); ++x) {
        for (qint64 y = metreOf(point.y - samePointLimit); y <= metreOf(point.y + samePointLimit); ++y) {
            for (auto [near, end] = aPoints.equal_range({x, y}); near != end; ++near) {
                if (std::abs(near->second.x - point.x) < samePointLimit &&
                    std::abs(near->second.y - point.y) < samePointLimit)
                    return true;
            }
        }
    }
    return false;
}

std::vector<DrawnPoint> PointRegister::take(const Parcel& parcel, std::optional<PointSymbol> symbol) {
    std::vector<DrawnPoint> taken;
    forEachRing(parcel, [&](const EntitySpatial& ring) {
        for (const Ordinate& point : ring.ordinates) {
            if ((symbol && point.Symbol != *symbol) || holds(point.at))
                continue;
            aPoints.insert({{metreOf(point.at.x), metreOf(point.at.y)}, point.at});
            taken.push_back({static_cast<int>(aPoints.size()), dropsPrefix_ ? point.bareNumber() : point.Number,
                             point.at, point.Symbol});
        }
    });
    return taken;
}

QString regionName(const Parcel& parcel) {
    const QString number = parcel.attr("CadastralNumber");
    return number.isEmpty() ? parcel.attr("Definition") : number;
}

QString parcelLabel(const Parcel& parcel, int position, const EditorSettings& settings) {
    const QString type = parcel.attr("ObjectType");
    if (EqualText(type, parcel_text::landParcel)) {
        for (const char* name : {"CadastralNumber", "Definition"}) {
            if (const QString label = ShortCadNumber(parcel.attr(name), settings); !label.isEmpty())
                return label;
        }
        return ":ЗУ" + QString::number(position);
    }
    if (EqualText(type, parcel_text::landParcelPart))
        return partLabel(parcel, "чзу", settings);
    if (EqualText(type, parcel_text::construction))
        return ShortCadNumber(parcel.attr("Definition"), settings);
    if (EqualText(type, parcel_text::constructionPart))
        return partLabel(parcel, "чокс", settings);
    return {};
}

QString regionWkt(const Parcel& parcel) {
    QStringList polygons;
    for (const Contour& contour : parcel.contours) {
        QStringList rings;
        for (const EntitySpatial& ring : contour.rings)
            rings << ringWkt(ring);
        polygons << "(" + rings.join(',') + ")";
    }
    return polygons.size() > 1 ? "MULTIPOLYGON (" + polygons.join(',') + ")" : "POLYGON " + polygons.value(0, "EMPTY");
}

PlanGeometry inPlane(const PlanGeometry& geometry) {
    const PlaneProjection project(geometry);
    PlanGeometry plane = geometry;
    plane.removeAttr("Geographic");
    for (Parcel& parcel : plane.parcels) {
        forEachRing(parcel, [&](EntitySpatial& ring) {
            for (Ordinate& point : ring.ordinates)
                point.at = project(point.at);
            for (Boundary& part : ring.bounds) {
                part.from = project(part.from);
                part.to = project(part.to);
            }
        });
    }
    return plane;
}

void writeParcels(const PlanGeometry& parcels, PointRegister& points, LayerWriter& writer, bool allPointsOld) {
    int position = 0;
    for (const Parcel& parcel : parcels.parcels) {
        addLines(writer, DrawingLayer::ParcelLines, boundaryLines(parcel));
        writer.addRegion(DrawingLayer::ParcelRegions, parcel, ++position);
        if (allPointsOld) {
            addPoints(writer, DrawingLayer::OldPoints, points.take(parcel, std::nullopt));
        } else {
            addPoints(writer, DrawingLayer::OldPoints, points.take(parcel, PointSymbol::Existing));
            addPoints(writer, DrawingLayer::NewPoints, points.take(parcel, PointSymbol::New));
        }
    }
}

void writeQuarters(const PlanGeometry& quarters, LayerWriter& writer) {
    int position = 0;
    for (const Parcel& quarter : quarters.parcels)
        writer.addRegion(DrawingLayer::Quarters, quarter, ++position);
}

std::vector<DrawnPoint> geodeticStations(const Document& form) {
    enum Column { Name = 0, Northing = 3, Easting = 4 };
    std::vector<DrawnPoint> stations;
    const Table* base = form.tableByXSDPath("/MP/InputData/GeodesicBases");
    for (int row = 0; base && row < base->rowCount(); ++row) {
        const auto x = TryStrToFloat(base->text(row, Easting));
        const auto y = TryStrToFloat(base->text(row, Northing));
        if (x && y)
            stations.push_back({int(stations.size()) + 1, base->text(row, Name), {*x, *y}, PointSymbol::Existing});
    }
    return stations;
}

Extent geodeticFrame(const PlanGeometry& parcels, const std::vector<DrawnPoint>& stations) {
    Extent frame = parcels.extent();
    for (const DrawnPoint& station : stations)
        frame.add(station.at);
    return frame;
}

void writeExistingParcels(const PlanGeometry& existing, LayerWriter& writer) {
    int position = 0;
    for (const Parcel& parcel : existing.parcels) {
        ++position;
        if (EqualText(parcel.attr("ObjectType"), parcel_text::landParcel))
            writer.addRegion(DrawingLayer::ExistingParcels, parcel, position);
    }
}

void writeLiquidated(const PlanGeometry& existing, PointRegister& points, LayerWriter& writer) {
    QSet<QString> aNm;
    const auto isRepeated = [&](const DrawnPoint& point) {
        const bool repeated = aNm.contains(point.number);
        aNm.insert(point.number);
        return repeated;
    };
    for (const Parcel& parcel : existing.parcels) {
        std::vector<DrawnPoint> liquidated = points.take(parcel, PointSymbol::Liquidated);
        std::erase_if(liquidated, isRepeated);
        addPoints(writer, DrawingLayer::LiquidatedPoints, liquidated);
        addLines(writer, DrawingLayer::LiquidatedLines, liquidatedLines(parcel));
    }
}

} // namespace kivo
