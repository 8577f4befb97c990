#include "framework/conversion/processes/plan_territory.h"

#include "framework/conversion/processes/extract_values.h"
#include "framework/conversion/processes/rings.h"

#include "framework/conversion/core/manager.h"
#include "framework/core/dates.h"
#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/xml_skim.h"
#include "framework/geometry/coordsys/catalogue_entry.h"
#include "framework/xml/xml_paths.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace kivo::conversion {

using territory::anyOf;
using territory::eitherNumber;
using territory::localNameIs;
using territory::numberOf;

// ---- object extracts

bool TgxRosReestrKadNew::FullAnalizeSeqReadAllNode(XmlNode node, const QString&) {
    return anyOf(node.name(), {"entity_spatial", "date_formation", "registration_number", "object", "right_records",
                               "restrict_records", "ExtractObjectRight"});
}

bool TgxRosReestrKadNew::FullAnalizeNode(XmlNode node, const QString&) {
    TgxXMLInfo& info = GetXmlInfo();
    const QString name = node.localName();
    if (CText(name, QString("right_records")) || CText(name, QString("restrict_records"))) {
        const bool rights = CText(name, QString("right_records"));
        info.KeyValues.set(rights ? "RIGHT_COUNT" : "RESTRICT_COUNT", QString::number(node.childCount()));
        info.KeyValuesNames.set(rights ? "RIGHT_COUNT" : "RESTRICT_COUNT",
                                rights ? "Количество прав" : "Количество ограничений");
        return false;
    }
    if (CText(name, QString("date_formation"))) {
        const QDate date = readYearFirstDate(node.text());
        info.HasDateDocument = date.isValid();
        info.DateDocument = date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
        return true;
    }
    if (CText(name, QString("registration_number"))) {
        info.Number = node.text();
        return true;
    }
    if (CText(name, QString("object"))) {
        KadNum = GetValueByXpath(node, "common_data/cad_number");
        info.KeyString = KadNum;
        return true;
    }
    if (CText(name, QString("entity_spatial")))
        return readSpatialInfo(node);
    return false;
}

bool TgxRosReestrKadNew::readSpatialInfo(XmlNode node) {
    TgxXMLInfo& info = GetXmlInfo();
    QString code = GetValueByXpath(node, "sk_code/code"), systemName = GetValueByXpath(node, "sk_code/value");
    if (code.isEmpty())
        code = GetValueByXpath(node, "sk_id");
    if (systemName.isEmpty())
        systemName = code;
    info.CoordSysDocName = systemName;
    TgxGeometryBounds extent;
    bool changed = false;
    for (XmlNode element = node.child("spatials_elements").firstChild(); element; element = element.nextSibling())
        for (XmlNode ordinates = element.firstChild(); ordinates; ordinates = ordinates.nextSibling())
            for (XmlNode ordinate = ordinates.firstChild(); ordinate; ordinate = ordinate.nextSibling()) {
                const auto x = eitherNumber(ordinate, "x", "_x"), y = eitherNumber(ordinate, "y", "_y");
                if (x && y)
                    changed |= extent.widen(*x, *y);
            }
    const TgxCoordSystem* found = Manager() ? Manager()->UpdateXmlInfoCoordSystem(KadNum, extent, info) : nullptr;
    if (found) {
        info.MainGeometry.CoordSystem = found;
        info.CoordSystemsInfo.SetCoordSystemInfo(code, found, extent);
    } else if (!systemName.isEmpty()) {
        info.CoordSystemsInfo.SetCoordSystemInfo(code, nullptr, extent);
    }
    return changed;
}

void TgxRosReestrKadNew::FillSpatialElementNew(TgxXMLProcessController* session, int tag, const QString& key,
                                               XmlNode element, TgxCustomGeometry& ring,
                                               TgxXMLProcessSessionItem* objectRow) {
    static const QString keyName = "key", numberName = "num", xName = "X", yName = "Y", fixingName = "Zacrep",
                         deltaName = "Delta";
    const bool pointRows = session && objectRow && GetDestination() && GetDestination()->Config().ProcessCoord;
    for (XmlNode child = element.firstChild(); child; child = child.nextSibling()) {
        SetStatusMessage({});
        if (!localNameIs(child, "ordinates"))
            continue;
        bool firstPoint = true;
        const TgxCoordSystem* system = nullptr;
        QString source; // the path of the points, the same for those of one name under one parent
        QByteArray sourceName;
        size_t points = 0;
        for (XmlNode ordinate = child.firstChild(); ordinate; ordinate = ordinate.nextSibling())
            ++points;
        ring.Coords.reserve(ring.Coords.size() + points); // a ring's points grow it once, and to its size
        for (XmlNode ordinate = child.firstChild(); ordinate; ordinate = ordinate.nextSibling()) {
            QString pointNumber = gxOXMLGetSubNodeValue(ordinate, "num_geopoint");
            if (pointNumber.isEmpty())
                pointNumber = gxOXMLGetSubNodeValue(ordinate, "ord_nmb");
            const auto x = eitherNumber(ordinate, "x", "_x"), y = eitherNumber(ordinate, "y", "_y");
            if (!x || !y)
                continue;
            ring.AddCoord(*x, *y, pointNumber);
            if (!pointRows)
                continue;
            // A point belongs to its object, whatever row was opened last.
            TgxXMLProcessSessionItem& point = session->OpenSessionItem(tag + pointPartOffset, true, objectRow);
            TgxCustomGeometry& vertex = point.Geometry.AddGeometryObject();
            vertex.AddCoord(*x, *y, pointNumber);
            vertex.SetGeometryType(gtPoint);
            point.Geometry.UpdateBounds();
            if (source.isEmpty() || sourceName != ordinate.raw().name()) {
                source = ordinate.path();
                sourceName = ordinate.raw().name();
            }
            // A fresh row: each of its values is added, none replaced.
            point.AddValue(source, keyName, key, TgxXMLValueDataType::dtString);
            point.AddValue(source, numberName, pointNumber, TgxXMLValueDataType::dtString);
            point.AddValue(source, xName, *x, TgxXMLValueDataType::dtFloat);
            point.AddValue(source, yName, *y, TgxXMLValueDataType::dtFloat);
            point.AddValue(source, fixingName, gxOXMLGetSubNodeValue(ordinate, "geopoint_zacrep"),
                           TgxXMLValueDataType::dtString);
            if (const auto delta = numberOf(ordinate.child("delta_geopoint")))
                point.AddValue(source, deltaName, *delta, TgxXMLValueDataType::dtFloat);
            if (firstPoint && Manager())
                system = Manager()->UpdateXmlInfoCoordSystem(key, point.Geometry.Bounds, GetXmlInfo());
            firstPoint = false;
            point.Geometry.CoordSystem = system;
        }
    }
    ring.SetGeometryType(ring.CalcGeometryType());
}

void TgxRosReestrKadNew::FillSpatialDataNew(TgxXMLProcessController* session, int tag, const QString& key, XmlNode node,
                                            TgxGeometry& geometry, TgxXMLProcessSessionItem* objectRow) {
    XmlNode elements = node.find("entity_spatial/spatials_elements");
    if (!elements) {
        const XmlPathNode found = gxOXMLGetNodeByXPath(node, "entity_spatial/spatials_elements", false);
        elements = found && !found.isAttribute() ? found.element : XmlNode();
    }
    if (!elements)
        return;
    const size_t first = geometry.Collection.size();
    for (XmlNode element = elements.firstChild(); element; element = element.nextSibling()) {
        if (!localNameIs(element, "spatial_element"))
            continue;
        SetStatusMessage({});
        FillSpatialElementNew(session, tag, key, element, geometry.AddGeometryObject(), objectRow);
    }
    arrangeRings(geometry, first);
    geometry.UpdateBounds();
    TgxXMLInfo& info = GetXmlInfo();
    if (const TgxCoordSystem* system =
            Manager() ? Manager()->UpdateXmlInfoCoordSystem(key, geometry.Bounds, info) : nullptr) {
        geometry.CoordSystem = system;
        geometry.CoordSystemID = system->ID;
    }
    if (!geometry.CoordSystem) {
        static const QString systemPath = "entity_spatial/sk_id"; // a relative path, walked as the XPath look-up would
        info.CoordSystemsInfo.SetHasUnknownCRS(key, GetValueByXpath(node, systemPath), geometry.Bounds);
    }
}

int TgxRosReestrKadNew::FillSpatialDataNewContours(TgxXMLProcessController* session, int tag, const QString& key,
                                                   XmlNode node, TgxGeometry& geometry,
                                                   TgxXMLProcessSessionItem* objectRow) {
    int count = 0;
    for (XmlNode contour = node.firstChild(); contour; contour = contour.nextSibling(), ++count)
        FillSpatialDataNew(session, tag, key, contour, geometry, objectRow);
    return count;
}

void TgxRosReestrKadNew::ProcessConturParcelNew(TgxXMLProcessController& session, TgxXMLProcessSessionItem& parcel,
                                                XmlNode contours, const QString& parentNumber, const QString& xpath) {
    for (XmlNode contour = contours.firstChild(); contour; contour = contour.nextSibling()) {
        TgxXMLProcessSessionItem& row =
            session.OpenSessionItem(static_cast<int>(TgxXMLPart::rrpParselContur), true, &parcel);
        const QString contourNumber = contour.child("number_pp").text();
        QString name = contour.child("cad_number").text();
        if (name.isEmpty())
            name = parentNumber + " (" + contourNumber + ")";
        row.KeyString = name;
        row.AddValue({}, 2, contourNumber.isEmpty() ? Variant::null() : Variant(V2I(Variant(contourNumber))),
                     TgxXMLValueDataType::dtInteger);
        row.AddValue({}, 0, "Контур", TgxXMLValueDataType::dtString);
        row.AddValue({}, 1, name, TgxXMLValueDataType::dtString);
        SetChildKeyValue(session, parcel, row, xpath, (xpath.endsWith('/') ? xpath : xpath + '/') + contour.localName(),
                         contour);
        FillSpatialDataNew(&session, static_cast<int>(TgxXMLPart::rrpParselContur), parentNumber, contour, row.Geometry,
                           &row);
    }
}

} // namespace kivo::conversion
