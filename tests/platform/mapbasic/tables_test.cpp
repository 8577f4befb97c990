#include "platform/mapbasic/desktop.h"
#include "tests/platform/mapbasic/mapinfo_fixture.h"

#include <QPolygonF>

namespace kivo::test {
namespace {

using Tables = MapInfoTest;

TEST_F(Tables, ReadBackInOgrinfo) {
    createTable("Контура", zone7);
    mi.miDo("Dim O2, O3 As Object");
    for (const double side : {100.0, 10.0}) {
        mi.miDo("Create Pline Into Variable O3 0");
        int node = 0;
        for (const QPointF corner : {QPointF(-1, -1), QPointF(-1, 1), QPointF(1, 1), QPointF(1, -1), QPointF(-1, -1)})
            mi.miDo("Alter Object O3 Node Add Position 1, %d (%.8f, %.8f)", ++node, 7412345.67 + corner.x() * side,
                    6123456.78 + corner.y() * side);
        mi.miDo("O3 = ConvertToRegion(O3)");
        mi.miDo(side == 100 ? "O2 = O3" : "O2 = Erase(O2, O3)");
    }
    EXPECT_NEAR(mi.miEvalDbl("CartesianArea(O2, \"sq m\")"), 200 * 200 - 20 * 20, 1e-3);
    mi.miDo("Alter Object O2 Info 2, MakePen(2, 21, 16711680)");
    mi.miDo("Insert Into Контура(Obj, Id, Номер) Values(O2, 7, \":ЗУ1\")");
    mi.miDo("Commit Table Контура");
    mi.miDo("Insert Into Контура(Id) Values(8)"); // never committed
    mi.miDo("Close Table контура");

    const QString text = ogrinfo("Контура.tab");
    for (const char* expected :
         {"Feature Count: 1", "Id (Integer) = 7", "Номер (String) = :ЗУ1", "7412245.67 6123356.78",
          "7412355.67 6123466.78", "c:#ff0000", "mapinfo-pen-21", "7500000"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
}

TEST_F(Tables, AreWrittenOnlyWhenTheFileIsNeeded) {
    createTable("T");
    insertBox("T", 1, {0, 0, 1, 1});
    insertBox("T", 2, {0, 0, 1, 1});
    EXPECT_TRUE(ogrinfo("T.tab").contains("Feature Count: 0"));

    MapInfo other(startMapInfoServer(false));
    EXPECT_EQ(other.miTableRowCount(other.miOpenTable(folder.path("T"))), 2);

    insertBox("T", 3, {0, 0, 1, 1});
    other.miDo("Pack Table T  Graphic Data");
    mi.attach({});
    other.attach({}); // it changed nothing, so its older copy is not written over the file
    EXPECT_TRUE(ogrinfo("T.tab").contains("Feature Count: 3"));
}

TEST_F(Tables, ThatCannotBeWrittenRefuseTheCommitAndStillClose) {
    folder.write("M.mid", "1\n");
    mi.miOpenTable(folder.write("M.mif", "Version 300\nColumns 1\n Id Integer\nData\nPoint 1 2\n"));
    mi.miDo("Update M Set Id = 2");
    EXPECT_THROW(mi.miDo("Commit Table M"), EMapBasicError);
    EXPECT_THROW(mi.miDo("Alter Table M(Add X Float)"), EMapBasicError);

    createTable("T");
    insertBox("T", 1, {0, 0, 1, 1});
    QDir(folder.path()).removeRecursively();
    mi.miDo("Close All");
    EXPECT_EQ(mi.miEvalInt("NumTables()"), 0);
}

TEST_F(Tables, ChangeThroughAQuery) {
    createTable("T");
    for (const int id : {3, 1, 2, 1})
        insertBox("T", id, {0, 0, 1, 1});
    mi.miDo("Alter Table T(Add Short Char(40))");
    mi.miDo("Select Id From T Where Id > 0 Into G NoSelect Group By Id");
    EXPECT_EQ(walk("G"), "1 2 3");
    EXPECT_THROW(mi.miDo("Delete From G"), EMapBasicError);

    mi.miDo("Select * From T Order By Id Desc Into Q NoSelect");
    mi.miDo("Update Q Set Short = \"x\" + Id, X = 0.5 Where RowId = 2");
    mi.miDo("Fetch Rec 3 From T");
    EXPECT_EQ(mi.miEval("T.Short + T.X + T.RowId"), "x20.53");

    mi.miDo("Commit Table T");
    mi.miDo("Select * From T Where Id = 1 Into Q NoSelect");
    mi.miDo("Delete From Q");
    EXPECT_EQ(mi.miTableRowCount("T"), 2);
    mi.miDo("Rollback Table T");
    EXPECT_EQ(mi.miTableRowCount("T"), 4);
    mi.miDo("Close Table T");
    EXPECT_EQ(mi.miEvalInt("NumTables()"), 0);
}

TEST_F(Tables, JoinAcrossCoordinateSystems) {
    createTable("Сетка", zone7);
    for (int i = 0; i < 9; ++i)
        insertBox("Сетка", i + 1, {7500000.0 + i % 3 * 100, 6100000.0 + i / 3 * 100, 100, 100});
    mi.miDo("Commit Table Сетка As %s CoordSys Earth Projection 1, 104", file("Кварталы"));
    mi.miOpenTable(folder.path("Кварталы.TAB"));
    createTable("Запрос", zone7);
    insertBox("Запрос", 20, {7500210, 6100210, 10, 10});
    insertBox("Запрос", 10, {7500050, 6100050, 49.5, 10}); // half a metre short of square 2

    const QString join = "select * from Кварталы, Запрос where Кварталы.obj Intersects Запрос.obj into R noselect";
    mi.miDo(join);
    EXPECT_EQ(walk("R"), "1 9");
    mi.miDo("Update Запрос Set Obj=Buffer(Obj,3,1,\"m\")");
    mi.miDo(join);
    EXPECT_EQ(walk("r", "ID_2"), "10 10 20");
    EXPECT_FALSE(mi.miTableExists("Selection"));

    const HostSelection found = readMapInfoTable(mi, "R", CoordSys::fromClause(zone7));
    EXPECT_EQ(found.features.at(1).attribute("номер"), "№2");
    const auto& ring = found.features[1].shapes.at(0).rings[0];
    const QRectF square = QPolygonF(QVector<QPointF>(ring.begin(), ring.end())).boundingRect();
    EXPECT_NEAR(square.left(), 7500100, 0.02);

    mi.miDo("Create Object As Union From Запрос Into Variable O");
    mi.miDo("Select * From Кварталы Where Obj Contains Entire O Or Obj Contains Part O And Id > 1");
    EXPECT_EQ(walk("Selection"), "2 9");
}

TEST_F(Tables, AJoinTriesOnlyTheRowsThatTheIndexGives) {
    createTable("A");
    for (int id = 0; id < 5; ++id)
        insertBox("A", id, {id * 10.0, 0, 5, 5});
    createTable("B");
    insertBox("B", 0, {21, 1, 1, 1});
    // Trying row 0 of A would divide by zero.
    mi.miDo("Select * From A, B Where 1 / A.Id > 0 And A.Obj Intersects B.Obj Into R NoSelect");
    mi.miDo("Select * From B, A Where 1 / A.Id > 0 And B.Obj Within A.Obj Into S NoSelect");
    EXPECT_EQ(walk("R") + walk("S", "Id_2"), "22");
}

TEST_F(Tables, NumberColumnsEqualToANumberFindTheSameRowsAsTheWholeCondition) {
    createTable("T");
    mi.miDo("Insert Into T(Id, X) Values(1, 2.5)");
    mi.miDo("Insert Into T(Id, X) Values(2, 0)");
    mi.miDo("Insert Into T(Номер) Values(\"без номера\")"); // an empty Id is 0, an empty X too
    mi.miDo("Insert Into T(Id, X) Values(2, 2.5)");
    mi.miDo("Commit Table T");
    const std::pair<const char*, const char*> cases[] = {
        {"Id = 2", "2 2"},
        {"Id = 0", "0"},
        {"Id = 2 And X = 2.5", "2"},
        {"X = 2.5 And Id = 1 + 1", "2"},
        {"Id = 1 Or X = 0", "1 2 0"},
        {"Id = \"2\"", "2 2"},
        {"Id = 3 And 1 / 0 > 1", ""}, // no row is left to try the division on
    };
    for (const auto& [condition, found] : cases) {
        mi.miDo("Select * From T Where %s Into Q NoSelect", condition);
        EXPECT_EQ(walk("Q"), found) << condition;
    }
    mi.miDo("Update T Set X = 7 Where Id = 2 And X = 0");
    mi.miDo("Select * From T Where X = 7 Into Q NoSelect");
    EXPECT_EQ(walk("Q"), "2");
}

TEST_F(Tables, RegisterATextFile) {
    const QString path = folder.write("Список.txt", toAnsi("Квартал\tВыдел\r\n12\t\"3а\"\r\n14\r\n"));
    mi.miDo("Register Table %s Type \"ASCII\" Titles", mapBasicString(path));
    EXPECT_EQ(walk(mi.miOpenTable(folder.path("Список.tab")), "Выдел"), "3а ");
}

} // namespace
} // namespace kivo::test
