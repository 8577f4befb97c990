#include "framework/core/files.h"
#include "framework/core/text.h"
#include "framework/geometry/tab/gdal_support.h"
#include "framework/geometry/tab/ogr_geometry.h"
#include "framework/geometry/tab/tab_rows.h"
#include "framework/geometry/tab/tab_table_writer.h"
#include "framework/geometry/tab/tab_writer.h"
#include "tests/framework/geometry/shapes.h"
#include "tests/support/test.h"

#include <QDir>

#include <ogrsf_frmts.h>

#include <cmath>

namespace kivo {
namespace {

using test::shape;
using test::square;
using test::Vertices;

struct Given {
    TgxGeometry geometry;
    std::vector<TabCell> cells;
};

/// Columns as the features of both writers hold them; released with the last feature.
OGRFeatureDefn& makeColumns() {
    OGRFeatureDefn& columns = *new OGRFeatureDefn();
    columns.Reference();
    const std::tuple<const char*, OGRFieldType, int> kinds[] = {{"Кадастровый_номер", OFTString, 40},
                                                                {"Описание", OFTString, 12},
                                                                {"Номер", OFTInteger, 0},
                                                                {"Площадь", OFTReal, 0},
                                                                {"Дата", OFTDate, 0}};
    for (const auto& [name, type, width] : kinds) {
        OGRFieldDefn column(name, type);
        column.SetWidth(width);
        columns.AddFieldDefn(&column);
    }
    return columns;
}

Vertices moved(Vertices vertices, double north, double east) {
    for (auto& vertex : vertices)
        vertex = {vertex.X + north, vertex.Y + east};
    return vertices;
}

/// Each row's values as GDAL reads them: the fields, the style and the geometry.
std::vector<std::string> readRows(const QString& table) {
    const DatasetPtr dataset = openVectorFile(table);
    OGRLayer& layer = *dataset->GetLayer(0);
    std::vector<std::string> rows;
    while (const std::unique_ptr<OGRFeature> feature{layer.GetNextFeature()}) {
        std::string row;
        for (int i = 0; i < feature->GetFieldCount(); ++i)
            row += std::string(feature->IsFieldSetAndNotNull(i) ? feature->GetFieldAsString(i) : "<null>") + " | ";
        row += std::string(feature->GetStyleString() ? feature->GetStyleString() : "") + " | ";
        if (const OGRGeometry* geometry = feature->GetGeometryRef())
            row += geometry->exportToWkt();
        rows.push_back(row);
    }
    return rows;
}

TEST(TabRows, ARowsCellsComeBackFromTheirOneBuffer) {
    const QDate day(2023, 1, 15);
    const std::vector<TabCell> given = {QByteArray("50:21"),   {},      day, QByteArray(""),     QByteArray("ёлка № 5"),
                                        QByteArray("a\0b", 3), QDate(), {},  QByteArray("конец")};
    const TabCells cells(given);
    ASSERT_EQ(cells.size(), given.size());
    for (size_t i = 0; i < given.size(); ++i) {
        const TabCellView cell = cells.at(i);
        if (const QByteArray* text = std::get_if<QByteArray>(&given[i])) {
            const auto* view = std::get_if<std::string_view>(&cell);
            ASSERT_TRUE(view) << i;
            EXPECT_EQ(QByteArray(view->data(), qsizetype(view->size())), *text) << i;
            EXPECT_EQ(view->data()[view->size()], '\0') << i; // read as a C string by the number readers
        } else if (const QDate* date = std::get_if<QDate>(&given[i])) {
            ASSERT_TRUE(std::holds_alternative<QDate>(cell)) << i;
            EXPECT_EQ(std::get<QDate>(cell), *date) << i;
        } else {
            EXPECT_TRUE(std::holds_alternative<std::monostate>(cell)) << i;
        }
    }
    EXPECT_TRUE(std::holds_alternative<std::monostate>(cells.at(given.size())));
    EXPECT_EQ(TabCells().size(), 0u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(TabCells().at(0)));
}

TEST(TabRows, GdalReadsWhatWasGivenAsFromTheDriversTable) {
    std::vector<Given> given;
    // two polygons, the first with two holes, at centimetres far from the origin
    given.push_back(
        {shape({moved(square(0, 100), 844300.01, 5296100.07), moved(square(10, 5), 844300.01, 5296100.07),
                moved(square(50, 5), 844300.01, 5296100.07), moved(square(200, 10), 844300.01, 5296100.07)}),
         {QByteArray("11:19:0801020:1"), QByteArray("Поле «лес» ёЁ №5"), QByteArray("42"), QByteArray("12.5"),
          QDate(2020, 1, 15)}});
    given.push_back({shape({{{844000.5, 5296000.25}, {844010.75, 5296020.5}}}), {{}, {}, {}, {}, {}}});
    given.push_back({shape({{{1, 2}, {3, 4}, {5, 7}}, {{10, 10}, {11, 12}}}),
                     {QByteArray("11:19:0801020:2"),
                      QByteArray("Очень длинное значение"),
                      QByteArray("-7"),
                      QByteArray("1e3"),
                      {}}});
    TgxGeometry points;
    points.AddGeometryObject().AddCoord(1.01, 2.02);
    points.AddGeometryObject().AddCoord(3.03, 4.04);
    given.push_back({std::move(points), {QByteArray("точки"), {}, QByteArray("99999999999"), QByteArray("abc"), {}}});
    given.push_back(
        {TgxGeometry(), {QByteArray("plain"), QByteArray("без объекта"), QByteArray("abc"), {}, QDate(1999, 12, 31)}});
    TgxGeometry mixed = shape({square(0, 1)});
    TgxCustomGeometry& line = mixed.AddGeometryObject();
    for (const auto& [x, y] : Vertices{{7, 8}, {9, 10}, {12, 11}})
        line.AddCoord(x, y);
    mixed.AddGeometryObject().AddCoord(20, 30);
    given.push_back({std::move(mixed), {QByteArray("смесь"), {}, {}, {}, {}}});
    OGRFeatureDefn& columns = makeColumns();
    std::vector<TabRow> ours;
    std::vector<std::unique_ptr<OGRFeature>> driver;
    for (const Given& row : given) {
        auto& feature = driver.emplace_back(std::make_unique<OGRFeature>(&columns));
        for (size_t i = 0; i < row.cells.size(); ++i)
            if (const QByteArray* text = std::get_if<QByteArray>(&row.cells[i]))
                feature->SetField(int(i), text->constData());
            else if (const QDate* date = std::get_if<QDate>(&row.cells[i]))
                feature->SetField(int(i), date->year(), date->month(), date->day());
        feature->SetGeometryDirectly(toOgrGeometry(row.geometry).release());
        const std::vector<TabObject> objects = tabObjects(row.geometry);
        if (objects.empty())
            ours.push_back({row.cells, {}});
        for (const TabObject& object : objects)
            ours.push_back({row.cells, object});
    }
    const test::TempFolder folder;
    const CoordSys plan = CoordSys::fromClause("CoordSys NonEarth Units \"m\"");
    writeTabFeatures(folder.path("Драйвер.tab"), columns, plan, OGREnvelope(), std::move(driver),
                     {"Кадастровый_номер"});
    writeTabRows(folder.path("Наша.tab"), columns, plan, OGREnvelope(), ours, {"Кадастровый_номер"});
    columns.Release();

    EXPECT_EQ(readFile(folder.path("Наша.ind")), readFile(folder.path("Драйвер.ind")));
    const std::vector<std::string> rows = readRows(folder.path("Наша.tab"));
    EXPECT_EQ(rows, readRows(folder.path("Драйвер.tab")));
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_THAT(rows[0], testing::AllOf(testing::StartsWith("11:19:0801020:1 | Поле «лес» ё | 42 | 12.5 | 2020/01/15"),
                                        testing::HasSubstr("MULTIPOLYGON (((5296100.07 844300.01,5296200.07 "
                                                           "844300.01,5296200.07 844400.01")));
    EXPECT_THAT(rows[1], testing::StartsWith(" |  | 0 | 0 | <null> | "));
    EXPECT_THAT(rows[1], testing::HasSubstr("LINESTRING (5296000.25 844000.5,5296020.5 844010.75)"));
    EXPECT_THAT(rows[2], testing::StartsWith("11:19:0801020:2 | Очень длинно | -7 | 1000 |"));
    EXPECT_THAT(rows[2], testing::HasSubstr("MULTILINESTRING ((2 1,4 3,7 5),(10 10,12 11))"));
    EXPECT_THAT(rows[3], testing::AllOf(testing::StartsWith("точки |  | 2147483647 | 0 |"),
                                        testing::HasSubstr("POINT (2.02 1.01)")));
    EXPECT_THAT(rows[4], testing::HasSubstr("POINT (4.04 3.03)"));
    EXPECT_THAT(rows[5], testing::StartsWith("plain | без объекта | 0 | 0 | 1999/12/31 |"));
    EXPECT_THAT(rows[6] + rows[7] + rows[8],
                testing::AllOf(testing::HasSubstr("POLYGON ((0 0,1 0,1 1,0 1,0 0))"),
                               testing::HasSubstr("LINESTRING (8 7,10 9,11 12)"), testing::HasSubstr("POINT (30 20)")));

    const DatasetPtr dataset = openVectorFile(folder.path("Наша.tab"));
    const std::unique_ptr<OGRFeature> first{dataset->GetLayer(0)->GetFeature(1)};
    EXPECT_NEAR(first->GetGeometryRef()->toMultiPolygon()->get_Area(), 100 * 100 - 2 * 5 * 5 + 10 * 10, 1e-6);
    EXPECT_THAT(QString::fromUtf8(test::runTool("ogrinfo", {"-al", "-so", folder.path("Наша.tab")}).output),
                testing::AllOf(HasText("Кадастровый_номер: String (40.0)"), HasText("Feature Count: 9")));
}

/// The index and the data of a table of one text column holding the keys, as we write them and as the driver does.
struct IndexFiles {
    QByteArray ours, drivers, oursData, driversData;
};

IndexFiles indexOf(std::initializer_list<const char*> keys) {
    OGRFeatureDefn& columns = *new OGRFeatureDefn();
    columns.Reference();
    OGRFieldDefn column("Номер", OFTString);
    column.SetWidth(20);
    columns.AddFieldDefn(&column);
    std::vector<TabRow> ours;
    std::vector<std::unique_ptr<OGRFeature>> driver;
    for (const char* key : keys) {
        ours.push_back({{QByteArray(key)}, {}});
        driver.emplace_back(std::make_unique<OGRFeature>(&columns))->SetField(0, key);
    }
    const test::TempFolder folder;
    const CoordSys plan = CoordSys::fromClause("CoordSys NonEarth Units \"m\"");
    writeTabFeatures(folder.path("Драйвер.tab"), columns, plan, OGREnvelope(), std::move(driver), {"Номер"});
    writeTabRows(folder.path("Наша.tab"), columns, plan, OGREnvelope(), ours, {"Номер"});
    columns.Release();
    return {readFile(folder.path("Наша.ind")), readFile(folder.path("Драйвер.ind")), readFile(folder.path("Наша.dat")),
            readFile(folder.path("Драйвер.dat"))};
}

TEST(TabRows, TheIndexOrdersItsKeysAsTheDriversDoes) {
    // Keys that share their first bytes and differ only beyond the eight after them, equal ones (cut to the width,
    // or in another letter case), letters above ASCII in CP1251, a key that is all the shared bytes, and an empty
    // one: as many as one leaf of the driver's holds.
    const IndexFiles files =
        indexOf({"11:19:0801020:12", "11:19:0801020:13", "11:19:0801020:12", "11:19:0801020:1", "11:19:0801020:12a",
                 "11:19:0801020:12A", "11:19:080102Я:1", "11:19:0801020:12345678", "11:19:0801020:123456XY",
                 "11:19:", "11:19:0801020:12я", "11:19:0801020:12Я", "11:19:0801020:9", "11:19:0801020:10",
                 "11:19:0801020:12345677", "11:19:0801020:1234567b", "11:19:0801020:1234567B", ""});
    EXPECT_EQ(files.ours, files.drivers);
    EXPECT_EQ(files.oursData, files.driversData);
}

TEST(TabRows, RowsOfOneKeyTogetherOrApartAreIndexedAsTheDriverDoes) {
    // The points of an object share its key and follow each other; the same key comes again further down, in other
    // letters' case, and next to a key that only its last letter tells apart.
    const IndexFiles files =
        indexOf({"11:19:0801020:12", "11:19:0801020:12", "11:19:0801020:12", "11:19:0801020:7", "11:19:0801020:7",
                 "11:19:0801020:12", "11:19:0801020:1a", "11:19:0801020:1A", "11:19:0801020:1b", "11:19:0801020:7", "",
                 "", "11:19:0801020:12", "11:19:0801020:1a", "11:19:0801020:7", "11:19:0801020:7"});
    EXPECT_EQ(files.ours, files.drivers);
}

/// The table's files as TgxMapinfoTable writes them with `set` giving each row's first three cells their value.
QByteArrayList tableFiles(const QString& path, size_t rows, const std::function<void(TgxMapinfoTable&, size_t)>& set) {
    TgxMapinfoTable table;
    table.FileName = path + ".tab";
    table.CoordSysString = "CoordSys NonEarth Units \"m\"";
    table.CreateTable({{.FieldName = "Кадастровый_номер", .width = 40, .indexed = true},
                       {.FieldName = "Описание", .width = 12},
                       {.FieldName = "Номер", .FieldType = TabFieldType::Integer},
                       {.FieldName = "Площадь", .FieldType = TabFieldType::Float},
                       {.FieldName = "Дата", .FieldType = TabFieldType::Date}});
    for (size_t row = 0; row < rows; ++row) {
        table.CreateFeature();
        set(table, row);
        table.WriteActiveFeature();
    }
    table.CloseTable();
    return {readFile(path + ".tab"), readFile(path + ".dat"), readFile(path + ".ind")};
}

/// The same files as writeTabRows makes them from these texts in UTF-8.
QByteArrayList givenFiles(const QString& path, const QByteArrayList& texts) {
    OGRFeatureDefn& columns = makeColumns();
    std::vector<TabRow> rows;
    for (const QByteArray& text : texts)
        rows.push_back({{text, text, text}, {}});
    writeTabRows(path + ".tab", columns, CoordSys::fromClause("CoordSys NonEarth Units \"m\""), OGREnvelope(), rows,
                 {"Кадастровый_номер"});
    columns.Release();
    return {readFile(path + ".tab"), readFile(path + ".dat"), readFile(path + ".ind")};
}

TEST(TabRows, TextsSetAsTheProgramHoldsThemAreStoredAsTheirUtf8Is) {
    // A text column's text is recoded once, as it is set: what CP1251 lacks, a character beyond the basic plane, a
    // lone surrogate, a zero and a text longer than its column end as the text's UTF-8 given to the writer does. A
    // number column reads the text as it is.
    const QString texts[] = {"11:19:0801020:15",
                             "Кадастровый квартал ёЁ №5 «лес» – 100 € ™",
                             "Поле_中 α",
                             "😀 смайл",
                             QString("край") + QChar(0xD800) + "х" + QChar(0xDC00),
                             QString("ab") + QChar(0) + "в",
                             QString("б") + QChar(0) + "в",
                             "12☃3",
                             ""};
    const test::TempFolder folder;
    QByteArrayList utf8;
    for (const QString& text : texts)
        utf8 << text.toUtf8();
    EXPECT_EQ(tableFiles(folder.path("Наша"), std::size(texts),
                         [&](TgxMapinfoTable& table, size_t row) {
                             for (int column = 0; column < 3; ++column)
                                 table.SetFieldValue(texts[row], column);
                         }),
              givenFiles(folder.path("Данные"), utf8));

    // Given in UTF-8, a text is recoded straight from it, or read first when it is no plain UTF-8 of the basic plane.
    utf8 << "\xff"
         << "a\xe2\x80"
         << "\xed\xa0\x80 ю"
         << "\xc0\x80 я"
         << "\xe0\x80\xaf"
         << "б\xd0"
         << "\xef\xbb\xbfщ" << QByteArray("а\0б", 4);
    QByteArrayList read;
    for (const QByteArray& text : utf8)
        read << QString::fromUtf8(text.constData(), int(text.size())).toUtf8();
    EXPECT_EQ(tableFiles(folder.path("Байты"), size_t(utf8.size()),
                         [&](TgxMapinfoTable& table, size_t row) {
                             for (int column = 0; column < 3; ++column)
                                 table.SetFieldText(utf8[qsizetype(row)].toStdString(), column);
                         }),
              givenFiles(folder.path("Прочитанные"), read));
}

TEST(TabRows, ManyRowsAndLongObjectsKeepTheirIndexes) {
    OGRFeatureDefn& columns = makeColumns();
    std::vector<TabRow> rows;
    // GDAL finds no key beyond ASCII through the index of a CP1251 table, the driver's own included.
    const auto key = [](int i) { return QString("kad-%1").arg(i % 700).toUtf8(); };
    for (int i = 0; i < 3000; ++i)
        rows.push_back({{key(i), {}, QByteArray::number(i), {}, {}},
                        TabObject{TabObject::Point, {{{i % 60 * 10.0, i / 60 * 10.0}}}}});
    TabObject circle{TabObject::Region, {{}}, {0}};
    for (int i = 0; i <= 40000; ++i)
        circle.parts[0].push_back({300 + 100 * std::cos(i * M_PI / 20000), 300 + 100 * std::sin(i * M_PI / 20000)});
    rows.push_back({{QByteArray("round"), QByteArray("круг")}, circle});
    const test::TempFolder folder;
    writeTabRows(folder.path("Много.tab"), columns, CoordSys::fromClause("CoordSys NonEarth Units \"m\""),
                 OGREnvelope(), rows, {"Кадастровый_номер"});
    columns.Release();

    EXPECT_THAT(fromAnsi(readFile(folder.path("Много.tab"))).toStdString(), testing::HasSubstr("!version 450"));
    const DatasetPtr dataset = openVectorFile(folder.path("Много.tab"));
    OGRLayer& layer = *dataset->GetLayer(0);
    const auto count = [&] {
        layer.ResetReading();
        int found = 0;
        while (const std::unique_ptr<OGRFeature> feature{layer.GetNextFeature()})
            ++found;
        return found;
    };
    // A window of 6 × 4 points; one that holds only the circle's edge; one beyond everything.
    const std::tuple<double, double, double, double, int> windows[] = {
        {95, 195, 145, 235, 20}, {391, 291, 399, 299, 1}, {1000, 1000, 2000, 2000, 0}, {-1, -1, 1000, 1000, 3001}};
    for (const auto& [minX, minY, maxX, maxY, expected] : windows) {
        layer.SetSpatialFilterRect(minX, minY, maxX, maxY);
        EXPECT_EQ(count(), expected) << minX << " " << minY;
    }
    layer.SetSpatialFilter(nullptr);
    for (const auto& [value, expected] : std::vector<std::pair<QString, int>>{
             {"kad-0", 5}, {"kad-699", 4}, {"kad-350", 4}, {"round", 1}, {"kad-7000", 0}}) {
        layer.SetAttributeFilter(qUtf8Printable("\"Кадастровый_номер\" = '" + value + "'"));
        EXPECT_EQ(count(), expected) << value.toStdString();
    }
    layer.SetAttributeFilter("\"Кадастровый_номер\" = 'round'");
    layer.ResetReading();
    const std::unique_ptr<OGRFeature> round{layer.GetNextFeature()};
    ASSERT_TRUE(round);
    EXPECT_EQ(round->GetGeometryRef()->toPolygon()->getExteriorRing()->getNumPoints(), 40001);
    EXPECT_NEAR(round->GetGeometryRef()->toPolygon()->get_Area(), M_PI * 100 * 100, 0.5);
}

TEST(TabRows, EveryCoordinateSystemKeepsCentimetresOrTheirDegrees) {
    const std::tuple<QString, TabVertex, QString, QString> cases[] = {
        {"CoordSys NonEarth Units \"m\"", {-1534567.89, 392345.67}, "POINT (-1534567.89 392345.67)", "Nonearth"},
        {"CoordSys Earth Projection 8, 1001, \"m\", 27, 0, 1, 5500000, 0",
         {5296100.07, 844300.01},
         "POINT (5296100.07 844300.01)",
         "Pulkovo 1942"},
        {"CoordSys Earth Projection 1, 104", {60.6123456, 56.8123457}, "POINT (60.6123456 56.8123457)", "WGS"},
    };
    for (const auto& [clause, vertex, point, system] : cases) {
        OGRFeatureDefn& columns = makeColumns();
        const test::TempFolder folder;
        writeTabRows(folder.path("Система.tab"), columns, CoordSys::fromClause(clause), OGREnvelope(),
                     {{{QByteArray("точка")}, TabObject{TabObject::Point, {{vertex}}}}});
        columns.Release();
        EXPECT_THAT(QString::fromUtf8(test::runTool("ogrinfo", {"-al", folder.path("Система.tab")}).output),
                    testing::AllOf(HasText(point), HasText(system), HasText("Кадастровый_номер (String) = точка")))
            << clause.toStdString();
    }
}

} // namespace
} // namespace kivo
