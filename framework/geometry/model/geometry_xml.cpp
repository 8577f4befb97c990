#include "framework/geometry/model/geometry_xml.h"

#include "framework/core/variant.h"
#include "framework/geometry/coordsys/catalogue_entry.h"

namespace kivo {
namespace {

const QStringList typeNames{"gtUnknown", "gtNone",     "gtPoint",   "gtMultiPoint",
                            "gtLine",    "gtPolyLine", "gtPoligon", "gtCollection"};

/// As the framework writes a property: nothing for a null value or one whose text is "0".
void put(XmlNode node, const char* name, const Variant& value) {
    if (const QString text = V2S(value); !value.isNull() && !text.isEmpty() && text != "0")
        node.setAttr(name, text);
}

double number(XmlNode node, const char* name) {
    return node.hasAttr(name) ? V2D(node.attr(name)) : 0;
}

void writeObject(const TgxCustomGeometry& object, XmlNode node) {
    put(node, "GeometryType", typeNames.value(object.GetGeometryType()));
    if (object.IsInterior) // not a published value, but a hole must stay one
        put(node, "IsInterior", true);
    const XmlNode coords = node.addChild("Coords");
    for (const TgxGeometryCoord& vertex : object.Coords) {
        const XmlNode item = coords.addChild("TgxGeometryCoord");
        put(item, "X", vertex.X);
        put(item, "Y", vertex.Y);
        put(item, "Z", vertex.Z);
        put(item, "Num", vertex.Num);
        put(item, "IsEndPoint", vertex.IsEndPoint);
    }
    const TgxGeometry* geometry = nestedGeometry(object);
    if (!geometry)
        return;
    const XmlNode collection = node.addChild("Collection");
    for (const auto& member : geometry->Collection)
        writeObject(*member, collection.addChild(nestedGeometry(*member) ? "TgxGeometry" : "TgxCustomGeometry"));
    put(node, "CoordSystemString", geometry->CoordSystemString);
    put(node, "CoordSystemID", geometry->CoordSystemID);
    if (const TgxCoordSystem* system = geometry->CoordSystem) {
        const XmlNode stored = node.addChild("CoordSystem");
        put(stored, "ID", system->ID);
        put(stored, "EPSGID", system->EPSGID);
        put(stored, "Mapinfo", system->Mapinfo());
        put(stored, "WKT", system->GetWKT());
        put(stored, "Caption", system->Caption);
    }
}

void readObject(XmlNode node, TgxCustomGeometry& object) {
    object.IsInterior = node.hasAttr("IsInterior") && V2B(node.attr("IsInterior"));
    for (const XmlNode& item : node.child("Coords").children()) {
        object.Coords.push_back({number(item, "X"), number(item, "Y"), number(item, "Z"), item.attr("Num"),
                                 item.hasAttr("IsEndPoint") && V2B(item.attr("IsEndPoint"))});
    }
    object.InternalUpdateBounds();
    TgxGeometry* geometry = nestedGeometry(object);
    if (!geometry)
        return;
    for (const XmlNode& member : node.child("Collection").children()) {
        if (member.is("TgxGeometry"))
            readObject(member, geometry->AddGeometryObject<TgxGeometry>());
        else
            readObject(member, geometry->AddGeometryObject());
    }
    geometry->CoordSystemString = node.attr("CoordSystemString");
    geometry->CoordSystemID = node.attr("CoordSystemID");
    geometry->ActiveGeometry = nullptr;
    geometry->UpdateBounds();
}

} // namespace

void WriteGeometryXML(const TgxGeometry& geometry, XmlNode node) {
    writeObject(geometry, node);
}

TgxGeometry ReadGeometryXML(XmlNode node) {
    TgxGeometry geometry;
    readObject(node, geometry);
    return geometry;
}

void WriteGeometryFileXML(const TgxGeometry& geometry, const QString& path) {
    const XmlDocument document("TgxGeometry");
    WriteGeometryXML(geometry, document.root());
    document.save(path);
}

TgxGeometry ReadGeometryFileXML(const QString& path) {
    return ReadGeometryXML(XmlDocument::load(path).root());
}

} // namespace kivo
