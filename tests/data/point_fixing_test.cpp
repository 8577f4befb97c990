// The fixing of each point that the user types in the graphics reaches the XML of a boundary plan and a map-plan.

#include "tests/data/filing.h"

namespace kivo::test {
namespace {

/// Gives every third point no fixing and the others one of their own; returns the number of points.
int typeFixings(Filing& filing) {
    PlanGeometry* graphics = filing.document().geometryByName("NewParcel");
    if (!graphics)
        return 0;
    int typed = 0;
    for (Parcel& parcel : graphics->parcels)
        for (Contour& contour : parcel.contours)
            for (EntitySpatial& ring : contour.rings)
                for (Ordinate& point : ring.ordinates)
                    point.other.setAttr("Zakrep", ++typed % 3 ? QString("Металлический штырь %1").arg(typed)
                                                              : QString(parcel_text::noMarking));
    return typed;
}

TEST(Kinds, EveryPointOfABoundaryPlanCarriesItsFixing) {
    for (const char* kind : {"MPFormParcels_v06", "MPFormParcels_v08", "MPSpecifyParcels_v06", "MPSpecifyParcels_v08",
                             "MPSubParcels_v06", "MPSubParcels_v08"}) {
        SCOPED_TRACE(kind);
        Filing filing(kind);
        ASSERT_GT(typeFixings(filing), 0);

        const ExportResult result = filing.write();
        ASSERT_EQ(result.errors.join('\n'), "");
        EXPECT_EQ(filing.complaints(result), "");
        const QString points = "//*[local-name()='Ordinate' or local-name()='NewOrdinate']";
        EXPECT_NE(xpath(result.document, "count(" + points + ")"), "0");
        EXPECT_EQ(xpath(result.document, "count(" + points + "[not(@GeopointZacrep)])"), "0");
        EXPECT_EQ(xpath(result.document, "count(//@GeopointZacrep[starts-with(., 'Металлический штырь ')])"),
                  xpath(result.document, "count(//@GeopointZacrep[. != '" + QString(parcel_text::noMarking) + "'])"));
        EXPECT_NE(xpath(result.document, "count(//@GeopointZacrep[. = '" + QString(parcel_text::noMarking) + "'])"),
                  "0");
    }
}

// A map-plan files a point without a fixing by the code that it always gave every point.
TEST(Kinds, EveryPointOfAMapPlanCarriesItsFixingOrTheCodeOfNone) {
    for (const char* kind : {"MapPlanZone", "MapPlanBoundary"}) {
        SCOPED_TRACE(kind);
        Filing filing(kind);
        const int points = typeFixings(filing);
        ASSERT_GT(points, 0);

        const ExportResult result = filing.write();
        ASSERT_EQ(result.errors.join('\n'), "");
        EXPECT_EQ(filing.complaints(result), "");
        const QString fixings = "//*[local-name()='Ordinate']/@GeopointZacrep";
        const QString typed = xpath(result.document, "count(" + fixings + "[starts-with(., 'Металлический штырь ')])");
        const QString none = xpath(result.document, "count(" + fixings + "[. = '626003000000'])");
        EXPECT_NE(typed, "0");
        EXPECT_NE(none, "0");
        EXPECT_EQ(typed.toInt() + none.toInt(), xpath(result.document, "count(" + fixings + ")").toInt());
    }
}

} // namespace
} // namespace kivo::test
