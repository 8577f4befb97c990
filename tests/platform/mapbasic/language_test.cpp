#include "framework/core/settings.h"
#include "tests/platform/mapbasic/mapinfo_fixture.h"

#include <QScopeGuard>

namespace kivo::test {
namespace {

using Language = MapInfoTest;

TEST_F(Language, EvaluatesExpressions) {
    const std::pair<const char*, const char*> cases[] = {
        {"1 + 2 * -3 - 4 / 8", "-5.5"},
        {"7512345.67 + 1e-2", "7512345.68"},
        {"1 = 2 And 1 = 1 Or Not 2 < 1", "T"},
        {"\"Лес\" = \"лЕС\"", "T"},
        {"3 <> All(1, 2) And Not 3 = Any(1, 2)", "T"},
        {"InStr(1, \"50:21:0000000\", \":0000000\")", "6"},
        {"\"a\"\"'\" + Chr$(33) & 1", "a\"'!1"},
        {"PathToTableName$(\"C:\\карты\\50 Участки.TAB\")", "_50_Участки"},
        {"Str$(Overlap(Buffer(CreatePoint(0, 0), 12, 1, \"m\"), CreatePoint(5, 5)))", ""},
        {"CreatePoint(1, 1) Within Buffer(CreateLine(0, 0, 2, 2), 12, 1, \"m\")", "T"},
    };
    for (const auto& [expression, answer] : cases)
        EXPECT_EQ(mi.miEval(expression), answer) << expression;
}

TEST_F(Language, RefusesWhatItDoesNotKnow) {
    createTable("T");
    mi.miDo("Dim p As Pen\nDim s As String\ns = \"Run Command s\"");
    for (const char* command :
         {"Frobnicate T", "Dim p As Pen", "Undim q", "q = 1", "p = 1", "Close Table U", "Close Table T T",
          "Select * From T Where Nothing = 1 Into Q", "Select * From T Into T", "Update T Set Nothing = 1",
          "Insert Into T(Id) Values(1, 2)", "Insert Into T(Id) Values(\"x\")", "Open Table \"/no/such\"",
          "Set CoordSys Earth Projection", "Set Map Window 7 Zoom Entire", "Run Command s", "s = \"open",
          "Run Application \"/bin/true\""})
        EXPECT_THROW(mi.miDo(command), EgxException) << command;
    for (const QString& expression : {QString("T.Nothing"), QString("TableInfo(U, 8)"), QString("1 / 0"),
                                      QString("1 1"), QString("MakePen(1)"), QString(100'000, '(')})
        EXPECT_THROW(mi.miEval(expression), EgxException) << expression.left(20).toStdString();
    EXPECT_EQ(mi.miTableRowCount("T"), 0); // still open, and untouched
}

TEST_F(Language, OutsideTextChangesNoStatement) {
    const QString hostile = "a\") 'x\nClose All\r\n\"";
    QDir().mkpath(folder.path(hostile));
    mi.miDo("Create Table T(Name Char(99)) File %s", file(hostile + "/T"));
    mi.miDo("Insert Into T(Name) Values(%s)", mapBasicString(hostile));
    mi.miDo("Run Command %s", mapBasicString("Commit Table T As " + file(hostile + "/U")));

    mi.miCloseTable("U\nClose All");
    EXPECT_FALSE(mi.miIsTableOpen(hostile));
    const QString name = mi.miOpenTable(folder.path(hostile + "/U.tab"), hostile);
    EXPECT_EQ(mi.miEval("%s.Name", name), hostile);
    EXPECT_EQ(mi.miEvalInt("NumTables()"), 2);
}

TEST_F(Language, HelpersFindAndNameTables) {
    createTable("Участки");
    mi.miDo("Commit Table Участки As %s", file("Копия"));
    EXPECT_EQ(mi.miOpenTableLocal(folder.path("УЧАСТКИ.TAB"), "Другое"), "Участки");
    EXPECT_EQ(mi.miFindTableByPath("Участки.mapinfo"), "Участки");
    EXPECT_THROW(mi.miOpenTableLocal(folder.path("Копия.tab"), "Участки"), EMapBasicError);
    EXPECT_EQ(mi.miOpenTable(folder.path("Копия.tab"), "участки.tab"), "участки_2");
    mi.miCloseByPath(folder.path("Копия.tab"));
    EXPECT_EQ(mi.miOpenTableLocal(folder.path("Копия.tab"), "Участки~1"), "Участки~1");
    EXPECT_TRUE(mi.miColumnExists("Участки~1", "НОМЕР"));
    EXPECT_FALSE(mi.miColumnExists("Участки~1", "Нет"));
    mi.miCloseTable("Участки~1");
    EXPECT_EQ(mi.miEvalInt("NumTables()"), 1);
}

TEST_F(Language, ADrawingGoesToOneOfTwoInstances) {
    const auto restore = qScopeGuard([before = gisType()] {
        setGisType(before);
        gxMapInfo().attach({});
    });
    EXPECT_FALSE(gxMapInfo().miOpened());
    EXPECT_THROW(drawingMapInfo(nullptr, false).miEval("1"), EMapBasicError);
    attachMapInfo().miDo("Dim s As String\ns = \"document\"");
    TMI_Report report;
    TMI_Report().miDo("Dim s As String\ns = \"report\"");

    setGisType(TGisType::gtMapInfo);
    EXPECT_EQ(drawingMapInfo(&report, true).miEval("s"), "document");
    EXPECT_EQ(drawingMapInfo(&report, false).miEval("s"), "report");
    setGisType(TGisType::gtQGIS);
    EXPECT_EQ(drawingMapInfo(&report, true).miEval("s"), "report");
}

TEST_F(Language, TableInfoGivesTheSmallestCornerOfTheObjects) {
    createTable("Граница");
    EXPECT_THROW(mi.miEval("TableInfo(Граница, 20)"), EMapBasicError); // no objects yet
    insertBox("Граница", 1, QRectF(QPointF(7400100, 420300), QPointF(7400500, 420900)));
    insertBox("Граница", 2, QRectF(QPointF(7400000, 420400), QPointF(7400200, 420500)));
    EXPECT_EQ(mi.miEvalDbl("TableInfo(Граница, 20)"), 7400000);
    EXPECT_EQ(mi.miEvalDbl("TableInfo(Граница, 21)"), 420300);
}

TEST_F(Language, AnApplicationIsARoutineOfOurs) {
    registerApplication("Probe.mbx", [](MapInfo& caller, const QString&) { caller.miDo("Dim ran As Logical"); });
    mi.miDo("Run Application \"C:\\Apps\\..\\PROBE.MBX\"");
    EXPECT_EQ(mi.miEval("ran"), "F");
}

} // namespace
} // namespace kivo::test
