// The fixing of each point that the user types in the graphics reaches a boundary plan's XML.

#include "tests/data/filing.h"

namespace kivo::test {
namespace {

TEST(Kinds, EveryPointOfABoundaryPlanCarriesItsFixing) {
    for (const char* kind : {"MPFormParcels_v06", "MPFormParcels_v08", "MPSpecifyParcels_v06", "MPSpecifyParcels_v08",
                             "MPSubParcels_v06", "MPSubParcels_v08"}) {
        SCOPED_TRACE(kind);
        Filing filing(kind);
        PlanGeometry* graphics = filing.document().geometryByName("NewParcel");
        ASSERT_TRUE(graphics);
        int typed = 0;
        for (Parcel& parcel : graphics->parcels)
            for (Contour& contour : parcel.contours)
                for (EntitySpatial& ring : contour.rings)
                    for (Ordinate& point : ring.ordinates)
                        point.other.setAttr("Zakrep", ++typed % 3 ? QString("Металлический штырь %1").arg(typed)
                                                                  : QString(parcel_text::noMarking));
        ASSERT_GT(typed, 0);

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

} // namespace
} // namespace kivo::test
