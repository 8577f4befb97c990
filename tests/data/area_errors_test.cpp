// A boundary plan files the area inaccuracies that its user typed, and its check reports those that disagree.

#include "framework/core/numbers.h"
#include "plan/document/autofill/recalc.h"
#include "plan/parcels/tolerance.h"
#include "tests/data/filing.h"

namespace kivo::test {
namespace {

TEST(Kinds, ABoundaryPlanFilesTheTypedInaccuracyAndNamesItsContoursOneWay) {
    for (const char* kind : {"MPFormParcels_v06", "MPFormParcels_v08"}) {
        SCOPED_TRACE(kind);
        Filing filing(kind);
        PlanGeometry* graphics = filing.document().geometryByName("NewParcel");
        ASSERT_TRUE(graphics && !graphics->parcels.empty());
        Parcel& parcel = graphics->parcels.front();
        const QString designation = parcel.attr("Definition");
        parcel.contours = makeParcel({{"0 0, 0 40, 30 40, 30 0"}, {"100 0, 100 40, 130 40, 130 0"}}).contours;
        numberNewPoints(parcel, "2.50");
        // The second contour is typed in full, the first by its number only, and neither has its error yet.
        parcel.contours[0].setAttr("NumberRecord", "1");
        parcel.contours[1].setAttr("NumberRecord", designation + "(2)");
        parcel.contours[0].setAttr("Inaccuracy", "0");
        parcel.contours[1].setAttr("Inaccuracy", "0");
        const AreaTolerance error = CalcAreaTolerance(parcel.number("Area"), {.K0 = 3.5, .Mt = 2.5}, true);
        parcel.setAttr("Formula", error.formula);
        parcel.setAttr("Inaccuracy", "344");

        const QString faults = filing.check().join('\n');
        EXPECT_THAT(faults, HasText("погрешность площади 344 не совпадает с формулой «" + error.formula + "»"));
        // The schema lets a contour go without its error: it is advised, not demanded.
        EXPECT_THAT(faults, testing::Not(HasText("не указана погрешность площади")));
        const QString notes = filing.notes().join('\n');
        EXPECT_THAT(notes, HasText("у контура 1 не указана погрешность площади"));
        EXPECT_THAT(notes, HasText("у контура " + designation + "(2) не указана погрешность площади"));

        parcel.setAttr("Inaccuracy", plainDecimal(error.value));
        // Each contour is filed with the parcel's formula for its own area.
        const QString contourError =
            plainDecimal(CalcAreaTolerance(parcel.contours[1].number("Area"), {.K0 = 3.5, .Mt = 2.5}, false).value);
        parcel.contours[0].setAttr("Inaccuracy", "21");
        parcel.contours[1].setAttr("Inaccuracy", contourError);
        EXPECT_THAT(filing.notes().join('\n'), HasText("у контура 1 погрешность площади 21, а формула участка «" +
                                                       error.formula + "» даёт для его площади " + contourError));
        parcel.contours[0].setAttr("Inaccuracy", contourError);
        // The tables from which the formula (and the 08 format's error) are filed still hold the example's.
        EXPECT_THAT(filing.check().join('\n'),
                    HasText("а у участка " + designation + " в графике — «" + error.formula + "»"));
        if (QString(kind).endsWith("v08")) {
            EXPECT_THAT(filing.check().join('\n'),
                        HasText("а у участка " + designation + " в графике — «" + plainDecimal(error.value) + "»"));
        }
        // Refilled, they take the graphics' errors, and the settings' formula of Mt, which must give the points' 2.5.
        recalculate(filing.document(), {.geo = false, .survey = true}, filing.ui);
        EXPECT_EQ(filing.check().join('\n'), "");
        EXPECT_THAT(filing.notes().join('\n'), HasText("даёт Mt = 0.1 м, а наибольшая средняя квадратическая "
                                                       "погрешность положения точек участка " +
                                                       designation + " — 2.5 м"));
        filing.document().settings.fPogrVal = "Mt=√(m0²+m1²)=√(1.5²+2²)=2.50 м";
        recalculate(filing.document(), {.geo = false, .survey = true}, filing.ui);
        EXPECT_EQ(filing.check().join('\n'), "");
        EXPECT_EQ(filing.notes().join('\n'), "");
        const ExportResult result = filing.write();
        ASSERT_EQ(result.errors.join('\n'), "");
        EXPECT_EQ(filing.complaints(result), "");
        const QString contours = "//*[local-name()='NewContour']";
        EXPECT_EQ(xpath(result.document, "string(" + contours + "[1]/@Definition)"), designation + "(1)");
        EXPECT_EQ(xpath(result.document, "string(" + contours + "[2]/@Definition)"), designation + "(2)");
        EXPECT_EQ(
            xpath(result.document, "string(" + contours + "[2]/*[local-name()='Area']/*[local-name()='Inaccuracy'])"),
            contourError);
        const QString formed = "//*[local-name()='NewParcel'][@Definition='" + designation + "']";
        EXPECT_EQ(xpath(result.document, "string(" + formed + "/*[local-name()='Area']/*[local-name()='Inaccuracy'])"),
                  plainDecimal(error.value));
        EXPECT_EQ(xpath(result.document, "string(//*[local-name()='TochnAreaParcel'][*[local-name()="
                                         "'CadastralNumberDefinition']='" +
                                             designation + "']/*[local-name()='Formula'])"),
                  error.formula);
    }
}

TEST(Kinds, ABoundaryPlanWhoseContoursCarryNoInaccuracyIsTakenAndTheRecalculationFillsTheirs) {
    Filing filing("MPFormParcels_v06");
    Parcel& parcel = filing.document().geometryByName(newParcelsControl)->parcels.front();
    const QString Mt = parcel.contours[0].rings[0].ordinates[0].other.attr("Tolerance");
    parcel.contours = makeParcel({{"0 0, 0 40, 30 40, 30 0"}, {"100 0, 100 40, 130 40, 130 0"}}).contours;
    numberNewPoints(parcel, Mt);
    EXPECT_EQ(filing.check().join('\n'), "");
    EXPECT_THAT(filing.notes().join('\n'), HasText("у контура 2 не указана погрешность площади"));
    const ExportResult bare = filing.write();
    ASSERT_EQ(bare.errors.join('\n'), "");
    EXPECT_EQ(filing.complaints(bare), "");
    const QString contourError = "string(//*[local-name()='NewContour'][2]/*[local-name()='Area']/*[local-name()="
                                 "'Inaccuracy'])";
    EXPECT_EQ(xpath(bare.document, contourError), "");

    // What the recalculation computes for the contours' tables, the contours take too.
    recalculate(filing.document(), {.geo = false, .survey = true}, filing.ui);
    const Parcel& recalculated = filing.document().geometryByName(newParcelsControl)->parcels.front();
    const QString expected = plainDecimal(
        parcelAreaError(recalculated, recalculated.contours[1].number("Area"), areaErrorRule(filing.document()), false)
            .value);
    EXPECT_EQ(recalculated.contours[1].attr("Inaccuracy"), expected);
    EXPECT_EQ(filing.check().join('\n') + filing.notes().join('\n'), "");
    const ExportResult filled = filing.write();
    EXPECT_EQ(filing.complaints(filled), "");
    EXPECT_EQ(xpath(filled.document, contourError), expected);
}

TEST(Kinds, AMapPlanAsksNoInaccuracyOfContoursThatItsFormatHasNoPlaceFor) {
    for (const char* kind : {"MapPlanBoundary", "MapPlanZone"}) {
        SCOPED_TRACE(kind);
        Filing filing(kind);
        PlanGeometry* graphics = filing.document().geometryByName("NewParcel");
        ASSERT_TRUE(graphics && !graphics->parcels.empty());
        Parcel& parcel = graphics->parcels.front();
        ASSERT_TRUE(parcel.hasAttr("Inaccuracy"));
        const QString Mt = parcel.contours[0].rings[0].ordinates[0].other.attr("Tolerance");
        parcel.contours =
            makeParcel({{"0 0, 0 40, 30 40, 30 0"}, {"100 0, 100 40, 130 40, 130 0"}, {"200 0, 200 40, 230 40, 230 0"}})
                .contours;
        numberNewPoints(parcel, Mt);
        EXPECT_EQ(filing.check().join('\n'), "");
        const ExportResult result = filing.write();
        EXPECT_EQ(filing.complaints(result), "");
    }
}

TEST(Kinds, ARecalculationWithoutAFormulaOfMtKeepsThePlanValidAndThePointsTheirStatus) {
    for (const char* kind : {"MPFormParcels_v06", "MPFormParcels_v08"}) {
        SCOPED_TRACE(kind);
        Filing filing(kind);
        Document& document = filing.document();
        document.settings.fPogrVal = "";
        PlanGeometry& graphics = *document.geometryByName(newParcelsControl);
        // As a real plan has them: points of the registry, typed by their numbers, among new ones.
        std::map<std::pair<double, double>, QString> typed;
        for (Parcel& parcel : graphics.parcels)
            forEachRing(parcel, [&](EntitySpatial& ring) {
                for (Ordinate& point : ring.ordinates)
                    if (point.isNew() && int(std::floor(point.at.x)) % 2 == 0) {
                        QString& number = typed[{point.at.x, point.at.y}];
                        if (number.isEmpty())
                            number = QString::number(500 + typed.size());
                        point.Number = number;
                        point.Symbol = PointSymbol::Existing;
                    }
            });
        const auto statuses = [&] {
            QStringList each;
            for (const Parcel& parcel : graphics.parcels)
                forEachRing(parcel, [&](const EntitySpatial& ring) {
                    for (const Ordinate& point : ring.ordinates)
                        each << (point.isNew() ? "н" : "") + QString::number(int(point.Symbol));
                });
            return each;
        };
        ASSERT_GT(typed.size(), 1u);
        const QStringList before = statuses();
        const QString survey = "/MP/Survey/TochnGeopointsParcels";
        const std::vector<Row> rows = document.ControlByXSDPath(survey)->table()->rows();

        const QString changes = recalculate(document, {.survey = true}, filing.ui).join('\n');
        EXPECT_EQ(statuses(), before);
        EXPECT_EQ(document.ControlByXSDPath(survey)->table()->rows(), rows);
        EXPECT_THAT(changes, HasText("оставлена как была: в настройках не задана формула"));
        const ExportResult result = filing.write();
        EXPECT_EQ(filing.complaints(result), "") << changes;
    }
}

} // namespace
} // namespace kivo::test
