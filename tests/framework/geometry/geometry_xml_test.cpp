#include "framework/core/files.h"
#include "framework/geometry/coordsys/catalogue_entry.h"
#include "framework/geometry/model/geometry_text.h"
#include "framework/geometry/model/geometry_xml.h"
#include "tests/framework/geometry/shapes.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace kivo::test {
namespace {

TEST(GeometryXml, IsWrittenAsStoredObjectsLeavingZerosOut) {
    TgxGeometry geometry = shape({{{0, 5}}});
    geometry.Collection.front()->Coords.front().Num = "н1";
    geometry.CoordSystemID = "plan_m";
    const XmlDocument document("TgxGeometry");
    WriteGeometryXML(geometry, document.root());
    EXPECT_EQ(
        QString(document.toBytes(XmlLayout::Compact)).section("?>", 1).trimmed().toStdString(),
        R"(<TgxGeometry GeometryType="gtPoint" CoordSystemID="plan_m"><Coords/><Collection>)"
        R"(<TgxCustomGeometry GeometryType="gtPoint"><Coords><TgxGeometryCoord Y="5" Num="н1" IsEndPoint="False"/>)"
        R"(</Coords>)"
        R"(</TgxCustomGeometry></Collection></TgxGeometry>)");
}

TEST(GeometryXml, AFileGivesBackRingsHolesNestedObjectsAndTheirExtents) {
    TgxGeometry geometry = shape({square(0, 10), square(2, 3), square(20, 2.125)});
    TgxGeometry& nested = geometry.AddGeometryObject<TgxGeometry>();
    nested.AddGeometryObject().AddCoord(-7.5, 1234567.891, 2, "15");
    nested.UpdateBounds();
    geometry.UpdateBounds();
    geometry.CoordSystemString = "CoordSys Earth Projection 8, 1001";
    TgxCoordSystem system;
    system.ID = "МСК-50";
    system.SetMapinfo("8, 1001, 7, 39, 0, 1, 7300000, 0");
    geometry.CoordSystem = &system;

    const QTemporaryDir folder;
    WriteGeometryFileXML(geometry, folder.filePath("Геометрия.xml"));
    EXPECT_THAT(readFile(folder.filePath("Геометрия.xml")).toStdString(),
                testing::HasSubstr(R"(<CoordSystem ID="МСК-50" Mapinfo="8, 1001, 7, 39, 0, 1, 7300000, 0")"));
    const TgxGeometry read = ReadGeometryFileXML(folder.filePath("Геометрия.xml"));

    EXPECT_EQ(GetWKT(read), GetWKT(geometry));
    EXPECT_DOUBLE_EQ(read.GetArea(), 100 - 9 + 2.125 * 2.125);
    EXPECT_EQ(read.Bounds, geometry.Bounds);
    ASSERT_EQ(read.Collection.size(), 4u);
    EXPECT_TRUE(read.Collection[1]->IsInterior);
    const TgxGeometry* readNested = nestedGeometry(*read.Collection[3]);
    ASSERT_TRUE(readNested);
    const TgxGeometryCoord& vertex = readNested->Collection.front()->Coords.front();
    EXPECT_EQ(std::tuple(vertex.X, vertex.Y, vertex.Z, vertex.Num), std::tuple(-7.5, 1234567.891, 2.0, "15"));
    EXPECT_EQ(read.CoordSystemString, geometry.CoordSystemString);
    EXPECT_EQ(read.CoordSystem, nullptr);
}

} // namespace
} // namespace kivo::test
