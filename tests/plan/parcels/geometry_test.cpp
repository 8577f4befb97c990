#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/parcels/coord_table.h"
#include "plan/parcels/take.h"
#include "plan/parcels/tolerance.h"
#include "tests/support/parcels.h"
#include "tests/support/test.h"

#include <geos_c.h>

namespace kivo::test {
namespace {

using Kind = HostShape::Kind;

PlanGeometry parse(const char* xml) {
    return PlanGeometry::read(XmlDocument::parse(xml).root());
}

TEST(PlanGeometry, SurvivesWritingWithUnknownAttributes) {
    const PlanGeometry geometry = parse(R"(<PlanGeometry Own="1"><parcel Lot="7"><Contour><EntitySpatial Note="x">
        <Ordinates><Ordinate Number="4" X1="10.5" Y1="-2" H="153.2"/><Ordinate Number="н1" X1="11.125" Y1="3"/></Ordinates>
        <Bounds><Boundary Definition="по забору"/></Bounds></EntitySpatial></Contour></parcel></PlanGeometry>)");
    const EntitySpatial& line = geometry.parcels.at(0).contours.at(0).rings.at(0);
    EXPECT_EQ(line.ordinates[0].attr("x2"), "10.50");
    EXPECT_EQ(line.ordinates[0].Symbol, PointSymbol::Existing);
    EXPECT_EQ(line.ordinates[0].attr("H"), "153.2");
    EXPECT_EQ(line.bounds.at(0).attr("ToPoint") + " " + line.bounds[0].attr("ToX"), "н1 11.125");
    EXPECT_FALSE(geometry.parcels[0].hasAttr("Definition"));
    EXPECT_TRUE(geometry.TestBounds());
    EXPECT_TRUE(PlanGeometry::read(geometry.toDocument().root()) == geometry);

    EXPECT_THAT(errorOf([] {
                    parse(R"(<G><Parcel><Contour><EntitySpatial><Ordinates><Ordinate Number="7" X1="1,5" Y1="2"/>
                             </Ordinates></EntitySpatial></Contour></Parcel></G>)");
                }),
                HasText("X1=\"1,5\" точки \"7\""));
}

TEST(AreaTolerance, FormulasAndRounding) {
    const struct {
        double area;
        AreaErrorRule rule;
        bool whole;
        const char* formula;
    } cases[] = {
        {1500.789, {}, true, "∆P=2.5*0.1*√1500=10"},
        {1500.789, {}, false, "∆P=2.5*0.1*√1500.78=9.69"},
        {100, {}, true, "∆P=2.5*0.1*√100=2"}, // 2.5 goes to the even neighbour
        {400, {3.5, 0.2, 1, 0, 1}, false, "∆P=3.5*Mt*√P=3.5*0.2*√400.00=14.00"},
        {400, {2, 0.5, 7, 3, 1}, true, "∆P=2*Mt*√P*√(1+K*K)/√(2*K)=2*0.5*√400*√(1+7*7)/√(2*7)=38"},
    };
    for (const auto& [area, rule, whole, formula] : cases) {
        EXPECT_EQ(CalcAreaTolerance(area, rule, whole).formula, formula);
        // What the system writes, it reads back: the check compares the user's formula with the figures.
        const std::optional<AreaErrorFigures> figures = readAreaErrorFormula(formula);
        ASSERT_TRUE(figures) << formula;
        EXPECT_EQ(figures->rule.K0, rule.K0);
        EXPECT_EQ(figures->rule.Mt, rule.Mt);
        EXPECT_EQ(figures->rule.method == elongatedParcelMethod, rule.method == elongatedParcelMethod);
    }
    EXPECT_FALSE(readAreaErrorFormula("∆P=около 10"));
    EXPECT_EQ(readAreaErrorFormula("∆P = 3,5·2,5·√1893012 = 12039")->rule.Mt, 2.5);
    EXPECT_THAT(errorOf([] { CalcAreaTolerance(400, {.Kv = 0, .method = 3}, true); }), HasText("равен нулю"));
}

/// The check's findings, then its notes after a "|".
QString reviewed(const Parcel& parcel, const AreaErrorRule& settings, bool contoursCarryErrors) {
    const AreaErrorReview review = areaErrorDisagreements(parcel, settings, contoursCarryErrors);
    return review.findings.join('\n') + '|' + review.notes.join('\n');
}

TEST(AreaTolerance, TheCheckHoldsATypedErrorToTheFilingsOwnFigures) {
    // As real map-plans have them: points of 1.00 m among points of 0.10 m.
    Parcel parcel = parcelOf(":ЗУ1", {box(0, 0, 10, 10), box(20, 0, 30, 10)});
    int rough = 0;
    for (int contour = 0; contour < 2; ++contour)
        for (Ordinate& point : parcel.contours[contour].rings[0].ordinates) {
            point.other.setAttr("Tolerance", contour == 0 ? "1.00" : "0.10");
            rough += contour == 0;
        }
    parcel.setAttr("Area", "1959195");
    const AreaErrorRule settings{.K0 = 2.5, .Mt = 0.1};
    const QString formula = "∆P=3.5*0.6663*√1959195=3264";
    const QString roughPoints = Format("Участок :ЗУ1: в формуле погрешности Mt = 0.6663 м, а средняя квадратическая "
                                       "погрешность положения точек больше у %d, наибольшая — 1 м.",
                                       rough);
    // 3.5·0.6663·√1959195 = 3264.2; the settings' 2.5·0.1·√1959195 = 349.9.
    const struct {
        const char* typed;
        QString formula;
        QString findings;
        QString notes;
    } cases[] = {
        {"3264", formula, "", roughPoints},
        {"3264", "∆P=3.5*Mt*√P=3.5*0.6663*√1959195=3264", "", roughPoints},
        {"3264", "∆P = 3,5·0,6663·√1959195 = 3264", "", roughPoints},
        {"3264", "∆P=3.5*0.6663*√1959195", "", roughPoints},
        {"3264", "∆P=3.5*0.6663*√P", "", roughPoints},
        {"4899", "∆P=3.5*1*√1959195=4899", "", ""},
        {"3264.2", "∆P=3.5*1*√1959195",
         "Участок :ЗУ1: погрешность площади 3264.2, а формула «∆P=3.5*1*√1959195» даёт 4899.", ""},
        // An arithmetic slip in the formula, and an error that is not the formula's result.
        {"3200", "∆P=3.5*0.6663*√1959195=3200",
         "Участок :ЗУ1: формула погрешности «∆P=3.5*0.6663*√1959195=3200» даёт 3264.", roughPoints},
        {"3200", formula, "Участок :ЗУ1: погрешность площади 3200 не совпадает с формулой «" + formula + "».",
         roughPoints},
        {"3264", "∆P=3.5*1*√1500=136",
         "Участок :ЗУ1: в формуле погрешности площадь 1500, а у участка — 1959195.\n"
         "Участок :ЗУ1: погрешность площади 3264 не совпадает с формулой «∆P=3.5*1*√1500=136».",
         ""},
        // Without a formula the settings' figures may not be the filer's method: a note that names them.
        {"350", "", "", ""},
        {"3264", "", "",
         "Участок :ЗУ1: погрешность площади 3264, а по настройкам коэффициент A = 2.5, средняя квадратическая "
         "погрешность точек Mt = 0.1 м и площадь P = 1959195 м² дают 350. Если она рассчитана иначе, укажите её "
         "формулу."},
        {"3264", "по формуле", "",
         "Участок :ЗУ1: формула погрешности «по формуле» не читается как ∆P=A*Mt*√P, и её цифры не проверены."},
    };
    for (const auto& [typed, formula, findings, notes] : cases) {
        parcel.setAttr("Inaccuracy", typed);
        parcel.setAttr("Formula", formula);
        EXPECT_EQ(reviewed(parcel, settings, false), findings + '|' + notes) << typed << ' ' << formula;
    }

    // A contour is held to its own formula; to its parcel's figures for its area, or to the settings', by a note.
    parcel.setAttr("Inaccuracy", "4899");
    parcel.contours[0].setAttr("Inaccuracy", "35");
    const auto contour = [&](const QString& parcelFormula, const QString& own, const QString& typed) {
        parcel.setAttr("Formula", parcelFormula);
        parcel.contours[1].setAttr("Formula", own);
        parcel.contours[1].setAttr("Inaccuracy", typed);
        return reviewed(parcel, settings, true);
    };
    const QString parcelFormula = "∆P=3.5*1*√1959195=4899";
    EXPECT_EQ(contour(parcelFormula, "", "0"),
              "|Участок :ЗУ1: у контура 2 не указана погрешность площади (её можно не указывать).");
    EXPECT_EQ(contour(parcelFormula, "", "35"), "|");
    EXPECT_EQ(contour(parcelFormula, "", "9"), "|Участок :ЗУ1: у контура 2 погрешность площади 9, а формула участка «" +
                                                   parcelFormula + "» даёт для его площади 35.");
    EXPECT_EQ(contour(parcelFormula, "∆P=3.5*0.1*√100=9", "9"),
              "Участок :ЗУ1, контур 2: формула погрешности «∆P=3.5*0.1*√100=9» даёт 4.|");
    EXPECT_EQ(contour(parcelFormula, "∆P=3.5*0.1*√100=3.5", "9"),
              "Участок :ЗУ1: у контура 2 погрешность площади 9 не совпадает с формулой «∆P=3.5*0.1*√100=3.5».|");
    parcel.setAttr("Inaccuracy", "350");
    parcel.contours[0].setAttr("Inaccuracy", "2.5");
    EXPECT_THAT(contour("", "", "9"),
                HasText("у контура 2 погрешность площади 9, а по настройкам коэффициент A = 2.5"));
    // A kind whose schema gives contours no inaccuracy asks for none.
    EXPECT_EQ(contour("", "", "0"),
              "|Участок :ЗУ1: у контура 2 не указана погрешность площади (её можно не указывать).");
    EXPECT_EQ(reviewed(parcel, settings, false), "|");

    // Without a formula the document's points give the error.
    parcel.setAttr("Formula", "");
    EXPECT_EQ(parcelAreaError(parcel, 1959195, {.K0 = 3.5}).value, 4899);
}

TEST(AreaTolerance, ContoursCarryAnInaccuracyWhereTheKindsSchemaGivesThemOne) {
    const auto carries = [](const char* xsd) { return contoursCarryAreaErrors(productPath("XSDSchemes") + "/" + xsd); };
    EXPECT_TRUE(carries("MP_v06/MP_v06.xsd"));
    EXPECT_TRUE(carries("MP_v08/MP_v08.xsd"));
    EXPECT_TRUE(carries("MapPlanTerritory/MapPlanTerritory.xsd"));
    EXPECT_FALSE(carries("MapPlan_v01/MapPlan/MapPlan_v01.xsd"));
    EXPECT_FALSE(carries("TerritoryToGKN_v01/TerritoryToGKN/TerritoryToGKN_v01.xsd"));
    EXPECT_FALSE(carries("нет.xsd"));
}

TEST(PlanGeometry, AContourIsNamedOneWayWhetherTypedInFullOrByNumber) {
    EXPECT_EQ(contourDesignation(":ЗУ1", "2"), ":ЗУ1(2)");
    EXPECT_EQ(contourDesignation(":ЗУ1", " :ЗУ1(2) "), ":ЗУ1(2)");
    EXPECT_EQ(contourDesignation("26:01:000000:146:ЗУ1", "26:01:000000:146:ЗУ1(1)"), "26:01:000000:146:ЗУ1(1)");
    EXPECT_EQ(contourDesignation("", "2"), "2");
    EXPECT_EQ(contourDesignation(":ЗУ1", ""), "");
}

TEST(Zones, AgreeWithGdalOnTheZonesOwnClause) {
    for (const TPointSimple point : {TPointSimple{37.62, 55.75}, {131.9, 43.1}, {177.5, 64.7}}) {
        const TempFolder folder;
        const QString header = "Version 300\nCoordSys Earth Projection " + GetZoneProjection(point.x, point.y);
        const TPointSimple plane = GeoToZoneXY(point.x, point.y);
        const QString mif = folder.write("zone.mif", (header + "\nColumns 1\n Id Integer\nData\nPoint " +
                                                      coordinateText(plane.x) + " " + coordinateText(plane.y) + "\n")
                                                         .toUtf8());
        folder.write("zone.mid", "1\n");
        const QStringList back = QString(runTool("ogr2ogr", {"-f", "CSV", "-lco", "GEOMETRY=AS_XY", "-t_srs",
                                                             "EPSG:4326", "/vsistdout/", mif})
                                             .output)
                                     .section('\n', 1, 1)
                                     .split(',');
        EXPECT_NEAR(back.value(0).toDouble(), point.x, 2e-7);
        EXPECT_NEAR(back.value(1).toDouble(), point.y, 2e-7);
    }
    EXPECT_EQ(GetZoneProjection(-173.2, 64.4), "8, 1001, \"m\", -171, 0, 1, 32500000, 0");
    for (const TPointSimple plane : {TPointSimple{40, 1500}, {7400000, 6100000}, {2, 50}}) {
        EXPECT_EQ(GetZoneProjection(plane.x, plane.y), "");
        EXPECT_TRUE(GeoToZoneXY(plane.x, plane.y) == plane);
    }
}

double geosArea(const char* wkt) {
    const GEOSContextHandle_t geos = GEOS_init_r();
    GEOSGeometry* geometry = GEOSGeomFromWKT_r(geos, wkt);
    double area = 0;
    GEOSArea_r(geos, geometry, &area);
    GEOSGeom_destroy_r(geos, geometry);
    GEOS_finish_r(geos);
    return area;
}

TEST(TakeParcels, RoundsSortsAndMeasuresAsGeosDoes) {
    const HostShape southern{Kind::Polygon, {{{1345400, 537700}, {1345411.11, 537700}, {1345400, 537713.13}}}};
    const HostShape northern{Kind::Polygon,
                             {{{1345300.004, 537800},
                               {1345300, 537800.003},
                               {1345361.27, 537803.41},
                               {1345358.9, 537851.06},
                               {1345297.33, 537844.44},
                               {1345300.004, 537800}},
                              {{1345310, 537810}, {1345310, 537820.5}, {1345321.7, 537820}, {1345310, 537810}}}};
    PlanGeometry geometry;
    takeParcels(geometry,
                {.coordSysClause = "CoordSys NonEarth Units \"m\"",
                 .features = {{}, {{{"кадастровыйномер", " 50:12:1:7 "}}, {southern, northern}}}},
                {});

    ASSERT_EQ(geometry.GetParcelCount(), 1);
    const Parcel& parcel = geometry.parcels[0];
    EXPECT_EQ(geometry.miCSClause(), "CoordSys NonEarth Units \"m\"");
    EXPECT_EQ(parcel.attr("CadastralNumber"), "50:12:1:7");
    const Contour& first = parcel.contours.at(0);
    EXPECT_TRUE(first.rings.at(0).points() == (Corners{{1345297.33, 537844.44},
                                                       {1345358.9, 537851.06},
                                                       {1345361.27, 537803.41},
                                                       {1345300, 537800},
                                                       {1345297.33, 537844.44}}));
    EXPECT_FALSE(first.rings.at(1).isOuter());
    const double area =
        geosArea("POLYGON((1345300 537800,1345361.27 537803.41,1345358.9 537851.06,1345297.33 537844.44,"
                 "1345300 537800),(1345310 537810,1345310 537820.5,1345321.7 537820,1345310 537810))");
    EXPECT_NEAR(first.number("Area"), area, 0.005);
    EXPECT_EQ(parcel.contours.at(1).attr("NumberRecord") + " " + parcel.contours[1].attr("Area"), "2 72.94");
    EXPECT_EQ(parcel.number("Area"), std::round(area + 72.94));
    EXPECT_EQ(parcel.attr("Inaccuracy") + " " + parcel.contours[1].attr("Inaccuracy"), "13 2.14");
}

TEST(TakeParcels, LinesStayOpenAndCirclesKeepTheirRadius) {
    PlanGeometry geometry;
    takeParcels(
        geometry,
        {.features = {{{}, {{Kind::Line, {{{0, 0}, {5.126, 0}, {5, 5}}}}}}, {{}, {{Kind::Circle, {{{9, 9}}}, 2}}}}},
        {.roundCoordinates = false, .sort = false});
    EXPECT_TRUE(geometry.parcels.at(0).contours[0].rings[0].points() == (Corners{{0, 0}, {5.126, 0}, {5, 5}}));
    EXPECT_EQ(geometry.parcels[0].attr("Area"), "0");
    const Ordinate& centre = geometry.parcels.at(1).contours[0].rings[0].ordinates.at(0);
    EXPECT_EQ(centre.attr("ElType") + centre.attr("Radius") + " " + geometry.parcels[1].attr("Area"), "Окружность2 13");
}

TEST(TakeParcels, RefusesWhatCannotBeAParcelAndChangesNothing) {
    const HostFeature good{{}, {{Kind::Polygon, {{{37, 55}, {37, 55.001}, {37.001, 55}}}}}};
    const HostFeature square{{}, {{Kind::Polygon, {{{0, 0}, {0, 5}, {5, 5}}}}}};
    const struct {
        HostSelection selection;
        TakeOptions options;
        const char* message;
    } cases[] = {
        {{}, {}, "не выбрано ни одного"},
        {{.geographic = true, .features = {good}}, {}, "в градусах"},
        {{.features = {square, good}}, {}, "№2 имеет контур, в котором меньше трех"},
        {{.features = {{{}, {{Kind::Line, {{{0, 0}, {1, 1}}}}}}}}, {.areasOnly = true}, "не является полигоном"},
        {{.features = {square}}, {.errorRule = {.Kv = 0, .method = 3}}, "равен нулю"},
    };
    for (const auto& refused : cases) {
        PlanGeometry geometry;
        EXPECT_THAT(errorOf([&] { takeParcels(geometry, refused.selection, refused.options); }),
                    HasText(refused.message));
        EXPECT_TRUE(geometry == PlanGeometry());
    }

    // Half of 64.0 m by 111.3 m, and a little more at the zone's edge.
    PlanGeometry forest;
    takeParcels(forest, {.geographic = true, .features = {good}}, {.allowDegrees = true, .units = "hectare"});
    EXPECT_NEAR(forest.parcels.at(0).number("Area"), 0.3563, 0.0003);
}

TEST(Editing, TheClosingPointFollowsAndDescriptionsOfUntouchedPartsStay) {
    PlanGeometry geometry = geometryOf({parcelOf(":ЗУ1", {box(0, 0, 10, 10)})});
    EntitySpatial& ring = geometry.parcels[0].contours[0].rings[0];
    rebuildBounds(ring);
    ring.bounds[2].other.setAttr("Definition", "по реке");

    Ordinate moved = ring.ordinates.at(insertPoint(ring, 0, 0.1));
    moved.at.y += 4;
    replacePoint(ring, 1, moved);
    remeasure(geometry, 0, {}, "sq m");
    EXPECT_EQ(geometry.parcels[0].attr("Area"), "120");
    EXPECT_EQ(ring.bounds.at(3).attr("Definition") + ring.bounds[2].attr("Definition"), "по реке");

    removePoint(ring, 5);
    EXPECT_TRUE(ring.isClosed());
    EXPECT_TRUE(ring.ordinates.front().at == moved.at);

    geometry.parcels[0].contours.push_back(contourOf({box(20, 0, 30, 10)}, "1"));
    EXPECT_EQ(contourFaults(geometry).join(""), "Объект №1: номер контура \"1\" повторяется.");
}

TEST(CoordTable, GivesAreasAndBindingLines) {
    const auto row = [](const char* text) { return QString(text).split('|'); };
    std::vector rows{row("7|0|1|||900|2000"),
                     row("|1|2|||1000|2000"),
                     row("|2|3|||1000|2030"),
                     row("|3|1|||1040|2000"),
                     row(""),
                     row("8|1|2|||5000|5000"),
                     row(""),
                     row(""),
                     row("9|1||||x|1")};
    const CoordTableScheme scheme = FromCoordTable(rows, "0");
    ASSERT_EQ(scheme.areas.GetParcelCount(), 2);
    EXPECT_EQ(labelsOf(scheme.areas.parcels[0]) + " = " + scheme.areas.parcels[0].attr("Area"), "1 2 3 1 = 600");
    EXPECT_EQ(labelsOf(scheme.bindings.parcels.at(0)), "0 1");
    rows[2][6] = "56°";
    EXPECT_EQ(errorOf([&] { FromCoordTable(rows, "0"); }), "Некорректно описана широта (56°).");
}

} // namespace
} // namespace kivo::test
