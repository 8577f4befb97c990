#include "plan/document/autofill/recalc.h"
#include "tests/data/filing.h"

#include <geos_c.h>

namespace kivo::test {
namespace {

/// A ring of the XML as "easting northing, ...".
QString ringOf(XmlNode spatialElement) {
    QStringList points;
    for (XmlNode point : spatialElement.select(".//*[@X]"))
        points << point.attr("Y") + ' ' + point.attr("X");
    return points.join(", ");
}

/// Negative for a polygon that is not valid.
double areaInGeos(const QStringList& rings) {
    GEOSContextHandle_t geos = GEOS_init_r();
    GEOSGeometry* polygon = GEOSGeomFromWKT_r(geos, qPrintable("POLYGON((" + rings.join("), (") + "))"));
    double area = -1;
    if (polygon && GEOSisValid_r(geos, polygon) == 1)
        GEOSArea_r(geos, polygon, &area);
    GEOSGeom_destroy_r(geos, polygon);
    GEOS_finish_r(geos);
    return area;
}

} // namespace

TEST(Outline, OfTwoContoursWithAHoleIsThatOfTheGis) {
    const std::vector<QStringList> contours = {
        {"1330400.07 475200.29, 1330401.15 475260.57, 1330470.58 475258.10, 1330466.33 475198.01",
         "1330420.10 475220.20, 1330440.35 475221.14, 1330432.82 475240.99"},
        {"1330500.00 475200.00, 1330502.41 475231.13, 1330530.56 475226.70"}};

    for (const auto& [schema, statesContourAreas] :
         {std::pair{"MPFormParcels_v08", true}, {"MPFormParcels_v06", true}, {"SchemeDisp", false}}) {
        SCOPED_TRACE(schema);
        Filing filing(schema);
        Parcel& parcel = filing.document().geometryByName(newParcelsControl)->parcels.front();
        parcel = makeParcel(contours);
        parcel.setAttr("ObjectType", parcel_text::landParcel);
        parcel.setAttr("Definition", ":ЗУ1");
        RecalcArea(filing.document(), 0.1);
        recalculate(filing.document(), {.survey = true}, filing.ui);
        EXPECT_EQ(filing.check().join('\n'), "");
        const ExportResult result = filing.write();
        EXPECT_EQ(filing.complaints(result), "");

        const auto xml = XmlDocument::load(result.document);
        const XmlNode written = xml.root().descendant("NewParcel");
        ASSERT_EQ(written.child("Contours").childCount(), 2);
        double total = 0;
        for (int index = 0; index < 2; ++index) {
            const XmlNode contour = written.child("Contours").childAt(index);
            QStringList rings, expected;
            for (XmlNode ring : contour.select(".//SpatialElement | .//Spatial_Element"))
                rings << ringOf(ring);
            for (const QString& ring : contours[index])
                expected << ring + ", " + ring.section(", ", 0, 0);
            EXPECT_EQ(rings.join(" | "), expected.join(" | "));
            const double area = areaInGeos(rings);
            if (statesContourAreas) {
                EXPECT_NEAR(contour.find("Area/Area").text().toDouble(), area, 0.0051);
            }
            total += area;
        }
        EXPECT_EQ(written.find("Area/Area").text(), QString::number(qRound(total)));
    }
}

} // namespace kivo::test
