#include "framework/core/files.h"
#include "plan/document/document.h"
#include "plan/graphics/graphics.h"
#include "plan/parcels/take.h"
#include "plan/store/storage.h"
#include "platform/map/model/table_file.h"
#include "platform/mapbasic/mapinfo.h"
#include "tests/support/test_document.h"

#include <QScopeGuard>

using namespace kivo;
using namespace kivo::test;

TEST(AdjacentParcels, ComeInThePlansOwnCoordinatesOnceItIsTiedToTheEarth) {
    const auto restore = qScopeGuard([before = gisType()] {
        gxMapInfo().attach({});
        setGisType(before);
    });
    const QString zone = "CoordSys Earth Projection 8, 1001, \"m\", 39, 0, 1, 7500000, 0";
    const auto square = [](double east) { return QPolygonF(QRectF(7'500'000 + east, 6'200'000, 50, 50)); };
    TestDocument doc(R"(<Item Caption='Поле' ControlType='ctOpenDialog' ControlName='WorkPath' XPath='/work'/>
        <Item Caption='Поле' ControlType='ctGraphic' GraphicName='NewParcel' XPath='/new'/>
        <Item Caption='Поле' ControlType='ctGraphic' GraphicName='ExistParcel' XPath='/old'/>)");
    doc->setWorkFolder(doc.folder.path());
    doc->settings.XMLStoragePath = doc.folder.path("store");
    const QPolygonF outline = square(0);
    const HostShape formed{HostShape::Kind::Polygon, {{outline.begin(), outline.end()}}};
    takeParcels(*doc["/new"].geometry(), {.coordSysClause = CoordSys().text(), .features = {{.shapes = {formed}}}}, {});

    gis::Table table({}, {{storageNumberColumn}}, CoordSys::fromClause(zone));
    table.append({{"1:1"}, gis::Geometry::region({square(50)})});
    table.append({{"1:1:2"}, gis::Geometry::point(outline[0])});
    table.append({{"1:1:3"}, gis::Geometry::polyline(outline)});
    ForceDirectories(doc.folder.path("store/1_1"));
    for (const char* name : {"store/Кварталы ЕГРЗ_BL.tab", "store/1_1/Участки.tab"})
        gis::saveTableAs(table, doc.folder.path(name), CoordSys::fromClause("CoordSys Earth Projection 1, 104"));

    setGisType(TGisType::gtQGIS);
    LoadSmezh(*doc, doc.ui);
    setGisType(TGisType::gtMapInfo);
    doc->settings.fReportCoordSys = zone + "\nClose All";
    LoadSmezh(*doc, doc.ui);
    doc->settings.fReportCoordSys = zone;
    LoadSmezh(*doc, doc.ui);
    EXPECT_EQ(doc.ui.messages,
              (QStringList{"Эта функция работает только в среде ГИС MapInfo.",
                           "Система координат графики или окон отчета в настройках должна быть географическая."}));
    const PlanGeometry& existing = *doc["/old"].geometry();
    ASSERT_EQ(existing.parcels.size(), 1u);
    EXPECT_EQ(existing.parcels[0].attr("CadastralNumber"), "1:1");
    EXPECT_LT(Distance(existing.parcels[0].contours[0].rings[0].ordinates[0].at, {7'500'050, 6'200'050}), 0.02);
}
