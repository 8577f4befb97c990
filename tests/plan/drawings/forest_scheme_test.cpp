#include "framework/core/files.h"
#include "framework/core/settings.h"
#include "framework/core/text.h"
#include "framework/geometry/coordsys/coord_sys.h"
#include "plan/drawings/forest/scheme_route.h"
#include "plan/drawings/printing.h"
#include "plan/print/print.h"
#include "plan/store/parcel_tables.h"
#include "platform/mapbasic/mapinfo.h"
#include "platform/mapbasic/session/session.h"
#include "tests/support/example.h"
#include "tests/support/printed.h"

namespace kivo::test {

namespace {

/// "Data.txt" as lines.
QStringList dataLines() {
    return fromAnsi(readFile(GetTempPath2() + "Data.txt")).split("\r\n", Qt::SkipEmptyParts);
}

class SchemeInQgis : public testing::Test {
protected:
    SchemeInQgis() { setGisType(TGisType::gtQGIS); }
    ~SchemeInQgis() override { setGisType(previous_); }

    void printScheme(Example& example, const QString& caption) {
        PrintExtensions extensions;
        addDrawings(extensions, std::make_shared<DrawingHost>());
        extensions.chooseForm = [caption](const QStringList& captions) {
            return PrintMenuChoice{int(captions.indexOf(caption)), false};
        };
        extensions.SelectCertificate = [this](Document&) { ++certificateChoices; };
        PrintSession(example.document(), example.ui, extensions).print();
    }

    int certificateChoices = 0;

private:
    const TGisType previous_ = gisType();
};

} // namespace

TEST_F(SchemeInQgis, WritesTheValuesAndSaysThatThisGisDrawsNoScheme) {
    Example example("ForestDeclaration");
    QFile::remove(GetTempPath2() + "Data.txt");
    example.document().settings.fSignFile = true;
    example.document().settings.SerSert.clear();
    printScheme(example, "Схема к лесной декларации");
    EXPECT_EQ(certificateChoices, 0) << "a stamp for a scheme that is not drawn";
    ASSERT_EQ(example.ui.messages.size(), 1) << example.ui.messages.join('\n').toStdString();
    EXPECT_TRUE(example.ui.messages[0].contains("в этой ГИС схема не рисуется"));
    EXPECT_FALSE(example.ui.messages[0].contains("Data.txt")) << "a file of ours that is no business of the user's";
    EXPECT_EQ(dataLines(), QStringList({"5", "Должность,Директор", "Фамилия,Сосновский", "Имя,Пётр", "Отчество,Ильич",
                                        "Дата,15.03.2024"}));
    EXPECT_FALSE(FileExists(example.folder.path("Лесосеки.tab"))) << "no drawing, no tables";
}

TEST(SchemeData, CountsWhatItWritesAndKeepsEachValueOnOneLine) {
    Example example("ForestDeclaration");
    TObjPrint print(example.document(), example.ui);
    example.document().ControlByXSDPath("/forestDeclaration/number")->setText("12\r\nА");
    const XmlDocument item = XmlDocument::parse(R"(<Bookmarks><!-- a note -->
        <Bookmark MarkName="Номер" Source="/forestDeclaration/number"/><Other/>
        <Bookmark MarkName="СНИЛС" Source="/forestDeclaration/none" StyleSource="stSNILS"/>
        <Bookmark MarkName="Пусто" Source="/forestDeclaration/none" StyleSource="stEMPTY"/>
        <Bookmark MarkName="Дата" Source="#нет" StyleSource="stDateText"/>
        <Bookmark MarkName="Лесничество" Source="/forestDeclaration/header/forestry" StyleSource="stKLASS"/>
        </Bookmarks>)");
    EXPECT_EQ(schemeDataLines(print, item.root()),
              QStringList({"5", "Номер,12 А", "СНИЛС,", "Пусто,Empty", "Дата,", "Лесничество,Северное"}));
}

TEST(SchemeGeometry, ComesFromTheCoordinateTableWithItsBindingLines) {
    Example example("ForestTaxationDescriptionCuttingArea");
    TObjPrint print(example.document(), example.ui);
    const std::optional<SchemeGeometry> scheme = schemeGeometry(print);
    ASSERT_TRUE(scheme);
    EXPECT_FALSE(scheme->fromParcels);
    ASSERT_EQ(scheme->areas.parcels.size(), 1u);
    EXPECT_EQ(scheme->areas.parcels[0].contours[0].rings[0].ordinates.size(), 4u) << "three corners, closed";
    EXPECT_EQ(scheme->bindings.parcels.size(), 1u) << "from point 0 to the first corner";
    EXPECT_TRUE(scheme->clause.startsWith("CoordSys Earth Projection 8,")) << scheme->clause;
    EXPECT_GT(scheme->areas.parcels[0].contours[0].rings[0].ordinates[0].at.x, 1000) << "in metres";

    EXPECT_EQ(schemeRefusal(print, "Абрис лесосеки"), "");

    example.document().ControlByXSDPath("/pilTaxationDescriptionCuttingArea/coordTable")->table()->setRows({});
    // The print menu learns it before it asks anything; another item of the menu is not refused.
    EXPECT_EQ(schemeRefusal(print, "Абрис лесосеки"), "Не заполнены сведения о расположении.");
    EXPECT_EQ(schemeRefusal(print, "Схема к лесной декларации"), "Не заполнены сведения о расположении.");
    EXPECT_EQ(schemeRefusal(print, "Таксационное описание"), "");
    EXPECT_TRUE(example.ui.messages.isEmpty());
    EXPECT_FALSE(schemeGeometry(print));
    EXPECT_EQ(example.ui.messages, QStringList("Не заполнены сведения о расположении."));
}

} // namespace kivo::test

namespace kivo::test {

namespace {

/// The first "stylePaint" item of the example's print description.
XmlNode paintItem(Example& example) {
    const XmlNode documents = example.document().description().Xde.find("Designer/PrintDocument/Documents");
    const std::vector<XmlNode> items = documents.children();
    return *std::ranges::find_if(items, [](XmlNode each) { return each.attr("Style") == "stylePaint"; });
}

QString layersOf(MapInfo& mapInfo, int window) {
    QStringList names;
    const mapbasic::MapWindow& map = dynamic_cast<mapbasic::Session&>(*mapInfo.server()).window(window);
    for (int layer = 1; layer <= map.layerCount(); ++layer)
        names << map.layer(layer)->table()->name;
    return names.join(' ');
}

} // namespace

TEST(SchemeInMapInfo, StartsFromTheSavedWorkspaceAndReopensTheTablesOfTheCoordinateTable) {
    const TGisType previous = gisType();
    setGisType(TGisType::gtMapInfo);
    // The cutting area's example has a coordinate table only, the declaration's its cutting areas as parcels too.
    for (const QString kind : {"ForestTaxationDescriptionCuttingArea", "ForestDeclaration"}) {
        SCOPED_TRACE(kind.toStdString());
        Example example(kind);
        // The backdrop: a table of the user's in a workspace of the settings.
        EditorSettings& settings = example.document().settings;
        settings.checkWs = true;
        settings.pathWs = example.folder.write("подложка/фон.wor", toAnsi("!Workspace\n"
                                                                          "Open Table \"Кварталы\" As Кварталы "
                                                                          "Interactive\nMap From Кварталы\n"));
        MapInfo& document = attachMapInfo();
        CreateMiTable(document, example.folder.path("подложка") + "/", "Кварталы",
                      CoordSys::fromClause(R"(CoordSys NonEarth Units "m" Bounds (0,0) (10000000,10000000))"));
        document.miCloseTable("Кварталы");
        const bool fromParcels = kind == "ForestDeclaration";
        TObjPrint print(example.document(), example.ui);
        print.formMenuName = "Схема участка";
        DrawingHost host;
        host.isExternal = false;
        ExecuteStylePaint(print, paintItem(example), host);
        EXPECT_EQ(example.ui.messages, QStringList());
        ASSERT_TRUE(host.miReport);
        const int window = host.miReport->miEvalInt("FrontWindow()");
        // The parcels' map has no binding lines; the coordinate table's lines are shown only in an outline.
        EXPECT_EQ(layersOf(*host.miReport, window), "Точки Лесосеки Кварталы");
        EXPECT_EQ(FileExists(example.folder.path("Привязки.tab")), !fromParcels);
        if (fromParcels)
            continue;
        for (const auto& [table, count] : {std::pair("Лесосеки", 1), std::pair("Точки", 3), std::pair("Привязки", 1)}) {
            EXPECT_FALSE(document.miIsTableOpen(table)) << table << " is closed where it was made";
            EXPECT_EQ(host.miReport->miTableRowCount(table), count) << table << " is opened from its file";
        }
    }
    setGisType(previous);
}

TEST(SchemeInMapInfo, DrawsTheDeclarationFromItsParcelsAndARunOfOneQuarterOnlyItsAreas) {
    const TGisType previous = gisType();
    setGisType(TGisType::gtMapInfo);
    // Two cutting areas of four corners each, in quarters 12 and 15; the other edition keeps to its coordinate table.
    struct Case {
        const char* kind;
        QString quarter;
        std::vector<int> areas;
        int points;
    };
    for (const Case& run : {Case{"ForestDeclaration", "", {1, 2}, 8}, Case{"ForestDeclaration", "15", {2}, 4},
                            Case{"ForestDeclaration44", "", {1, 2}, 6}}) {
        SCOPED_TRACE(Format("%s, quarter \"%s\"", run.kind, run.quarter).toStdString());
        Example example(run.kind);
        TObjPrint print(example.document(), example.ui, {}, run.quarter);
        print.formMenuName = "Схема участка"; // no page: the tables alone
        const std::optional<SchemeGeometry> scheme = schemeGeometry(print);
        ASSERT_TRUE(scheme);
        const bool fromParcels = QString(run.kind) == "ForestDeclaration";
        EXPECT_EQ(scheme->fromParcels, fromParcels);
        EXPECT_EQ(scheme->bindings.parcels.size(), fromParcels ? 0u : 1u);
        DrawingHost host;
        host.isExternal = false;
        ExecuteStylePaint(print, paintItem(example), host);
        EXPECT_EQ(example.ui.messages, QStringList());
        ASSERT_TRUE(host.miReport);
        host.miReport->miDo("Close Table Лесосеки"); // which writes what the instance holds of it
        host.miReport->miDo("Close Table Точки");
        const QString areas = runTool("ogrinfo", {"-al", "-q", example.folder.path("Лесосеки.tab")}).output;
        QStringList ids;
        for (const QString& line : areas.split('\n'))
            if (line.trimmed().startsWith("Id (Integer)"))
                ids << line.section('=', 1).trimmed();
        QStringList expected;
        for (int id : run.areas)
            expected << QString::number(id);
        EXPECT_EQ(ids, expected) << "an area of another quarter keeps its number" << areas;
        const QString points = runTool("ogrinfo", {"-so", "-al", example.folder.path("Точки.tab")}).output;
        EXPECT_TRUE(points.contains(Format("Feature Count: %d", run.points))) << points;
    }
    setGisType(previous);
}

TEST(SchemeInMapInfo, MakesTheTablesAndTheWindowInTheReportInstance) {
    const TGisType previous = gisType();
    setGisType(TGisType::gtMapInfo);
    Example example("ForestTaxationDescriptionCuttingArea");
    TObjPrint print(example.document(), example.ui);
    print.formMenuName = "Схема участка"; // neither of the two pages: nothing for the application to write
    DrawingHost host;
    host.isExternal = false;
    const XmlNode documents = example.document().description().Xde.find("Designer/PrintDocument/Documents");
    const std::vector<XmlNode> items = documents.children();
    const XmlNode item = *std::ranges::find_if(items, [](XmlNode each) { return each.attr("Style") == "stylePaint"; });
    ExecuteStylePaint(print, item, host);
    setGisType(previous);
    EXPECT_EQ(example.ui.messages, QStringList());
    ASSERT_TRUE(host.miReport);
    EXPECT_EQ(host.miReport->miEval("WindowInfo(FrontWindow(), 1)"), "Абрис лесосеки");
    for (const auto& [table, count] : {std::pair("Лесосеки", 1), std::pair("Точки", 3), std::pair("Привязки", 1)}) {
        host.miReport->miDo("Close Table %s", table); // which writes what the instance holds of it
        const QString info = runTool("ogrinfo", {"-so", "-al", example.folder.path(QString(table) + ".tab")}).output;
        EXPECT_TRUE(info.contains(Format("Feature Count: %d", count))) << table << info;
    }
    EXPECT_FALSE(FileExists(example.folder.path("Отчет.pdf")));
}

} // namespace kivo::test
