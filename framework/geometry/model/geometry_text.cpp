#include "framework/geometry/model/geometry_text.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"

#include <ranges>

namespace kivo {
namespace {

QStringList vertexTexts(const TgxGeometryCoords& coords, int decimals, bool revert) {
    QStringList texts;
    for (const auto& vertex : coords)
        texts << fixedDecimal(revert ? vertex.Y : vertex.X, decimals) + ' ' +
                     fixedDecimal(revert ? vertex.X : vertex.Y, decimals);
    return texts;
}

QString bracketed(const QStringList& items) {
    return '(' + items.join(',') + ')';
}

QString plainText(const TgxCustomGeometry& object, bool revert) {
    switch (object.GetGeometryType()) {
    case gtPoint:
        return "POINT " + GetWKTCoords(object, revert);
    case gtLine:
    case gtPolyLine:
        return "LINESTRING " + GetWKTCoords(object, revert);
    case gtPoligon:
        return "POLYGON (" + GetWKTCoords(object, revert) + ')';
    default:
        return {};
    }
}

/// A geometry whose objects are all of one type.
QString uniformText(const TgxGeometry& geometry, bool revert) {
    const TgxGeometryType type = geometry.GetGeometryType();
    if (type <= gtNone)
        return {};
    if (geometry.Collection.size() == 1 && type != gtPolyLine && type != gtMultiPoint)
        return plainText(*geometry.Collection.front(), revert);

    std::vector<QStringList> members;
    for (const auto& object : geometry.Collection) {
        if (members.empty() || type != gtPoligon || !object->IsInterior)
            members.emplace_back();
        members.back() << GetWKTCoords(*object, revert);
    }
    QStringList body;
    for (const QStringList& member : members)
        body << (type == gtPoligon ? bracketed(member) : member.first());
    return (type == gtPoligon ? "MULTIPOLYGON "
            : type >= gtLine  ? "MULTILINESTRING "
                              : "MULTIPOINT ") +
           bracketed(body);
}

QString nestedText(const TgxGeometry& geometry, bool revert) {
    if (geometry.GetGeometryType() != gtCollection)
        return uniformText(geometry, revert);
    QStringList members;
    for (const auto& object : geometry.Collection | std::views::reverse) {
        const TgxGeometry* nested = nestedGeometry(*object);
        if (const QString text = nested ? nestedText(*nested, revert) : plainText(*object, revert); !text.isEmpty())
            members << (nested ? text : ' ' + text);
    }
    return "GEOMETRYCOLLECTION " + bracketed(members);
}

QString position(const TgxCustomGeometry& point) {
    if (point.Coords.empty())
        throw EgxException("У точечного объекта нет координат.");
    return Format("[%s,%s]", FloatToStr(point.Coords.front().Y), FloatToStr(point.Coords.front().X));
}

} // namespace

QString GetWKTCoords(const TgxCustomGeometry& object, bool revert) {
    return bracketed(vertexTexts(object.Coords, 16, revert));
}

QString GetWKTName(const TgxCustomGeometry& object) {
    constexpr const char* names[] = {"", "", "POINT", "MULTIPOINT", "LINE", "POLYLINE", "POLIGON", "COLLECTION"};
    return names[object.GetGeometryType()];
}

QString GetWKT(const TgxGeometry& geometry, bool revert) {
    if (geometry.Collection.size() != 1)
        return nestedText(geometry, revert);
    const TgxCustomGeometry& only = *geometry.Collection.front();
    return nestedGeometry(only) ? nestedText(*nestedGeometry(only), revert) : plainText(only, revert);
}

QString GetGMLCoords(const TgxGeometry& geometry) {
    return vertexTexts(geometry.Coords, 10, false).join(' ');
}

QString gxGeometryToGeoJSON(const TgxGeometry& geometry) {
    // Written by hand: QJsonObject would sort the members.
    QString shape;
    if (geometry.GetGeometryType() == gtPoint) {
        shape = R"("type":"Point","coordinates":)" + position(*geometry.Collection.front());
    } else if (geometry.GetGeometryType() == gtMultiPoint) {
        QStringList positions;
        for (const auto& point : geometry.Collection)
            positions << position(*point);
        shape = R"("type":"MultiPoint","coordinates":[)" + positions.join(',') + ']';
    }
    return R"({"type":"FeatureCollection","totalFeatures":1,"features":[{"type":"Feature","id":"1","geometry":{)" +
           shape + "}}]}";
}

} // namespace kivo
