#include "framework/core/paths.h"
#include "framework/geometry/coordsys/coord_sys.h"
#include "framework/geometry/coordsys/coord_system_manager.h"
#include "tests/support/test.h"

#include <ogr_spatialref.h>

namespace kivo {
namespace {

TgxCoordSystem systemOf(const QString& text) {
    TgxCoordSystem system;
    system.SetMapinfo(text);
    return system;
}

TEST(CoordSysClause, IsRebuiltFromWhatWasParsed) {
    const QString zone = R"(CoordSys Earth Projection 8, 1001, "m", 39, 0, 1, 7500000, 0)";
    const std::pair<QString, QString> cases[] = {
        {"8, 1001, 7, 39, 0, 1, 7500000, 0", zone},
        {"earth projection 8,1001,\"m\",39.0,0,1,7.5e6,0\n", zone},
        {"3008, 1001, 7, 39, 0, 1, 7500000, 0, 7, 1, 0, 100, 0, 1, 200, 1, 2, 3, 4",
         zone + R"( Affine Units "m", 1, 0, 100, 0, 1, 200 Bounds (1, 2) (3, 4))"},
        {"1, 104", "CoordSys Earth Projection 1, 104"},
        {"0, 7", R"(CoordSys NonEarth Units "m" Bounds (-10000000, -10000000) (10000000, 10000000))"},
        {R"(CoordSys NonEarth Units "m" Bounds (0,-0.5) (10,20))",
         R"(CoordSys NonEarth Units "m" Bounds (0, -0.5) (10, 20))"},
    };
    for (const auto& [text, clause] : cases) {
        EXPECT_EQ(CoordSys::fromClause(text).text(), clause);
        EXPECT_EQ(CoordSys::fromClause(clause).text(), clause);
    }
    for (const QString& text : QStringList{"", "CoordSys", zone + "\nDrop Table t", zone + "')", "8, 1001, 7, 39",
                                           "NonEarth Units \"x\"", "1, 104 Bounds (1, 2)", "777, 104, 7"})
        EXPECT_FALSE(CoordSys::parse(text)) << text;
}

TEST(CoordSysClause, ShippedProjectionsAgreeWithTheEpsgRegistry) {
    TgxCoordSystemManager catalogue;
    catalogue.readProjectionFile(productPath("Apps64/MapInfow.prj"));
    int compared = 0;
    for (const TgxCoordSystem& system : catalogue.CoordSystems) {
        const CoordSys ours = CoordSys::fromClause(system.Mapinfo());
        OGRSpatialReference official;
        if (system.EPSGID.isEmpty() || official.importFromEPSG(system.EPSGID.toInt()) != OGRERR_NONE)
            continue;
        ++compared;
        for (const char* name : {SRS_PP_CENTRAL_MERIDIAN, SRS_PP_FALSE_EASTING, SRS_PP_SCALE_FACTOR})
            EXPECT_EQ(ours.spatialReference()->GetProjParm(name), official.GetProjParm(name)) << system.Caption;
        EXPECT_EQ(ours.spatialReference()->GetSemiMajor(), official.GetSemiMajor()) << system.Caption;
    }
    EXPECT_GT(compared, 50);
}

TEST(CoordSystem, GeneratedWktPlacesPointsWhereTheClauseDoes) {
    const CoordSys degrees = CoordSys::fromClause("1, 104");
    for (const QString text : {"8, 104, 7, 39, 0, 0.9996, 500000, 0",
                               "8, 9999, 3, 23.57, -140.95, -79.8, 0, -0.35, -0.79, -0.22, 0, 7, 38.48333333333, 1.5, "
                               "1, 2250000, -5712900.566"}) {
        const CoordSys generated = CoordSys::fromWkt(systemOf("\"Зона\", " + text).GetWKT());
        ASSERT_TRUE(generated.isEarth()) << text;
        const QPointF miss =
            *Reprojection(degrees, generated)({38, 56}) - *Reprojection(degrees, CoordSys::fromClause(text))({38, 56});
        EXPECT_LT(miss.manhattanLength(), 0.001) << text;
    }
}

TEST(CoordSystem, ReadsNamesDatumsAndAffineItems) {
    const TgxCoordSystem named = systemOf(R"("Zone, 7", 1, 1001)");
    EXPECT_EQ(named.Caption, "Zone, 7");
    EXPECT_THAT(named.GetWKT(), HasText(R"(ELLIPSOID["Krassovsky", 6378245, 298.3,)"));
    EXPECT_THAT(systemOf("0, 7").GetWKT(), HasText("Nonearth"));

    const QString custom = "9999, 3, 1, 2, 3, 4, 5, 6, 7, 0, 7, 39, 0, 1, 7300000";
    EXPECT_FALSE(systemOf("8, " + custom).IsValid);
    for (const QString& head : QStringList{"1008, 1001, 7, 39, 0, 1, 7300000", "1008, " + custom}) {
        const TgxCoordSystem system = systemOf(head + ", 0, 7, 2, 1, 100, 3, 1, 200");
        double x = 5, y = 7;
        EXPECT_TRUE(system.Affine(x, y));
        EXPECT_EQ(QPointF(x, y), QPointF(117, 222));
        system.DeAffine(x, y);
        EXPECT_EQ(QPointF(x, y), QPointF(5, 7));
        EXPECT_THAT(test::errorOf([&] { systemOf(head + ", 0, 7, 1, 1, 0, 1, 1, 0"); }), HasText("Определитель"));
    }
}

TEST(CoordSystem, ManagerFindsOrCreates) {
    const test::TempFolder folder;
    TgxCoordSystemManager manager(true);
    manager.ReadFromFile(
        folder.write("a.xml", R"(<M><CoordSystems><I ID="wgs" Mapinfo="1, 104"/></CoordSystems></M>)"));
    EXPECT_EQ(manager.GetCoordSysByName("WGS")->Datum, csdWGS84);
    EXPECT_EQ(manager.GetCoordSysByMapinfo("0, 7").ID, "plan_m");
    manager.GetCoordSysByMapinfo("0,7");
    manager.AddCoordSystem("0,7", "автоматически");
    EXPECT_EQ(manager.CoordSystems.size(), 4u);
    EXPECT_EQ(manager.CoordSystemCategories.back().CoordSystemIDS, QStringList{"0,7"});
}

} // namespace
} // namespace kivo
