#include "tests/plan/xml/forestry_fixture.h"

#include "framework/core/errors.h"
#include "plan/xml/forestry/plot_design.h"

namespace kivo::test {
namespace {

const QString root = "/forestPlotDesignDocumentation";
const QString kind = "ForestPlotDesignDocumentation/P.xml";
const QString north = "<ns0:forestry id='7' name='Лесное'/><ns0:subforestry id='12' name='Северное'/>";

Forest plot(const QString& controls) {
    return Forest(controls, {}, kind);
}

TEST(PlotDesign, UsageTypesTakeTheirLayoutFromTheVersion) {
    const QString usage = root + "/usageTypes", designed = root + "/designingUse";
    Forest form = plot(projectTable(usage, {"location:row/location", "row/usageType"}) +
                       projectTable(designed, {"location:row/location", "row/usageType"}));
    form.rows(usage, {{"12=Северное#3=Бор#5#1,2#;12=Северное#3=Бор#6#4#;", "7=Заготовка древесины"},
                      {"", "Рекреация"},
                      {"", "1= с пробелом "}});
    form.rows(designed, {{"12=Северное##5##;", "2=Охота"}});
    const QString nodes = styled("stTPU", usage, "U") + styled("stDesigningUsePDLU", designed, "D");

    for (const char* version : {"4.2", ""}) {
        const QString written = form.raw(nodes, version);
        EXPECT_THAT(written, HasText("<U><ns8:location>" + north + "<ns0:tract id='3' name='Бор'/>")) << version;
        EXPECT_THAT(written, HasText("</ns8:location><ns8:usageTypeInfo><ns8:row><ns8:usageType name='Заготовка "
                                     "древесины'/></ns8:row><ns8:row><ns8:usageType name='Рекреация'/></ns8:row>"
                                     "<ns8:row><ns8:usageType name=' с пробелом'/></ns8:row></ns8:usageTypeInfo></U>"));
        EXPECT_THAT(written, HasText("<D><row><ns3:location>" + north));
        EXPECT_THAT(written, HasText("</ns3:location><ns3:usageType name='Охота'/></row></D>"));
    }
    const QString later = form.raw(nodes, "4.4");
    EXPECT_THAT(later, HasText("<U><ns8:row><ns8:usageType name='Заготовка древесины'/><ns8:locationInfo><ns8:row>"
                               "<ns8:location>" +
                               north + "<ns0:tract id='3' name='Бор'/><ns0:quarter>5</ns0:quarter>"));
    EXPECT_THAT(later, HasText("<ns0:quarter>6</ns0:quarter><ns0:taxationUnit>4</ns0:taxationUnit></ns8:location>"
                               "</ns8:row></ns8:locationInfo></ns8:row><ns8:row><ns8:usageType name='Рекреация'/>"
                               "<ns8:locationInfo/></ns8:row>"));
    EXPECT_THAT(later, HasText("<D><ns8:row><ns8:usageType name='Охота'/><ns8:locationInfo><ns8:row><ns8:location>" +
                               north + "<ns0:quarter>5</ns0:quarter>"));

    form.rows(usage, {});
    EXPECT_THAT(form.raw(nodes, "4.2"), HasText("<U/>"));
}

TEST(PlotDesign, EncumbrancesParseTheirDatesAndReportWhatIsNoDate) {
    const QString path = root + "/encumbrances";
    Forest form = plot(grid(path, {"row/location", "row/solution", "row/usageType", "row/date"}));
    form.rows(path, {{"", "Решение 5", "3=Сенокошение", "1.2.2023"}, {"", "", "", ""}, {"", "", "", " вчера "}});
    const QString node = styled("stEncumbrancesPDLU", path);

    const QString later = form.raw(node, "4.4");
    EXPECT_THAT(later, HasText("<S><ns13:row><ns13:usageType name='Сенокошение'/><ns13:solution>Решение 5"
                               "</ns13:solution><ns13:date>2023-02-01</ns13:date><ns13:locationInfo/></ns13:row>"
                               "<ns13:row><ns13:usageType name=''/><ns13:solution/><ns13:date/>"));
    EXPECT_THAT(later, HasText("<ns13:date>вчера</ns13:date>"));
    ASSERT_EQ(form.errors.size(), 1);
    EXPECT_THAT(form.errors[0], HasText("строке 3"));
    EXPECT_THAT(form.raw(node, "4.2"),
                HasText("<row><ns3:location/><ns3:solution>Решение 5</ns3:solution><ns3:usageType "
                        "name='Сенокошение'/><ns3:date>2023-02-01</ns3:date></row>"));

    Forest narrow = plot(grid(path, {"row/location", "row/solution"}));
    narrow.rows(path, {{"", ""}});
    EXPECT_THROW(narrow.raw(node, "4.4"), EgxException);
}

const QStringList taxationColumns = {
    "row/object",
    "row/area",
    "row/cadastralNumber",
    "location:row/location",
    "row/specialPurpose",
    "row/protectionCategory",
    "row/farm",
    "row/tree",
    "row/nameLand",
    "row/bonitet",
    "row/volume",
    "row/treeStoreyInfo/row/treeStorey",
    "row/treeStoreyInfo/row/composition",
    "row/treeStoreyInfo/row/completeness",
    "row/treeStoreyInfo/row/age",
    "row/treeStoreyInfo/row/volume",
    "row/treeStoreyInfo/row/treeInfo/row/tree",
    "row/treeStoreyInfo/row/treeInfo/row/coefficient",
    "row/treeStoreyInfo/row/treeInfo/row/diameter",
    "row/treeStoreyInfo/row/treeInfo/row/height",
    "row/treeStoreyInfo/row/treeInfo/row/marketabilityClass",
    "row/treeStoreyInfo/row/treeInfo/row/volume",
};

/// A record of the taxation grid from the cells named: object, area, farm, storey, composition, tree.
QStringList taxationRecord(const QString& object, const QString& area, const QString& farm, const QString& storey,
                           const QString& composition, const QString& tree) {
    QStringList cells;
    for (int column = 0; column < taxationColumns.size(); ++column)
        cells << QString();
    cells[0] = object, cells[1] = area, cells[6] = farm, cells[11] = storey, cells[12] = composition;
    cells[16] = tree;
    return cells;
}

TEST(PlotDesign, TaxationRatesFoldOneGridIntoObjectsStoreysAndTrees) {
    const QString path = root + "/objectTaxationRates";
    Forest form = plot(projectTable(path, taxationColumns));
    form.rows(path,
              {taxationRecord("", "12.50", "Ф1", "1", "10С", "1=Сосна"), taxationRecord("", "", "", "", "", "Ель"),
               taxationRecord("", "", "", "2", "", "Сосна"), taxationRecord("", "", "", "2", "", "Сосна"),
               taxationRecord("", "", "Ф2", "", "", "Сосна"), taxationRecord("2=Опушка", "x", "", "", "", "Берёза")});
    const QString written = form.raw(styled("stObjectTaxationRatesPDLU", path));
    const auto count = [&](const QString& part) { return written.count(part); };
    // The first record opens an object although its object cell is empty.
    EXPECT_THAT(written, HasText("<S><ns11:row><ns11:object name=''/><ns11:area>12.5</ns11:area>"));
    EXPECT_THAT(written, HasText("<ns11:farm>Ф1</ns11:farm>"));
    EXPECT_EQ(count("<ns11:treeStorey>2</ns11:treeStorey>"), 1);
    EXPECT_EQ(count("<ns11:treeStorey/>"), 2);
    // Carried into the later storeys of the object, not into a new object.
    EXPECT_EQ(count("<ns11:composition>10С</ns11:composition>"), 3);
    EXPECT_THAT(written, HasText("<ns11:treeStorey>1</ns11:treeStorey><ns11:composition>10С</ns11:composition>"
                                 "<ns11:completeness name=''/><ns11:age/><ns11:volume/><ns11:treeInfo><ns11:row>"
                                 "<ns11:tree name='Сосна'/>"));
    EXPECT_THAT(written, HasText("<ns11:tree name='Ель'/>"));
    EXPECT_THAT(written, HasText("<ns11:farm>Ф2</ns11:farm><ns11:nameLand name=''/><ns11:area/><ns11:volume/>"
                                 "<ns11:treeStoreyInfo><ns11:row><ns11:treeStorey/><ns11:composition>10С"));
    EXPECT_EQ(count("<ns11:tree name='Сосна'/>"), 3);
    EXPECT_THAT(written, HasText("<ns11:row><ns11:object name='Опушка'/><ns11:area/><ns11:taxationRatesInfo>"
                                 "<ns11:row><ns11:location/><ns11:specialPurpose name=''/><ns11:nameLand name=''/>"
                                 "<ns11:area>x</ns11:area>"));
    EXPECT_EQ(count("<ns11:object "), 2);
    EXPECT_EQ(count("<ns11:taxationRatesInfo>"), 2);
    EXPECT_EQ(count("<ns11:farm>"), 2);
}

TEST(PlotDesign, TaxationColumnsAfterTheStoreyColumnsEndTheRun) {
    const QString path = root + "/objectTaxationRates";
    QStringList misordered = taxationColumns;
    misordered.move(misordered.indexOf("row/volume"), misordered.size() - 1); // now behind the storey volume
    misordered.move(misordered.indexOf("row/tree"), misordered.size() - 1);
    Forest form = plot(projectTable(path, misordered));
    form.rows(path, {taxationRecord("Опушка", "1", "", "1", "", "Сосна")});
    EXPECT_THROW(form.raw(styled("stObjectTaxationRatesPDLU", path)), EgxException);
    form.rows(path, {});
    EXPECT_EQ(form.raw(styled("stObjectTaxationRatesPDLU", path)), "<S/>");
}

TEST(PlotDesign, TheLayoutPlanExplicatesEachObjectFromTheCoordinateTable) {
    const QString path = root + "/layoutPlan", coordinates = forest::plotCoordinateTable;
    Forest form =
        plot(workPath +
             projectTable(path, {"location:row/location", "row/area", "row/usageType", "row/purposeProvision",
                                 "row/object", "row/specialMarks", "row/fileID", "row/scale", "row/coordinateSystem"}) +
             grid(coordinates,
                  {"name", "numberBegin", "numberEnd", "lineDirection", "lineLength", "longitude", "latitude"}));
    form.rows(coordinates, {{" Участок A ", "1", "2", "С", "12.30", "37.61755612", "1234567.891"},
                            {"", "2", "1", "Ю", "", "1000", "x"},
                            {"", "", "", "", "", "", ""},
                            {"Второй", "1", "2", "", "5", "55.5", "37.1"},
                            {"", "", "", "", "", "", ""},
                            {"", "", "", "", "", "", ""},
                            {"Третий", "1", "2", "", "5", "55.5", "37.1"}});
    const QString inside = "/PLAN/файлы/схема.png";
    form.rows(path, {{"", "3", "1=Рекреация", "Отдых", "Участок a", "", inside, "1:1000", "МСК"},
                     {"", "5", "", "", "участок a", "", "", "", ""},
                     {"", "4", "", "", "Третий", "", "/other/plan/a.png", "", ""}});
    const QString written = form.raw(styled("stlayoutPlanPDLU", path));
    EXPECT_THAT(written, HasText("<ns10:fileID>файлы/схема.png</ns10:fileID>"));
    EXPECT_THAT(written, HasText("<ns10:fileID>/other/plan/a.png</ns10:fileID>"));
    EXPECT_THAT(written, HasText("<ns10:object name='Участок a'/><ns10:specialMarks/>"));
    EXPECT_THAT(written, HasText("<ns10:explicationInfo><ns10:row><numberBegin>1</numberBegin><numberEnd>2</numberEnd>"
                                 "<lineDirection>С</lineDirection><lineLength>12.3</lineLength>"
                                 "<longitude>37.617556</longitude><latitude>1234567.89</latitude></ns10:row>"
                                 "<ns10:row><numberBegin>2</numberBegin><numberEnd>1</numberEnd><lineDirection>Ю"
                                 "</lineDirection><lineLength/><longitude>1000</longitude>"
                                 "<latitude>x</latitude></ns10:row></ns10:explicationInfo></ns10:row>"));
    // No 0 stands for the empty length, nor for the latitude that is no number, which the run names.
    EXPECT_THAT(form.errors.join('\n'), HasText("строка 2, столбец «" + coordinates + "/latitude»: «x» не число"));
    // Letter case is folded for Latin letters only.
    EXPECT_THAT(written, HasText("<ns10:object name='участок a'/><ns10:specialMarks/><ns10:fileID/><ns10:scale/>"
                                 "<ns10:coordinateSystem/><ns10:explicationInfo/>"));
    // Two records without a point end the table: the third object is never found.
    EXPECT_THAT(written, HasText("<ns10:object name='Третий'/><ns10:specialMarks/><ns10:fileID>"));
    EXPECT_THAT(written, HasText("<ns10:explicationInfo/></ns10:row></S>"));
    form.tick(false);
    EXPECT_EQ(form.raw(styled("stlayoutPlanPDLU", path)), written) << "no section box is asked";
}

TEST(PlotDesign, ObjectsListTheirLocationsWithAnAreaEach) {
    const QString path = root + "/objects";
    Forest form = plot(projectTable(path, {"row/object", "row/areaObject", "location:row/locationInfo/location"}));
    form.rows(path,
              {{"1=Опушка", "9", "12=Северное#3=Бор#5#1#2.5;12=Северное#3=Бор#6#;12=Северное"}, {"Поляна", "4", ""}});
    const QString written = form.raw(styled("stObjectsPDLU", path));
    EXPECT_THAT(written, HasText("<S><row><object name='Опушка'/><areaObject>9</areaObject><locationInfo><row>"
                                 "<location>" +
                                 north));
    EXPECT_THAT(written, HasText("</location><area>2.5</area></row><row><location>"));
    // The second entry ends in "#": its area is the empty text after it; the third has no ";" and is dropped.
    EXPECT_THAT(written, HasText("</location><area/></row></locationInfo></row>"));
    EXPECT_EQ(written.count("<location>"), 2);
    EXPECT_THAT(written, HasText("<row><object name='Поляна'/><areaObject>4</areaObject><locationInfo/></row></S>"));
}

TEST(PlotDesign, ATypedLocationKeepsTheAreaOfItsOwnColumn) {
    // The form closes every field of a nested cell with "#", the area too; the area is then its column's field, and an
    // entry that leaves it empty takes the object's area.
    const QString path = root + "/objects";
    const QString location = locationColumn(path + "/row/locationInfo/location");
    const QString withArea = QString(location).replace(
        "</Column>", Format("<Column Caption='Площадь' XPath='%s/row/locationInfo/location/area'/></Column>", path));
    Forest form = plot(projectTable(path, {"row/object", "row/areaObject"}).replace("</Item>", withArea + "</Item>"));
    form.rows(path, {{"1=Опушка", "9", "12=Северное#3=Бор#5#1#2.5#;12=Северное#3=Бор#6##;"}});
    const QString written = form.raw(styled("stObjectsPDLU", path));
    EXPECT_THAT(written, HasText("</location><area>2.5</area></row><row><location>"));
    EXPECT_THAT(written, HasText("</location><area>9</area></row></locationInfo>"));
}

} // namespace
} // namespace kivo::test

namespace kivo::test {
namespace {

/// The element under a root that binds every prefix, as the judging scripts read it.
QString boundDocument(const QString& written) {
    QString declarations;
    for (int prefix = 0; prefix <= 15; ++prefix)
        declarations += Format(" xmlns:ns%d='urn:ns%d'", prefix, prefix);
    return "<R" + declarations + ">" + written + "</R>";
}

TEST(PlotDesign, AnOutsideReaderGetsTheTypedTaxationGridBackFromTheFourLevels) {
    const QString path = root + "/objectTaxationRates";
    Forest form = plot(projectTable(path, taxationColumns));
    // As a person types it: a cell left empty repeats the one above.
    const auto typed = [](const QString& line) {
        QStringList cells = line.split('|');
        cells.insert(3, QString()); // the location
        return cells;
    };
    form.rows(path, {typed("Опушка|2.5|50:01|1=Защитные||Ф1|Сосна|Лесная|2|100|1|7С3Б|0.7|60|120|Сосна|7|24|22|1|84"),
                     typed("|||||||||||||||Берёза|3|20|21|2|36"), typed("||||||||||2||0.4|||Ель|1|16|15|3|12"),
                     typed("|1.5||1=Защитные||Ф2|Ель|Лесная|3|50|1|||||Ель|10|18|17|2|50"),
                     typed("Поляна|4||Резервные||Ф3|Берёза|Лесная|1|10|1|10Б|0.9|30|40|Берёза|10|12|14|3|40")});
    const TempFolder folder;
    const QString file =
        folder.write("plot.xml", boundDocument(form.raw(styled("stObjectTaxationRatesPDLU", path))).toUtf8());
    const ProcessResult read = runTool("python3", {sourcePath("tests/plan/xml/plot_design_checks.py"), "grid", file});
    ASSERT_EQ(read.exitCode, 0) << read.errors.toStdString();
    EXPECT_EQ(QString::fromUtf8(read.output).split('\n', Qt::SkipEmptyParts),
              QStringList({"Опушка|2.5|50:01|Защитные||Ф1|Сосна|Лесная|2|2.5|100|1|7С3Б|0.7|60|120|Сосна|7|24|22|1|84",
                           "Опушка|2.5|50:01|Защитные||Ф1|Сосна|Лесная|2|2.5|100|1|7С3Б|0.7|60|120|Берёза|3|20|21|2|36",
                           "Опушка|2.5|50:01|Защитные||Ф1|Сосна|Лесная|2|2.5|100|2|7С3Б|0.4|60|120|Ель|1|16|15|3|12",
                           "Опушка|2.5|50:01|Защитные||Ф2|Ель|Лесная|3|1.5|50|1|7С3Б|0.4|60|120|Ель|10|18|17|2|50",
                           "Поляна|4||Резервные||Ф3|Берёза|Лесная|1|4|10|1|10Б|0.9|30|40|Берёза|10|12|14|3|40"}));
}

TEST(PlotDesign, AnOutsideScriptRecomputesEveryGroupedFigure) {
    const QString resources = root + "/resources", commodity = root + "/commodity", stands = root + "/stands",
                  planting = root + "/planting";
    const auto paths = [](int count, QStringList named = {}) {
        for (int column = int(named.size()); column < count; ++column)
            named << QString("row/c%1").arg(column);
        return named;
    };
    Forest form = plot(grid(resources, paths(7)) + grid(commodity, paths(8)) + grid(stands, paths(10)) +
                       projectTable(planting, paths(14, {"row/specialPurpose", "row/protectionCategory",
                                                         "location:row/location", "row/composition"})));
    const QStringList purposes{"Защитные леса", "Эксплуатационные леса", "1=Резервные леса"},
        farms{"Хвойное", "Твердолиственное", "Мягколиственное"}, trees{"Сосна", "2=Ель", "Берёза"};
    std::vector<QStringList> resourceRows, commodityRows, standRows, plantingRows;
    for (int record = 0; record < 40; ++record) {
        const auto figure = [&](int column) {
            return QString::number((record * 7 + column * 3) % 23 + 0.125 * column);
        };
        const QString purpose = purposes[record % 3], farm = farms[record / 3 % 3], tree = trees[record / 2 % 3];
        resourceRows.push_back(QStringList{QString("Аренда %1").arg(record % 2), "1=Заготовка", purpose, farm,
                                           figure(4), "1=м3", figure(6)});
        commodityRows.push_back(QStringList{QString("Объект %1").arg(record % 4), purpose, tree, figure(3), figure(4),
                                            figure(5), figure(6), figure(7)});
        standRows.push_back(
            QStringList{purpose, farm, tree, "10С", figure(4), "2", "0.7", figure(7), figure(8), figure(9)});
        QStringList cells{purpose, record % 4 ? "Водоохранные" : "", "", "6С4Б"};
        for (int column = 4; column < 14; ++column)
            cells << figure(column);
        plantingRows.push_back(cells);
    }
    form.rows(resources, resourceRows);
    form.rows(commodity, commodityRows);
    form.rows(stands, standRows);
    form.rows(planting, plantingRows);
    const QString nodes = styled("stTVFU", resources, "A") + styled("stCommodityStructurePDLU", commodity, "B") +
                          styled("stATR2", stands, "C") + styled("stPlantingCharacteristics", planting, "D");
    const TempFolder folder;
    const QString file = folder.write("plot.xml", boundDocument(form.raw(nodes)).toUtf8());
    EXPECT_TRUE(form.errors.isEmpty()) << form.errors.join('\n').toStdString();
    const ProcessResult judged = runTool("python3", {sourcePath("tests/plan/xml/plot_design_checks.py"), "sums", file});
    EXPECT_EQ(judged.exitCode, 0) << judged.output.toStdString() << judged.errors.toStdString();
    EXPECT_THAT(QString::fromUtf8(judged.output), HasText(" 0 disagree"));
    EXPECT_FALSE(judged.output.startsWith("0 figures"));
}

} // namespace
} // namespace kivo::test
