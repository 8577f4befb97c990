#include "framework/conversion/processes/plan_territory.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/settings.h"
#include "plan/store/finder.h"
#include "plan/store/parcel_tables.h"
#include "plan/store/store_destination.h"
#include "platform/map/model/table_file.h"
#include "tests/framework/conversion/invented_plan.h"
#include "tests/platform/mapbasic/mapinfo_fixture.h"

#include <QXmlStreamReader>
#include <geos_c.h>
#include <set>

using namespace kivo;
using namespace kivo::test;
using enum TgxRosreestrStorageLayer;
using enum TgxRosreestrStorageItemState;

namespace {

constexpr QPointF origin(7'500'000, 6'200'000);

class Store : public MapInfoTest {
protected:
    /// Each object is a square of 100 m that begins so far east of the origin.
    void write(const QString& name, const std::vector<std::pair<QString, double>>& objects) {
        gis::Table table({}, {{storageNumberColumn}}, CoordSys::fromClause(zone7));
        for (const auto& [number, east] : objects) {
            const QPointF corner = origin + QPointF(east, 0);
            table.append({{number}, gis::Geometry::rectangle(gis::Box::between(corner, corner + QPointF(100, 100)))});
        }
        ForceDirectories(ExtractFilePath(folder.path(name)));
        gis::saveTableAs(table, folder.path(name));
    }

    /// "quarter:query,query" for each quarter that two small objects near the origin meet.
    QStringList find(const QString& store, const TgxRosreestrStorageLayers& layers) {
        mi.miCloseTable("Источник");
        createTable("Источник", zone7);
        insertBox("Источник", 1, {origin + QPointF(10, 10), QSizeF(5, 5)});
        insertBox("Источник", 2, {origin + QPointF(95, 10), QSizeF(10, 5)});
        TgxRosreestrStorageFinder finder(mi, GetXMLStoragePath(folder.path(store)), ui);
        found = finder.Find("Источник", "res", layers);
        QStringList quarters;
        for (const auto& quarter : finder.FindInfo.FinderKvartals) {
            QStringList queries;
            for (const auto& table : quarter.Tables)
                queries << table.TableQueryName;
            quarters << quarter.KadNum + '>' + queries.join(',');
        }
        return quarters;
    }

    /// Converts the plan into the store below the test folder, in the system of the source objects.
    bool convert(const QString& plan, const QString& store) {
        conversion::TgxConvertManager manager;
        manager.Intialize(productPath("XSDSchemes"), productPath("XSDSchemes"));
        manager.addDestination(std::make_unique<TgxStoreDestination>(&manager));
        conversion::TgxXMLProcessDestinationConfig& config = manager.ActiveDestination->Config();
        config.FileName = folder.path(store);
        config.MapinfoProjClause = QString(zone7).remove("CoordSys Earth Projection ");
        config.IsProjected = true;
        manager.SetFilename(plan);
        manager.UpdateInfo(true);
        return manager.Convert();
    }

    /// The description that a conversion of the quarter leaves beside its tables.
    void describe(const QString& name, const QString& quarter) {
        conversion::TgxRosReestrKadPlNew process(nullptr);
        process.GetXmlInfo().KeyString = quarter;
        ForceDirectories(ExtractFilePath(folder.path(name)));
        process.WriteFileXML(folder.path(name));
    }

    ScriptedUi ui;
    bool found = false;
};

} // namespace

TEST_F(Store, MatchesConvertedFilesWithTheTableOfQuarters) {
    write("Кварталы ЕГРЗ_BL.tab", {{"1:1", 0}, {"1:3", 0}, {"1:3", 0}});
    describe("a/conversion.inf", "1:1");
    folder.write("a/1_1_Участки.TAB", ""); // the name that older stores give
    describe("b/c/conversion.inf", "1:2");
    folder.write("b/c/Участки.tab", "");
    describe("no parcels/conversion.inf", "1:4");
    folder.write("other converter/conversion.inf", "<Other/>");
    folder.write("other file/Conversion.inf", "not XML");
    folder.write("broken/conversion.inf", "<TgxRosReestrKadPlNew><XmlInfo"); // passed over, and the rest is read
    TgxRosreestrStorageManager manager(folder.path());
    manager.ReadLocalStorage();
    std::vector<std::pair<QString, TgxRosreestrStorageItemState>> items;
    for (const TgxRosreestrStorageItem& item : manager.ItemList())
        items.emplace_back(item.KeyKadNum(), item.State);
    EXPECT_EQ(items, (std::vector<std::pair<QString, TgxRosreestrStorageItemState>>{
                         {"1:1", sisLocal}, {"1:2", sisLocalNoBL}, {"1:3", sisLocalOnlyBL}}));
    EXPECT_TRUE(manager.ItemList()[0].LocalFileInfo);
    EXPECT_FALSE(manager.ItemList()[2].LocalFileInfo);
}

TEST_F(Store, ScansFilesBeforeFoldersAndStopsAfterTheFolderAtHand) {
    for (const char* name : {"b.inf", "A.inf", "c.txt", "a/x.inf", "a/z/y.inf", "b/w.inf"})
        folder.write(name, "");
    QStringList seen;
    gxScanTree(folder.path(), "*.inf", [&](const QString& path) {
        seen << *relativePath(folder.path(), path);
        return true;
    });
    EXPECT_EQ(seen, (QStringList{"A.inf", "b.inf", "a/x.inf", "a/z/y.inf", "b/w.inf"}));
    seen.clear();
    gxScanTree(folder.path(), "*.inf", [&](const QString& path) {
        seen << *relativePath(folder.path(), path);
        return false;
    });
    EXPECT_EQ(seen, (QStringList{"A.inf", "b.inf"}));
}

TEST_F(Store, AQuarterOpensItsLayersAndFindsItsNumbers) {
    write("Кварталы ЕГРЗ_BL.tab", {{"1:1", 0}});
    describe("1_1/conversion.inf", "1:1");
    write("1_1/Участки.tab", {{"1:1:\"5", 0}});
    write("1_1/1_1_Зоны.tab", {{"зона", 0}});
    TgxRosreestrStorageManager manager(folder.path());
    manager.ReadLocalStorage();
    TgxRosreestrStorageItem& quarter = *manager.FindItemByKn("1:1");
    EXPECT_TRUE(quarter.PrepareFind(mi, folder.path(), slUch));
    EXPECT_TRUE(quarter.PrepareFind(mi, folder.path(), slZone));
    EXPECT_FALSE(quarter.PrepareFind(mi, folder.path(), slOKS));
    EXPECT_EQ(quarter.GetMapinfoQuery(slUch), "RR1_1Участки");
    quarter.SetMapinfoQuery(slUch, "Другая");
    EXPECT_EQ(quarter.GetMapinfoQuery(slUch), "RR1_1Участки");
    bool hasGeometry = false;
    EXPECT_TRUE(quarter.FindKadNum(mi, "1:1:\"5", slUch, hasGeometry));
    EXPECT_TRUE(hasGeometry);
    EXPECT_FALSE(quarter.FindKadNum(mi, "1:1:6", slUch, hasGeometry));
    EXPECT_TRUE(quarter.OpenMapinfoKadNum(mi, "зона", slZone, "Найдено"));
    EXPECT_EQ(mi.miTableRowCount("Найдено"), 1);
}

TEST_F(Store, SaysWhatIsWrongWithIt) {
    const auto reading = [](const QString& chosen) {
        return errorOf([&] { TgxRosreestrStorageManager(GetXMLStoragePath(chosen)).ReadLocalStorage(); });
    };
    EXPECT_EQ(reading(" "), "Не настроенно хранилище XML");
    gxSettings().SetValues({}, "XMLSTORAGE_PATH", folder.path("host"));
    EXPECT_EQ(reading("/user"), "Таблица MapInfo не найдена.\n\n" + folder.path("host/Кварталы ЕГРЗ_BL.tab"));
    gxSettings().SetValues({}, "XMLSTORAGE_PATH", {});
    folder.write("Кварталы ЕГРЗ_BL.tab", "damaged");
    EXPECT_THAT(reading(folder.path()), HasText("Ошибка при открытии таблица MapInfo."));
    folder.write("conversion.inf", "<a>"); // a broken description stops nothing: the table still speaks
    EXPECT_THAT(reading(folder.path()), HasText("Ошибка при открытии таблица MapInfo."));
    // One that holds fewer rows than it says is not read as if it held only those.
    write("Кварталы ЕГРЗ_BL.tab", {{"1:1", 0}, {"1:2", 0}, {"1:3", 0}});
    const QString dat = folder.path("Кварталы ЕГРЗ_BL.dat");
    writeFile(dat, readFile(dat).chopped(8));
    EXPECT_THAT(reading(folder.path()), HasText("\"Кварталы ЕГРЗ_BL.dat\" по заголовку строк 3"));
    // Nor is one whose objects GDAL cannot all find: a word of the .map's first object set to 0.
    write("Кварталы ЕГРЗ_BL.tab", {{"1:1", 0}, {"1:2", 0}, {"1:3", 0}});
    const QString map = folder.path("Кварталы ЕГРЗ_BL.map");
    QByteArray objects = readFile(map);
    ASSERT_GT(objects.size(), 1058);
    objects.replace(1054, 4, QByteArray(4, '\0'));
    writeFile(map, objects);
    EXPECT_THAT(reading(folder.path()), HasText("\"Кварталы ЕГРЗ_BL.dat\" строк 3, а по файлам"));

    EXPECT_EQ(find("none", {slUch}), QStringList());
    EXPECT_TRUE(ui.said("Не найден файл кварталов хранилища Росреестра"));
}

TEST_F(Store, FindsEachQuarterOnceWhateverItIsCalledAndWritesNothing) {
    const QString hostile = "../2+\nClose All";
    write("s\"1/Кварталы ЕГРЗ_BL.tab", {{"1:1", 0}, {hostile, 100}, {"1:3", 200}});
    write("s\"1/1_1/УЧАСТКИ.tab", {{"1:1:1", 0}});
    write("s\"1/1_1/Зоны.tab", {{"далеко", 500}});
    write("s\"1/1_1/Объекты.tab", {{"не нужен", 0}});
    write("s\"1/___2+\nCLOSE_ALL/Зоны.tab", {{"зона", 100}});
    mi.miOpenTable(folder.path("s\"1/Кварталы ЕГРЗ_BL.tab"), "Мои");
    const QString parcels = folder.path("s\"1/1_1/УЧАСТКИ.tab");
    const QDateTime written = QFileInfo(parcels).lastModified();

    EXPECT_EQ(find("s\"1", {slZone, slUch, slBorder}),
              (QStringList{"1:1>RR1_1Участкиres", hostile + ">RR___2__CLOSE_ALLЗоныres"}));
    EXPECT_TRUE(found);
    EXPECT_EQ(find("s\"1", {}), (QStringList{"1:1>", hostile + '>'}));
    EXPECT_FALSE(found);
    mi.miDo("Close All");
    EXPECT_EQ(QFileInfo(parcels).lastModified(), written);
}

TEST_F(Store, FindsTheParcelsOfAConvertedQuarter) {
    // The plan lies where the source objects are: the registry's x is the north.
    ASSERT_TRUE(convert(folder.write("plan.xml", inventedPlan(origin.y(), origin.x())), "converted"));

    EXPECT_EQ(find("converted", {slUch, slOKS}), QStringList("50:21:0100101>RR50_21_0100101Участкиres"));
    EXPECT_TRUE(found);
    // A join: the parcel meets both source objects.
    EXPECT_EQ(walk("RR50_21_0100101Участкиres", storageNumberColumn), "50:21:0100101:25 50:21:0100101:25");
}

namespace {

/// The parcels of a registry plan that meet the box (in the store's axes: x the east, y the north), found by GEOS from
/// the extract's own ordinates: each contour is its rings taken even-odd, so a box in a hole meets nothing.
std::set<QString> parcelsMeeting(const QString& plan, const QRectF& box, QPointF& somewhere) {
    QFile file(plan);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    const GEOSContextHandle_t geos = GEOS_init_r();
    const auto polygon = [&](const std::vector<QPointF>& ring) {
        GEOSCoordSequence* points = GEOSCoordSeq_create_r(geos, static_cast<unsigned>(ring.size()), 2);
        for (size_t i = 0; i < ring.size(); ++i) {
            GEOSCoordSeq_setX_r(geos, points, static_cast<unsigned>(i), ring[i].x());
            GEOSCoordSeq_setY_r(geos, points, static_cast<unsigned>(i), ring[i].y());
        }
        return GEOSGeom_createPolygon_r(geos, GEOSGeom_createLinearRing_r(geos, points), nullptr, 0);
    };
    GEOSGeometry* query = polygon({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft(), box.topLeft()});
    std::set<QString> meeting;
    QString number;
    std::vector<QPointF> ring;
    GEOSGeometry* contour = nullptr;
    double x = 0;
    bool inParcel = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            if (name == u"land_record")
                inParcel = true, number.clear();
            else if (!inParcel)
                continue;
            else if (name == u"cad_number" && number.isEmpty())
                number = xml.readElementText();
            else if (name == u"x")
                x = xml.readElementText().toDouble();
            else if (name == u"y")
                ring.emplace_back(xml.readElementText().toDouble(), x);
        } else if (xml.isEndElement() && inParcel) {
            if (name == u"spatial_element") {
                if (ring.size() >= 4) {
                    GEOSGeometry* area = polygon(ring);
                    if (contour) {
                        GEOSGeometry* both = GEOSSymDifference_r(geos, contour, area);
                        GEOSGeom_destroy_r(geos, contour);
                        GEOSGeom_destroy_r(geos, area);
                        contour = both;
                    } else {
                        contour = area;
                    }
                    somewhere = ring.front();
                }
                ring.clear();
            } else if (name == u"contour" || name == u"entity_spatial") {
                if (contour && GEOSIntersects_r(geos, contour, query) == 1)
                    meeting.insert(number);
                if (contour)
                    GEOSGeom_destroy_r(geos, contour);
                contour = nullptr;
            } else if (name == u"land_record") {
                inParcel = false;
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    GEOSGeom_destroy_r(geos, query);
    GEOS_finish_r(geos);
    return meeting;
}

} // namespace

// The registry's real plan of a quarter: a new object drawn across its parcels finds, through the store, exactly the
// parcels that GEOS finds in the extract itself.
TEST_F(Store, ANewObjectAcrossTheRealPlanFindsTheParcelsItMeets) {
    SKIP_WITHOUT_AGENCY_DATA();
    const QString plan = agencyPath("extracts/extract_cadastral_plan_territory.xml");
    ASSERT_TRUE(convert(plan, "real"));
    QPointF somewhere; // a corner of the plan's last parcel
    parcelsMeeting(plan, QRectF(0, 0, 1, 1), somewhere);
    const QRectF box(somewhere - QPointF(100, 75), QSizeF(200, 150));
    const std::set<QString> expected = parcelsMeeting(plan, box, somewhere);
    ASSERT_GE(expected.size(), 3u) << "the box should lie across several parcels";

    mi.miCloseTable("Источник");
    createTable("Источник", zone7);
    insertBox("Источник", 1, box);
    TgxRosreestrStorageFinder finder(mi, GetXMLStoragePath(folder.path("real")), ui);
    ASSERT_TRUE(finder.Find("Источник", "res", {slKvartal, slUch, slZone, slBorder}));
    ASSERT_EQ(finder.FindInfo.FinderKvartals.size(), 1u);
    EXPECT_EQ(finder.FindInfo.FinderKvartals.front().KadNum, "11:19:0801020");
    const QStringList rows = walk("RR11_19_0801020Участкиres", storageNumberColumn).split(' ', Qt::SkipEmptyParts);
    EXPECT_EQ(rows.size(), static_cast<int>(expected.size())) << "one row for each parcel met";
    EXPECT_EQ(std::set<QString>(rows.begin(), rows.end()), expected);
}

TEST_F(Store, AnotherStoreIsNotAnsweredFromTheTablesOfTheFirst) {
    for (const QString store : {"a", "b"}) {
        write(store + "/Кварталы ЕГРЗ_BL.tab", {{"1:1", -50}});
        write(store + "/1_1/Участки.tab", {{store, -50}});
        EXPECT_EQ(find(store, {slUch}), QStringList("1:1>RR1_1Участкиres"));
        EXPECT_EQ(walk("RR1_1Участкиres", storageNumberColumn), store);
    }
}

TEST_F(Store, AParcelKeepsItsHoleAndTheIslandInIt) {
    const auto square = [](double from, double to, const char* type) {
        EntitySpatial ring;
        ring.setAttr("BoundType", type);
        for (const TPointSimple at : {TPointSimple{from, from}, {from, to}, {to, to}, {to, from}, {from, from}})
            ring.ordinates.push_back({.at = at});
        return ring;
    };
    Parcel parcel;
    parcel.setAttr("Definition", ":ЗУ\"1");
    parcel.contours.emplace_back().rings = {square(4, 6, parcel_text::outerRing)};
    parcel.contours.emplace_back().rings = {square(0, 10, parcel_text::outerRing),
                                            square(2, 8, parcel_text::innerRing)};
    CreateMiTable(mi, folder.path(), "Контуры", CoordSys());
    mi.miDo("Set %s", plane);
    MiInsertRegions(mi, parcel, "Контуры");
    MiInsertRegions(mi, {}, "Контуры");
    mi.miCloseTable("Контуры");
    const auto table = gis::openTable(folder.path("Контуры.tab"));
    ASSERT_EQ(table->rows().size(), 1u);
    EXPECT_NEAR(table->rows()[0].geometry.area(), 100 - 36 + 4, 1e-6);
    EXPECT_EQ(V2S(table->rows()[0].values[1]), ":ЗУ\"1");
}
