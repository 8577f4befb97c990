#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "plan/document/description/builder.h"
#include "plan/document/document.h"
#include "plan/document/settings/editor_settings.h"
#include "plan/forestry/import/stand_descriptors.h"
#include "plan/forestry/inventory/map_fill.h"
#include "plan/forestry/inventory/rows.h"
#include "plan/forestry/inventory/units.h"
#include "plan/forestry/session/session.h"
#include "platform/mapbasic/mapinfo.h"
#include "platform/python/module_entry.h"
#include "platform/python/python_bridge.h"
#include "tests/plan/forestry/inventory/map_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test.h"

using namespace kivo;
using namespace kivo::forest;
using namespace kivo::test;

namespace {

namespace c = projectColumn;

/// Our standalone host's interpreter, with its axipy; false when this machine cannot start it.
bool startHostPython() {
    static const bool started = [] {
        runLegacyEntry({"forest_map_test"}, [] {});
        if (!isPythonRunning())
            return false;
        try {
            ExecuteString(Format("import sys; sys.path[:0] = [%s, %s]; import axipy", pythonString(productPath("")),
                                 pythonString(productPath("hosts/standalone"))));
            return true;
        } catch (const EgxException&) {
            return false;
        }
    }();
    return started;
}

/// Border: 400 by 400 metres. Layer "north" in the border's metres, layer "south" in degrees.
class MapFill : public ::testing::Test {
protected:
    void SetUp() override {
        border = writeLayer(folder, "border", {{QRectF(7500000, 6320000, 400, 400), {{"name", "граница"}}}});
        north = writeLayer(
            folder, "north",
            {{QRectF(7500000, 6320000, 200, 200),
              unitValues("12", "1",
                         {{"С", "1", "7", "150", "100"}, {"Б", "1", "3", "100", "40"}, {"Е", "9", "0", "", ""}},
                         {{"M1", "23"}, {"Dm12", "118"}, {"Mk", "100005"}})},
             {QRectF(7500300, 6320200, 200, 200), unitValues("12", "2", {}, {{"Zk", "11"}, {"Tur1H1", "0"}})},
             // Touches the border along its eastern edge only.
             {QRectF(7500400, 6320000, 200, 200), unitValues("13", "1", {{"С", "1", "10", "200", "90"}})}});
        south =
            writeLayer(folder, "south",
                       {{QRectF(7500000, 6320250, 250, 150), unitValues("14", "4", {{"Е", "1", "10", "230", "85"}})},
                        {QRectF(7499900, 6320200, 200, 50), unitValues("14", "5", {{"Б", "1", "10", "120", "30"}})}},
                       "EPSG:4326");
    }

    std::unique_ptr<Document> open(std::shared_ptr<const TStorage> form, const QString& root, const QString& mode,
                                   const QString& borderPath, const std::vector<LayerRow>& layers) {
        auto document = makeDocument(std::move(form), EditorSettings(), ui);
        document->setValue(root + "/name", "Проект освоения");
        document->setValue(root + "/GisType", mode);
        document->setValue(root + "/ProjectBorder", borderPath);
        for (size_t row = 0; row < layers.size(); ++row) {
            document->setCell(root + "/GraphicData/row/subforestry", int(row), layers[row].subforestry);
            document->setCell(root + "/GraphicData/row/tract", int(row), layers[row].tract);
            document->setCell(root + "/GraphicData/row/path", int(row), layers[row].path);
        }
        return document;
    }

    std::unique_ptr<Document> project(const QString& mode = mapLayersMode) {
        return open(projectForm(), "/forestDevelopmentProject", mode, border,
                    {{"1=Северное", "2=Ключи", north}, {"3=Южное", "", south}});
    }

    /// The rows of the table as {unit number: row}.
    static QMap<QString, Row> byUnit(const Table& table) {
        QMap<QString, Row> rows;
        for (const Row& row : table.rows())
            rows[V2S(row[c::quarter]) + "/" + V2S(row[c::unit])] = row;
        return rows;
    }

    TempFolder folder;
    ScriptedUi ui;
    QString border, north, south;
};

TEST_F(MapFill, UnitsInsideTheBorderGetTheirAreaInItsPlaneInEveryHost) {
    MapInfo mapInfo(startMapInfoServer(false));
    std::vector<MapHost> hosts = {{TGisType::gtQGIS, nullptr}, {TGisType::gtMapInfo, &mapInfo}};
    if (startHostPython())
        hosts.push_back({TGisType::gtDadezu, nullptr, true});
    else
        ADD_FAILURE() << "the standalone host's Python with axipy does not start";
    std::vector<QMap<QString, Row>> results;
    for (const MapHost& host : hosts) {
        auto document = project();
        loadFromTaxationMap(*document, ui, host);
        EXPECT_EQ(ui.messages.last(), "Расчет успешно завершен.");
        results.push_back(byUnit(*document->tableByXSDPath(units)));
    }

    const QMap<QString, double> northAreas = areasByOgr(folder, border, north),
                                southAreas = areasByOgr(folder, border, south);
    ASSERT_EQ(northAreas.size(), 3);
    EXPECT_NEAR(northAreas["12/1"], 4, 1e-6); // the fixture is what it claims
    EXPECT_NEAR(northAreas["13/1"], 0, 1e-9);
    for (const QMap<QString, Row>& rows : results) {
        // The neighbour of quarter 13 touches the border only: no row.
        EXPECT_EQ(rows.keys(), (QStringList{"12/1", "12/2", "14/4", "14/5"}));
        EXPECT_NEAR(V2D(rows["12/1"][c::area]), northAreas["12/1"], 0.01);
        EXPECT_NEAR(V2D(rows["12/2"][c::area]), northAreas["12/2"], 0.01);
        EXPECT_NEAR(V2D(rows["14/4"][c::area]), southAreas["14/4"], 0.01);
        EXPECT_NEAR(V2D(rows["14/5"][c::area]), southAreas["14/5"], 0.01);
        EXPECT_NEAR(V2D(rows["14/5"][c::area]), 0.5, 0.01);

        const Row& first = rows["12/1"];
        EXPECT_EQ(V2S(first[c::documentName]), "Проект освоения");
        EXPECT_EQ(V2S(first[c::subforestry]), "1=Северное");
        EXPECT_EQ(V2S(first[c::tract]), "2=Ключи");
        EXPECT_EQ(V2S(first[c::landKind]), "лесной");
        EXPECT_EQ(V2S(first[c::composition]), "7С3Б+Е");
        EXPECT_EQ(V2S(first[c::species]), "100100=СОСНА");
        EXPECT_EQ(V2S(first[c::speciesGroup]), "Хвойное");
        EXPECT_EQ(V2S(first[c::category]), "1=Защитные леса");
        EXPECT_EQ(V2S(first[c::protection]), "5=Зеленые зоны");
        EXPECT_EQ(V2S(first[c::stock]), "250");
        EXPECT_EQ(V2S(first[c::ripeStock]), "250"); // a pine of 100 years and bonitet 2 is past the third class
        EXPECT_EQ(V2S(first[c::growth]), "2.5");
        EXPECT_EQ(V2S(first[c::measure]), "2"); // detail 118 of a measure 23
        EXPECT_EQ(V2S(first[c::landCategoryName]), "лесной");

        const Row& open = rows["12/2"];
        EXPECT_EQ(V2S(open[c::landKind]), "нелесной");
        EXPECT_EQ(V2S(open[c::landCategoryName]), "болото");
        EXPECT_EQ(V2S(open[c::landCode]), "11");
        EXPECT_TRUE(open[c::composition].isNull());
        EXPECT_TRUE(open[c::category].isNull());
        EXPECT_EQ(V2S(rows["14/4"][c::subforestry]), "3=Южное");
    }
    // Every host writes the same rows but for the last digits of the areas.
    for (size_t other = 1; other < results.size(); ++other)
        for (const QString& key : results[0].keys())
            for (int column = 0; column < c::count; ++column)
                if (column != c::area && column != c::number) {
                    EXPECT_EQ(V2S(results[0][key][size_t(column)]), V2S(results[other][key][size_t(column)]))
                        << key.toStdString() << " " << column << " host " << other;
                }
    // Nothing the fill opened stays open in MapInfo.
    EXPECT_EQ(mapInfo.miEvalInt("NumTables()"), 0);
}

TEST_F(MapFill, TheTextExportGivesItsOwnAreasOnce) {
    const QString text =
        folder.write("выборка.txt",
                     toAnsi("Kv\tSknr\tVmr\tПлощадь\tZk\tMk\tAmz1\tBon\tSkal1\tMr1\tArd1\tKf1\tTur1H1\tMr2\tArd2\tKf2\t"
                            "Tur1H2\r\n"
                            "7\t3\tС\t2,75\t1\t200000\t45\t2\t0.6\tС\t1\t10\t180\t\t\t\t\r\n"));
    // The export lacks the other element columns: a real one has them all.
    QByteArray full = readFile(text);
    QStringList lines = fromAnsi(full).split("\r\n");
    for (int i = 3; i <= 10; ++i)
        for (const char* prefix : {"Mr", "Ard", "Kf", "Tur1H"})
            lines[0] += QString("\t%1%2").arg(prefix).arg(i), lines[1] += "\t";
    writeFile(text, toAnsi(lines.join("\r\n")));

    auto document = open(projectForm(), "/forestDevelopmentProject", textSelectionMode, text,
                         {{"1=Северное", "2=Ключи", "не читается"}, {"3=Южное", "", ""}});
    loadFromTaxationMap(*document, ui, {TGisType::gtNone, nullptr});
    const Table& table = *document->tableByXSDPath(units);
    ASSERT_EQ(table.rowCount(), 1); // once, not once per layer row
    EXPECT_EQ(table.text(0, c::area), "2.750000");
    EXPECT_EQ(table.text(0, c::stockOfArea), "495");
    EXPECT_EQ(table.text(0, c::subforestry), "1=Северное");
}

TEST_F(MapFill, ARowOfTheTextExportWithACellTooFewOrTooManyIsNamed) {
    const QString text = folder.write("выборка.txt", toAnsi("Kv\tSknr\tПлощадь\r\n7\t3\t2,75\r\n\r\n8\t\"4\"\t1\r\n"));
    const std::unique_ptr<TaxationUnitSource> whole = textExportUnits(text);
    ASSERT_EQ(whole->selectUnits({}), 2);
    whole->fetchUnit(2);
    EXPECT_EQ(whole->text("sknr"), "4");
    whole->fetchUnit(1);
    EXPECT_EQ(whole->text("Площадь"), "2.75");
    for (const char* row : {"9\t1", "9\t1\t2\t3"}) {
        writeFile(text, toAnsi(QString("Kv\tSknr\tПлощадь\n7\t3\t2\n\n%1\n").arg(row)));
        EXPECT_THAT(errorOf([&] { textExportUnits(text); }),
                    testing::AllOf(HasText("в строке 4 значений"), HasText("колонок 3"), HasText("выборка.txt")));
    }
}

TEST_F(MapFill, AFailureNamesTheLayerAndColumnAndChangesNothing) {
    const QString noNumber = writeLayer(folder, "nonumber", {{QRectF(7500000, 6320000, 100, 100), [] {
                                                                  auto values = unitValues("1", "1", {});
                                                                  values.remove("Sknr");
                                                                  return values;
                                                              }()}});
    const QString badShare = writeLayer(
        folder, "badshare", {{QRectF(7500000, 6320000, 100, 100), unitValues("1", "1", {{"С", "1", "семь", "", ""}})}});
    struct Case {
        QString layer;
        const char* message;
    };
    const Case cases[] = {
        {noNumber, "колонки \"Sknr\""},
        {badShare, "колонка \"Kf1\": не целое число (семь)"},
    };
    MapInfo mapInfo(startMapInfoServer(false));
    std::vector<MapHost> hosts = {{TGisType::gtQGIS, nullptr}, {TGisType::gtMapInfo, &mapInfo}};
    if (startHostPython())
        hosts.push_back({TGisType::gtDadezu, nullptr, true});
    for (const MapHost& host : hosts)
        for (const Case& c : cases) {
            auto document = open(projectForm(), "/forestDevelopmentProject", mapLayersMode, border,
                                 {{"1=Северное", "", north}, {"1=Северное", "", c.layer}});
            document->setCell(units + "/row/c1", 0, QString("прежний"));
            try {
                loadFromTaxationMap(*document, ui, host);
                ADD_FAILURE() << "no failure for " << c.layer.toStdString();
            } catch (const EgxException& error) {
                EXPECT_THAT(error.message().toStdString(), ::testing::HasSubstr(c.message));
                EXPECT_THAT(error.message().toStdString(), ::testing::HasSubstr(c.layer.toStdString()));
            }
            const Table& table = *document->tableByXSDPath(units);
            ASSERT_EQ(table.rowCount(), 1);
            EXPECT_EQ(table.text(0, 1), "прежний");
            EXPECT_EQ(mapInfo.miEvalInt("NumTables()"), 0);
            if (host.python) {
                EXPECT_EQ(EvaluateString("len(__import__('axipy').da.data_manager.tables)"), "0");
            }
        }
}

TEST_F(MapFill, TheCommandRefusesWhatItCannotFill) {
    struct Case {
        QString mode;
        QString border;
        QString message;
    };
    const Case cases[] = {
        {"Другая", border, "Недозволенный формат лесоустроительной информации."},
        {mapLayersMode, "", "Не указана таблица границы проекта."},
        {mapLayersMode, border + " ", "Не найдена таблица границы проекта \"" + border + " \"."},
    };
    for (const Case& c : cases) {
        auto document = open(projectForm(), "/forestDevelopmentProject", c.mode, c.border, {{"", "", north}});
        loadFromTaxationMap(*document, ui, {TGisType::gtQGIS, nullptr});
        EXPECT_EQ(ui.messages.last(), c.message);
    }
    auto missing = open(projectForm(), "/forestDevelopmentProject", mapLayersMode, border, {{"", "", "нет.tab"}});
    loadFromTaxationMap(*missing, ui, {TGisType::gtQGIS, nullptr});
    EXPECT_EQ(ui.messages.last(), "Не найдены таблицы выделов.");
    auto other = open(projectForm(), "/forestDevelopmentProject", mapLayersMode, border, {{"", "", north}});
    loadFromTaxationMap(*other, ui, {TGisType::gtGeomedia, nullptr});
    EXPECT_EQ(ui.messages.last(), "Недозволенная операция для выбранной ГИС.");

    // A layer whose file is gone is named when the others have been read.
    auto gone = open(projectForm(), "/forestDevelopmentProject", mapLayersMode, border,
                     {{"", "", north}, {"", "", folder.path("нет.tab")}});
    loadFromTaxationMap(*gone, ui, {TGisType::gtQGIS, nullptr});
    EXPECT_THAT(ui.messages.last().toStdString(), ::testing::StartsWith("Расчет успешно завершен."));
    EXPECT_THAT(ui.messages.last().toStdString(),
                ::testing::HasSubstr("нет файла слоя \"" + folder.path("нет.tab").toStdString()));
    EXPECT_EQ(gone->tableByXSDPath(units)->rowCount(), 2);
    // So is one whose files disagree, rather than read with fewer units.
    for (const char* extension : {".tab", ".map", ".id", ".dat"})
        copyFile(ChangeFileExt(north, extension), folder.path(QString("обрезан") + extension));
    const QString cut = folder.path("обрезан.tab"), dat = ChangeFileExt(cut, ".dat");
    writeFile(dat, readFile(dat).chopped(8));
    auto damaged =
        open(projectForm(), "/forestDevelopmentProject", mapLayersMode, border, {{"", "", north}, {"", "", cut}});
    loadFromTaxationMap(*damaged, ui, {TGisType::gtQGIS, nullptr});
    EXPECT_THAT(ui.messages.last().toStdString(),
                ::testing::HasSubstr("слой \"" + cut.toStdString() + "\" не прочитан"));
    EXPECT_THAT(ui.messages.last().toStdString(), ::testing::HasSubstr("повреждена: в файле \"обрезан.dat\""));
    EXPECT_EQ(damaged->tableByXSDPath(units)->rowCount(), 2);

    // A cutting-area description is not filled from the map, and stays as it was.
    const QString cutting = "/pilTaxationDescriptionCuttingArea";
    auto description = open(
        formOfKind(package("xsd/x.xsd", mapControls(cutting) +
                                            grid("Выдела", cutting + "/taxationDescriptions/taxationDescription", 5)),
                   "ForestTaxationDescriptionCuttingArea.xml"),
        cutting, mapLayersMode, border, {{"", "", north}});
    description->setCell(cutting + "/taxationDescriptions/taxationDescription/row/c0", 0, QString("своё"));
    loadFromTaxationMap(*description, ui, {TGisType::gtQGIS, nullptr});
    EXPECT_THAT(ui.messages.last().toStdString(), ::testing::HasSubstr("не заполняется"));
    EXPECT_EQ(description->tableByXSDPath(cutting + "/taxationDescriptions/taxationDescription")->text(0, 0), "своё");
}

TEST_F(MapFill, APlotDesignGetsElementRowsCharacteristicsAndItsLandDistribution) {
    const QString root = "/forestPlotDesignDocumentation";
    const QMap<QString, double> areas = areasByOgr(folder, border, north);
    MapInfo mapInfo(startMapInfoServer(false));
    for (const MapHost& host : {MapHost{TGisType::gtQGIS, nullptr}, MapHost{TGisType::gtMapInfo, &mapInfo}}) {
        auto document = open(plotDesignForm(), root, mapLayersMode, border, {{"1=Северное", "2=Ключи", north}});
        document->setValue(root + "/descriptionLocation/totalArea", "6");
        loadFromTaxationMap(*document, ui, host);
        ASSERT_EQ(ui.messages.last(), "Расчет успешно завершен.");

        namespace p = plotColumn;
        const Table& rates = *document->tableByXSDPath(root + "/objectTaxationRates");
        ASSERT_EQ(rates.rowCount(), 3); // three elements of the first unit; the second has none
        EXPECT_EQ(rates.text(0, p::location), "1=Северное#2=Ключи#12#1#;");
        EXPECT_EQ(rates.text(0, p::totalArea), "6");
        EXPECT_EQ(rates.text(0, p::tierComposition), "7С3Б");
        EXPECT_EQ(rates.text(2, p::tierComposition), "единичные деревья Е");
        EXPECT_EQ(rates.text(0, p::tierStock), "1000"); // (150 + 100) x 4 ha
        EXPECT_EQ(rates.text(2, p::tierStock), "0");
        EXPECT_EQ(rates.text(0, p::elementStock), "600");
        EXPECT_TRUE(rates.cell(2, p::elementStock).isNull()); // no stock
        EXPECT_EQ(rates.text(1, p::elementSpecies), "302600=БЕРЕЗА");

        const Table& planting = *document->tableByXSDPath(root + "/characteristics/plantingCharacteristics");
        ASSERT_EQ(planting.rowCount(), 1);
        EXPECT_EQ(planting.text(0, 3), "7С3Б");
        EXPECT_EQ(planting.text(0, 4), "4");
        // The pine of 100 years is in class 4 (above 80), the birch of 40 in class 2 (20 < 40 <= 40).
        EXPECT_EQ(planting.text(0, 13), "600");
        EXPECT_EQ(planting.text(0, 9), "400");
        const Table& averages = *document->tableByXSDPath(root + "/characteristics/averageTaxationRates");
        ASSERT_EQ(averages.rowCount(), 1);
        EXPECT_EQ(averages.text(0, 2), "100100=СОСНА");

        const Table& land = *document->tableByXSDPath(root + "/characteristics/landDistribution");
        ASSERT_EQ(land.rowCount(), 1);
        EXPECT_EQ(land.text(0, 0), "1=Защитные леса");
        EXPECT_EQ(land.text(0, 1), "5=Зеленые зоны");
        // Unit 12/1, of land category 1, counts in column "2" of the composition table; 12/2 has no elements.
        EXPECT_NEAR(V2D(land.cell(0, 3)), areas["12/1"], 0.0001);
        EXPECT_EQ(land.text(0, 2), "4");
        EXPECT_EQ(document->ControlByXSDPath(root + "/descriptionLocation/location/quarter")->text(), "12");
        EXPECT_EQ(document->ControlByXSDPath(root + "/descriptionLocation/location/taxationUnit")->text(), "12(1)");
        EXPECT_EQ(document->ControlByXSDPath(root + "/descriptionLocation/descriptionProtections")->text(),
                  "Защитные леса, Зеленые зоны");
    }
}

TEST(StandDescriptors, StoreysBonitetsAndAgeClasses) {
    const std::vector<StandElement> elements = {
        {"С", "1", 7}, {"Б", "1", 3}, {"Е", "2", 0}, {"Ол", "4", 10}, {"АА", "4", 5}};
    EXPECT_EQ(TierComposition(elements, "1", "1"), "7С3Б");
    EXPECT_EQ(TierComposition(elements, "2", "1108"), "Е/л/к");
    EXPECT_EQ(TierComposition(elements, "4", ""), "несомкнувшиеся лесные культуры 10Ол");
    EXPECT_EQ(TierComposition(elements, "7", "1201"), "/н/к");

    const std::pair<const char*, int> bonitets[] = {{"1", 1},  {"5", 5}, {"5А", 6}, {"5Б", 7},
                                                    {"5a", 0}, {"", 0},  {"Iа", 0}};
    for (const auto& [text, number] : bonitets)
        EXPECT_EQ(BonitetClassNumber(QString::fromUtf8(text)), number) << text;

    AgeClassTable table;
    table.add("С", 200000, {1, 3, 40, 60, 80});
    table.add("С", 200000, {1, 7, 10, 20, 30}); // passed over: the first row that matches decides
    const std::tuple<int, int, int> ages[] = {{0, 2, 1},  {40, 2, 1}, {41, 2, 2}, {80, 3, 3},
                                              {81, 1, 4}, {50, 5, 4}, {50, 8, 0}};
    for (const auto& [age, bonitet, ageClass] : ages)
        EXPECT_EQ(table.GetAgeClass("с", 200000, bonitet, age), ageClass) << age << " " << bonitet;
    EXPECT_EQ(table.GetAgeClass("С", 100000, 2, 50), 0);

    EXPECT_EQ(protectionsText({"2=Эксплуатационные леса", "1=Защитные леса, 12=X"}),
              "Эксплуатационные леса; Защитные леса, X");
    EXPECT_EQ(truncatedNumber(200 * 1.15), "230");
    EXPECT_EQ(truncatedNumber(376.35), "376");
}

TEST(StandDescriptors, TheLocationOfAPlotListsQuartersAndUnitsOnce) {
    const auto row = [](const char* location, const char* land) {
        Row cells(plotColumn::count, Variant::null());
        cells[plotColumn::location] = QString::fromUtf8(location);
        cells[plotColumn::landCategoryName] = QString::fromUtf8(land);
        return cells;
    };
    const PlotLocation location =
        plotLocation({row("a#b#1#3#;", "лесной"), row("a#b#11#3#;", "лесной"), row("a#b#1#3#;", "болото"),
                      row("a#b#1#5#;", "лесной"), row("a#b#2#", "")});
    EXPECT_EQ(location.quarters, "1,11");
    EXPECT_EQ(location.unitsByQuarter, "1(3,5),11(3)");
    EXPECT_EQ(location.landCategories, "лесной; болото; ");
    // Every record of a location cell counts, not its first alone.
    EXPECT_EQ(plotLocation({row("a#b#1#3#;a#b#2#4#;", "лесной")}).unitsByQuarter, "1(3),2(4)");
}

TEST(StandTables, TheShippedTablesLoadAndAMissingOneIsNamed) {
    const QString folder = DocumentKinds::shipped().bySchema("ForestDevelopmentProject.xml").value().file;
    const QString schemas = QFileInfo(folder).dir().filePath("../../XSDSchemes/Forest");
    EXPECT_GT(AgeClassTable::load(standTablePath(schemas, "les_age_class")).GetAgeClass("С", 200000, 2, 70), 0);
    EXPECT_EQ(CompositionTable::load(standTablePath(schemas, "les_composition")).columnName(11), "8");
    TempFolder empty;
    try {
        AgeClassTable::load(standTablePath(empty.path(), "les_age_class"));
        ADD_FAILURE();
    } catch (const EgxException& error) {
        EXPECT_THAT(error.message().toStdString(), ::testing::HasSubstr("les_age_class.tab"));
    }
}

} // namespace

namespace {

TEST(SampleMap, FillsAProjectInEveryHostAndFromItsTextExport) {
    const QString kind = DocumentKinds::shipped().bySchema("ForestDevelopmentProject.xml").value().file;
    const QString folder = QFileInfo(kind).dir().filePath("../../XSDSchemes/Forest/Примеры/Лесоустроительная карта/");
    const QString border = folder + "border.tab", north = folder + "north.tab", south = folder + "south.tab";
    ScriptedUi ui;
    const auto fill = [&](const QString& mode, const QString& borderPath, const MapHost& host) {
        auto document = makeDocument(projectForm(), EditorSettings(), ui);
        const QString root = "/forestDevelopmentProject";
        document->setValue(root + "/GisType", mode);
        document->setValue(root + "/ProjectBorder", borderPath);
        const QString layers[][3] = {{"1=Северное", "", north}, {"2=Южное", "", south}};
        Table& graphic = *document->tableByXSDPath(root + "/GraphicData");
        graphic.setRowCount(2);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                graphic.setCell(row, column, layers[row][column]);
        loadFromTaxationMap(*document, ui, host);
        QMap<QString, double> areas;
        const Table& table = *document->tableByXSDPath(units);
        for (int row = 0; row < table.rowCount(); ++row)
            areas[table.text(row, c::quarter) + "/" + table.text(row, c::unit)] = V2D(table.cell(row, c::area));
        return areas;
    };

    TempFolder work;
    QMap<QString, double> byOgr = areasByOgr(work, border, north);
    byOgr.insert(areasByOgr(work, border, south));
    MapInfo mapInfo(startMapInfoServer(false));
    std::vector<MapHost> hosts = {{TGisType::gtQGIS, nullptr}, {TGisType::gtMapInfo, &mapInfo}};
    if (startHostPython())
        hosts.push_back({TGisType::gtDadezu, nullptr, true});
    for (const MapHost& host : hosts) {
        const QMap<QString, double> areas = fill(mapLayersMode, border, host);
        EXPECT_EQ(areas.keys(), (QStringList{"21/1", "21/2", "21/3", "22/1", "22/2"})); // 21/4 only touches it
        for (const QString& unit : areas.keys())
            EXPECT_NEAR(areas[unit], byOgr[unit], 0.01) << unit.toStdString();
        EXPECT_NEAR(areas["22/2"], 4.5, 0.01); // 5.25 ha, of which 0.75 lie outside
    }
    // The export is of the whole units of "north", each with its own area, and is read once.
    const QMap<QString, double> exported = fill(textSelectionMode, folder + "выборка.txt", {TGisType::gtQGIS, nullptr});
    EXPECT_EQ(exported.keys(), (QStringList{"21/1", "21/2", "21/3", "21/4"}));
    EXPECT_NEAR(exported["21/4"], 5, 1e-9);
}

} // namespace
