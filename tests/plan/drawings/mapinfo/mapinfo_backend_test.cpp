#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "framework/core/settings.h"
#include "framework/geometry/coordsys/coord_sys.h"
#include "plan/drawings/mapinfo/mapinfo_backend.h"
#include "plan/store/parcel_tables.h"
#include "platform/mapbasic/session/session.h"
#include "tests/support/example.h"
#include "tests/support/parcels.h"

#include <QImage>

namespace kivo::test {

namespace {

const QString localSystem = R"(CoordSys Earth Projection 8, 1001, "m", 35.48333333333, 0, 1, 1250000, -5712900.566)";

/// The box of the pixels that are plainly of this colour.
QRect inkOf(const QImage& picture, QColor color) {
    QRect ink;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                    std::abs(pixel.blue() - color.blue()) <
                120)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

class MapInfoDrawings : public testing::Test {
protected:
    MapInfoDrawings() { setGisType(TGisType::gtMapInfo); }
    ~MapInfoDrawings() override { setGisType(previous_); }

    void open(const QString& schema) {
        example.emplace(schema);
        print.emplace(form(), example->ui);
        findWorkPath(*print);
        backend.emplace(*print, host);
        backend->begin();
    }
    Document& form() { return example->document(); }
    PlanGeometry& parcels() { return *form().geometryByName(newParcelsControl); }
    MapInfo& mi() { return *host.miReport; }

    Drawing drawing(const QString& caption, DrawingKind kind = DrawingKind::Parcels) {
        const auto layer = [&](const char* name) -> const PlanGeometry& {
            return form().geometryByName(name) ? *form().geometryByName(name) : none_;
        };
        return {*print,
                parcels(),
                layer(existingParcelsControl),
                layer(cadastralBlocksControl),
                caption,
                kind,
                true,
                1,
                480,
                400,
                300,
                200};
    }

    /// The non-empty values of a column, sorted.
    QString values(const QString& table, const QString& column = "Number") {
        QStringList found;
        for (mi().miDo("Fetch First From " + table); !mi().miEvalBool("EoT(%s)", table);
             mi().miDo("Fetch Next From " + table))
            found << mi().miEval("%s.%s", table, column);
        found.sort();
        return found.join(' ');
    }

    /// The tables of a window's layers, from the top.
    QString layers(int window) {
        QStringList names;
        const mapbasic::MapWindow& map = dynamic_cast<mapbasic::Session&>(*mi().server()).window(window);
        for (int layer = 1; layer <= map.layerCount(); ++layer)
            names << map.layer(layer)->table()->name;
        return names.join(' ');
    }

    /// A closed table of regions with the column Кадастровый_номер.
    void writeTable(const QString& path, const std::vector<Parcel>& regions) {
        backend->windows();
        ForceDirectories(ExtractFilePath(path));
        CreateMiTable(mi(), example->folder.path(), "Draft", CoordSys::fromClause(localSystem),
                      "Кадастровый_номер Char(40)");
        mi().miDo("Set " + localSystem);
        mi().miDim("Region", "Object");
        for (const Parcel& region : regions) {
            miBuildRegion(mi(), region.contours, "Region");
            mi().miDo("Insert Into Draft(Obj, Кадастровый_номер) Values(Region, %s)",
                      mapBasicString(region.attr("CadastralNumber")));
        }
        mi().miDo("Commit Table Draft As %s", mapBasicString(path));
        mi().miCloseTable("Draft");
    }

    std::optional<Example> example;
    DrawingHost host{.isExternal = false};
    std::optional<TObjPrint> print;
    std::optional<MapInfoBackend> backend;

private:
    const TGisType previous_ = gisType();
    const PlanGeometry none_;
};

} // namespace

TEST_F(MapInfoDrawings, APictureIsTrueToItsScaleWithNorthUp) {
    open("MPFormParcels_v08");
    // A triangle whose tip points north.
    parcels() = geometryOf({parcelOf("", {{{0, 0}, {30, 50}, {60, 0}}})});
    Parcel& triangle = parcels().parcels[0];
    triangle.removeAttr("ObjectType");
    EntitySpatial& ring = triangle.contours[0].rings[0];
    for (size_t side = 0; side < 3; ++side)
        ring.bounds.push_back({.from = ring.ordinates[side].at, .to = ring.ordinates[side + 1].at});

    const DrawingResult result = backend->draw(drawing("Чертёж \"А\""));
    ASSERT_EQ(result.scale, 500);
    EXPECT_EQ(readLines(example->folder.path("Чертёж \"А\".dim")), QStringList({"16.93", "14.11"}));
    const QImage picture(result.fScreenName);
    const QRect ink = inkOf(picture, Qt::red);
    const double metresInPixel = 0.1693 * 500 / picture.width();
    EXPECT_NEAR(ink.width() * metresInPixel, 60, 1);
    EXPECT_NEAR(ink.height() * metresInPixel, 50, 1);
    EXPECT_LT(inkOf(picture.copy(ink.adjusted(0, 0, 0, -ink.height() * 3 / 4)), Qt::red).width(), ink.width() / 3);
}

TEST_F(MapInfoDrawings, EachKindHasItsLayersAndEarlierWindowsKeepTheirs) {
    const std::tuple<const char*, DrawingKind, const char*> cases[] = {
        {"MPFormParcels_v08", DrawingKind::Geodetic,
         "Полигонометрия СтарыеТочки НовыеТочки ГраницыУчастков КонтураОбъектов"},
        {nullptr, DrawingKind::Overview, "ГраницыУчастков КадастровыеКварталы КонтураОбъектов"},
        {nullptr, DrawingKind::Layout, "СтарыеТочки НовыеТочки ГраницыУчастков КонтураОбъектов"},
        {"TPBuilding", DrawingKind::ObjectLocation, "ГраницыУчастков УчасткиГКН КадастровыеКварталы КонтураОбъектов"},
        {nullptr, DrawingKind::ObjectGeodetic, "ГраницыУчастков КонтураОбъектов"},
        {nullptr, DrawingKind::ObjectOutline, "СтарыеТочки НовыеТочки ГраницыУчастков КонтураОбъектов"}};
    std::map<int, QString> windows;
    for (const auto& [schema, kind, expected] : cases) {
        if (schema) {
            host.miReport.reset();
            windows.clear();
            open(schema);
            *form().geometryByName(existingParcelsControl) = geometryOf({parcelOf("50:1:1:1", {box(0, 0, 9, 9)})});
        }
        const DrawingResult result = backend->draw(drawing(QString::number(int(kind)), kind));
        EXPECT_GT(result.scale, 0);
        windows[result.fWinId] = expected;
        for (const auto& [id, names] : windows)
            EXPECT_EQ(layers(id), names);
    }
}

TEST_F(MapInfoDrawings, TablesHoldEachPointOnceAndWhatIsLiquidated) {
    open("MPSpecifyParcels_v08");
    print->DelPrefix = true;
    // The old corner 2 stays within a centimetre; its neighbours 3 and 4 are gone.
    auto& old = form().geometryByName(existingParcelsControl)->parcels[0].contours[0].rings[0].ordinates;
    for (size_t index = 0; index < old.size(); ++index)
        old[index].Number = QString::number(index % 4 + 1);
    old[1].at.x += 0.01;
    old[3].at.x += 0.02;

    const DrawingResult result = backend->draw(drawing("Чертёж"));
    EXPECT_EQ(values("ЛиквТочки"), "3 4");
    EXPECT_EQ(values("ЛиквЧастиГраниц"), "1 2 4");
    EXPECT_THAT(layers(result.fWinId), HasText("ЛиквТочки ЛиквЧастиГраниц"));
    EXPECT_EQ(values("НовыеТочки"), "1 2");
    EXPECT_EQ(mi().miTableRowCount("СтарыеТочки"), 3);
    EXPECT_EQ(values("КонтураОбъектов"), ":41");
    mi().miDo("Close All");
    EXPECT_THAT(QString(runTool("ogrinfo", {"-al", "-q", example->folder.path("Полигонометрия.tab")}).output),
                HasText("POINT (1329871.15 475912.4)"));
}

TEST_F(MapInfoDrawings, AFailedDrawingLeavesNoVariableBehind) {
    open("MPFormParcels_v08");
    parcels().setAttr("CoordSys", "CoordSys NonEarth Units \"m\"\nDrop Table Участки");
    EXPECT_NE(errorOf([&] { backend->draw(drawing("Чертёж")); }), "");
    EXPECT_NE(errorOf([&] { mi().miEval("PenNew"); }), "");
    parcels().removeAttr("CoordSys");
    EXPECT_GT(backend->draw(drawing("Чертёж")).scale, 0);
}

TEST_F(MapInfoDrawings, AWorkspaceGivesTheLayersOfItsFirstMap) {
    open("MPFormParcels_v08");
    for (const QString name : {"Create дороги.tab", "Layout1.tab", "Лес.tab"})
        writeTable(example->folder.path("карты/" + name), {parcelOf("1", {box(0, 0, 9, 9)})});
    const QString workspace = example->folder.write("карты/набор.wor", toAnsi(R"(!Workspace
Open Table "Create дороги" As Дороги Interactive
Open Table "Layout1" As Layout1 Interactive
Open Table "Лес" As Лес Interactive
Map From Layout1,Чужая,Дороги
  Position (0,0) Units "cm"
Set Window FrontWindow() ScrollBars Off
Set Map
  Layer 2 Display Off
Map From Лес
Set Map Order Лес)"));
    MiMapWindow window(mi(), backend->draw(drawing("Обзор", DrawingKind::ObjectGeodetic)).fWinId);
    MiAddWorkspaceLayers(window, workspace, example->ui);
    EXPECT_EQ(layers(window.id()), "Layout1 Дороги ГраницыУчастков КонтураОбъектов");
    EXPECT_FALSE(dynamic_cast<mapbasic::Session&>(*mi().server()).window(window.id()).layer(2)->visible);

    MiMapWindow other = MiMapWindow::open(mi(), "КонтураОбъектов");
    MiAddWorkspaceLayers(other, example->folder.path("карты/Лес.tab"), example->ui);
    EXPECT_EQ(layers(other.id()).count(' '), 3);
}

TEST_F(MapInfoDrawings, TheStoreGivesTheQuartersAndParcelsThatTheObjectsTouch) {
    open("MPFormParcels_v08");
    parcels() = geometryOf({parcelOf(":ЗУ1", {box(90, 10, 120, 30)})});
    const QString store = form().settings.XMLStoragePath = example->folder.path("хранилище") + "/";
    const auto said = [&] {
        example->ui.messages.clear();
        EXPECT_GT(backend->draw(drawing("Чертёж")).scale, 0);
        return example->ui.messages.join('\n');
    };
    EXPECT_THAT(said(), HasText("Не найдена таблица кварталов в хранилище"));
    writeTable(store + "Кварталы ЕГРЗ_BL.TAB", {parcelOf("50:99:0000000", {box(0, 0, 900, 900)})});
    EXPECT_EQ(said(), "Объекты схемы не в географической системе координат.");
    parcels().setAttr("CoordSys", localSystem);
    backend.emplace(*print, host);
    EXPECT_EQ(said(), "Не найдены кварталы, пересекающиеся с объектом.");

    mi().miCloseTable("Кварталы_ЕГРЗ_BL");
    writeTable(store + "Кварталы ЕГРЗ_BL.TAB",
               {parcelOf("50:99:0000001", {box(0, 0, 100, 100)}), parcelOf("50:99:0000002", {box(100, 0, 200, 100)}),
                parcelOf("50:99:0000003", {box(200, 0, 300, 100)})});
    writeTable(store + "50_99_0000002/Участки.tab", {parcelOf("50:99:0000002:1", {box(110, 0, 130, 20)}),
                                                     parcelOf("50:99:0000002:2", {box(150, 0, 170, 20)})});
    EXPECT_EQ(said(), "");
    EXPECT_EQ(values("КварталыСхемы", "Кадастровый_номер"), "50:99:0000001 50:99:0000002");
    EXPECT_EQ(values("УчасткиСхемы", "Кадастровый_номер"), "50:99:0000002:1");
    ASSERT_EQ(backend->windows().size(), 1u);
    EXPECT_THAT(layers(backend->windows()[0].id), HasText("КонтураОбъектов УчасткиСхемы КварталыСхемы"));
}

TEST_F(MapInfoDrawings, TheServitudeSchemeFollowsItsPrintedForm) {
    open("ServitudeScheme");
    const QString situation = example->folder.path("СитуацияСервитута.bmp");
    print->formName = "СхемаСервитутаТрактон2020";
    form().setCell("/DovoToGKN/GraphicData/Table/Label", 1, QString("Номер Close All"));
    EXPECT_EQ(layers(backend->drawServitude(drawing("Схема")).fWinId), "НовыеТочки Сервитут Кварталы Участки");
    EXPECT_EQ(values("НовыеТочки"), "1 2 3 4 5 6 7 8");
    EXPECT_FALSE(FileExists(situation));

    print->formName = "СхемаСервитутаПред";
    const MiMapWindow window(mi(), backend->drawServitude(drawing("Схема")).fWinId);
    EXPECT_EQ(layers(window.id()), "НовыеТочки Сервитут КварталыРР УчасткиРР");
    EXPECT_EQ(values("УчасткиРР", "CnShort"), ":21 :22 :23 :24");
    mi().miDo("Fetch First From КварталыРР");
    EXPECT_NEAR(mi().miEvalDbl("ObjectGeography(КварталыРР.Obj, 4)"), window.extent().maxY, 0.02);

    print->formName = "СхемаСервитута";
    backend->drawServitude(drawing("Схема"));
    // The quarter is 180 m wide: 9 cm of the 10.58 at the form's 1:2000.
    const QImage picture(situation);
    EXPECT_NEAR(inkOf(picture, Qt::blue).left() * 10.58 / picture.width(), 10.58 / 2 - (60 + 25.2) / 20, 0.15);
}

TEST_F(MapInfoDrawings, TheReportInstanceIsReplacedOnlyWithConsent) {
    open("MPFormParcels_v08");
    backend->draw(drawing("Чертёж"));
    backend->finish();
    EXPECT_EQ(readLines(GetTempPath2() + "MiVrKivo.ini").value(0), print->WorkPath);
    example->ui.answers = {Button::No, Button::Yes};
    EXPECT_FALSE(backend->begin());
    EXPECT_EQ(backend->windows().size(), 1u);
    EXPECT_TRUE(backend->begin());
    EXPECT_EQ(backend->windows().size(), 0u);
}

} // namespace kivo::test
