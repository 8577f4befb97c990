// The access to each contour of a new parcel, kept in the graphics, reaches a boundary plan's XML.

#include "plan/document/lookup.h"
#include "tests/data/filing.h"

namespace kivo::test {
namespace {

TEST(Kinds, EachNewContourOfABoundaryPlanCarriesItsAccess) {
    for (const char* kind : {"MPFormParcels_v06", "MPFormParcels_v08"}) {
        SCOPED_TRACE(kind);
        Filing filing(kind);
        ASSERT_TRUE(ContourAccessColumns(filing.document().description().Xde));
        PlanGeometry* graphics = filing.document().geometryByName("NewParcel");
        ASSERT_TRUE(graphics && !graphics->parcels.empty());
        Parcel& parcel = graphics->parcels.front();
        parcel.contours = makeParcel({{"0 0, 0 40, 30 40, 30 0"}, {"100 0, 100 40, 130 40, 130 0"}}).contours;
        numberNewPoints(parcel);
        parcel.contours[0].setAttr("Access", "50:99:0010203:17###;");
        parcel.contours[1].setAttr("Access", "#:ЗУ2##;");

        const ExportResult result = filing.write();
        ASSERT_EQ(result.errors.join('\n'), "");
        EXPECT_EQ(filing.complaints(result), "");
        const QString access = "//*[local-name()='NewContour'][%1]/*[local-name()='ProvidingPassCadastralNumbers']/";
        EXPECT_EQ(xpath(result.document, "string(" + access.arg(1) + "*[local-name()='CadastralNumber'])"),
                  "50:99:0010203:17");
        EXPECT_EQ(xpath(result.document, "string(" + access.arg(2) + "*[local-name()='Definition'])"), ":ЗУ2");
    }
}

} // namespace
} // namespace kivo::test
