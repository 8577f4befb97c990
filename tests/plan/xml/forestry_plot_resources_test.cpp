#include "tests/plan/xml/forestry_fixture.h"

namespace kivo::test {
namespace {

const QString root = "/forestPlotDesignDocumentation";
const QString kind = "ForestPlotDesignDocumentation/P.xml";

Forest plot(const QString& controls, const QString& unticked = {}) {
    return Forest(controls, unticked, kind);
}

QStringList numbered(int count) {
    QStringList paths;
    for (int column = 0; column < count; ++column)
        paths << QString("row/c%1").arg(column);
    return paths;
}

TEST(PlotResources, ResourcesAreSummedByProvisionAndUsageThenByPurposeAndFarm) {
    const QString path = root + "/resources";
    Forest form = plot(grid(path, numbered(7)));
    form.rows(path, {{"Аренда", "1=Заготовка", "=Эксплуатационные", "Хвойное", "1.234", "2=м3", "1.234"},
                     {"Аренда", "2=Заготовка", "Эксплуатационные", "Мягколиственное", "2", "3=га", "2"},
                     {"Аренда", "Заготовка", "Эксплуатационные", "Хвойное", "", "", "x"}});
    const QString written = form.raw(styled("stTVFU", path));
    EXPECT_EQ(written,
              "<S><ns7:resources><ns7:area>3.234</ns7:area><ns7:unitType name='-'/><ns7:volume>3.23</ns7:volume>"
              "</ns7:resources><ns7:purposeProvisionInfo><ns7:row><ns7:purposeProvision>Аренда</ns7:purposeProvision>"
              "<ns7:usageType name='Заготовка'/><ns7:resources><ns7:area>3.234</ns7:area><ns7:unitType name='м3'/>"
              "<ns7:volume>3.23</ns7:volume></ns7:resources><ns7:specialPurposeInfo><ns7:row><ns7:specialPurpose>"
              "Эксплуатационные</ns7:specialPurpose><ns7:farm>Хвойное</ns7:farm><ns7:resources><ns7:area>1.234"
              "</ns7:area><ns7:unitType name='м3'/><ns7:volume>1.23</ns7:volume></ns7:resources></ns7:row><ns7:row>"
              "<ns7:specialPurpose>Эксплуатационные</ns7:specialPurpose><ns7:farm>Мягколиственное</ns7:farm>"
              "<ns7:resources><ns7:area>2</ns7:area><ns7:unitType name='га'/><ns7:volume>2</ns7:volume>"
              "</ns7:resources></ns7:row></ns7:specialPurposeInfo></ns7:row></ns7:purposeProvisionInfo></S>");
    ASSERT_EQ(form.errors.size(), 1);
    EXPECT_THAT(form.errors[0], HasText("x"));
}

TEST(PlotResources, TheCommodityStructureSumsRepeatedTreesInsteadOfKeepingTheLast) {
    const QString path = root + "/commodityStructure";
    Forest form = plot(grid(path, numbered(8)));
    form.rows(path, {{"1=Опушка", "Защитные", "Сосна", " 1.5 ", "2", "", "1", "0.002"},
                     {"Опушка", "Защитные", "4=Ель", "1", "1", "1", "1", "1"},
                     {"Опушка", "Защитные", "Сосна", "2", "1", "1", "1", "0.001"},
                     {"Поляна", "Резервные", "Берёза", "1", "", "", "", ""}});
    const QString written = form.raw(styled("stCommodityStructurePDLU", path));
    EXPECT_THAT(written, HasText("<S><ns12:resources><ns12:large>5.5</ns12:large><ns12:average>4</ns12:average>"
                                 "<ns12:small>2</ns12:small><ns12:firewood>3</ns12:firewood><ns12:waste>1</ns12:waste>"
                                 "</ns12:resources><ns12:objectInfo><ns12:row><ns12:object name='Опушка'/>"
                                 "<ns12:resources><ns12:large>4.5</ns12:large>"));
    // Two records of one tree are summed; a single one is copied as it stands.
    EXPECT_THAT(written, HasText("<ns12:treeInfo><ns12:row><ns12:tree name='Сосна'/><ns12:resources><ns12:large>3.5"
                                 "</ns12:large><ns12:average>3</ns12:average><ns12:small>1</ns12:small><ns12:firewood>"
                                 "2</ns12:firewood><ns12:waste>0</ns12:waste></ns12:resources></ns12:row><ns12:row>"
                                 "<ns12:tree name='Ель'/>"));
    EXPECT_THAT(written, HasText("<ns12:tree name='Берёза'/><ns12:resources><ns12:large>1</ns12:large><ns12:average/>"
                                 "<ns12:small/><ns12:firewood/><ns12:waste/></ns12:resources>"));
    EXPECT_EQ(written.count("<ns12:object "), 2);
}

TEST(PlotResources, ANameThatHoldsAnEqualsSignKeepsItAfterTheCode) {
    const QString resources = root + "/resources";
    const QString structure = root + "/commodityStructure";
    Forest form = plot(grid(resources, numbered(7)) + grid(structure, numbered(8)));
    form.rows(resources, {{"Аренда", "1=Заготовка=сбор", "Эксплуатационные", "Хвойное", "1", "2=м3", "1"}});
    form.rows(structure, {{"1=Опушка=край", "Защитные", "4=Ель=II", "1", "1", "1", "1", "1"}});
    EXPECT_THAT(form.raw(styled("stTVFU", resources)), HasText("<ns7:usageType name='Заготовка=сбор'/>"));
    const QString written = form.raw(styled("stCommodityStructurePDLU", structure));
    EXPECT_THAT(written, HasText("<ns12:object name='Опушка=край'/>"));
    EXPECT_THAT(written, HasText("<ns12:tree name='Ель=II'/>"));
}

TEST(PlotResources, StandsGoByPurposeAndFarmAndAnUntickedSectionMayBeWrittenEmpty) {
    const QString path = root + "/taxationRates";
    Forest form = plot({}, grid(path, numbered(10)));
    form.rows(path, {{"Эксплуатационные леса", "Мягколиственное", "12=Берёза", "10Б", "40", "2", "0.7", "1", "2", "3"},
                     {"Эксплуатационные леса", "Мягколиственное", "12 = Осина", "", "60", "3", "0.5", "3", "4", "x"},
                     {"Эксплуатационные леса", "Хвойное", "Сосна", "10С", "80", "1", "0.9", "5", "6", "7"},
                     {"Защитные леса", "Прочее", "Ель", "", "", "", "", "", "", ""}});
    const QString node = styled("stATR2", path);
    EXPECT_EQ(form.raw(node), "<S/>");
    form->settings.checkEmpty = true;
    EXPECT_THAT(form.raw(node), HasText("<ns6:farmInfo><ns6:row><ns6:farm>Хвойное</ns6:farm><ns6:tree>-</ns6:tree>"));

    form.tick(true);
    const QString written = form.raw(node);
    EXPECT_EQ(written.count("<ns6:specialPurpose>"), 1);
    EXPECT_THAT(written, HasText("<ns6:specialPurpose>Эксплуатационные леса</ns6:specialPurpose>"));
    EXPECT_THAT(written, HasText("<ns6:row><ns6:farm>Хвойное</ns6:farm><ns6:tree name='Сосна'/>"));
    EXPECT_LT(written.indexOf("name='Сосна'"), written.indexOf("name='Берёза'"));
    EXPECT_THAT(written, HasText("<ns6:tree name=' Осина'/>"));
    ASSERT_EQ(form.errors.size(), 1);
    EXPECT_THAT(form.errors[0], HasText("x"));
}

TEST(PlotResources, PlantingIsSummedBySpecialPurposeAndProtectionCategory) {
    const QString path = root + "/plantingCharacteristics";
    QStringList columns = {"row/specialPurpose", "row/protectionCategory", "location:row/location", "row/composition"};
    for (int column = 4; column < 14; ++column)
        columns << QString("row/q%1").arg(column);
    Forest form = plot(projectTable(path, columns));
    const auto record = [](const QString& purpose, const QString& category, const QString& place, const QString& area) {
        QStringList cells{purpose, category, place, "6С4Б"};
        for (int column = 4; column < 14; ++column)
            cells << (column == 4 ? area : QString::number(column));
        return cells;
    };
    form.rows(path, {record("Защитные леса", "Водоохранные", "12=Северное#3=Бор#5#1#;", "12.5"),
                     record("Защитные леса", "", "", "1,5"), record("1=Защитные леса", "Водоохранные", "", "7.5"),
                     record("", "", "", "100")});
    const QString written = form.raw(styled("stPlantingCharacteristics", path));
    EXPECT_THAT(written, HasText("<S><ns4:resources><ns4:total><ns4:area>120</ns4:area><ns4:volume>20</ns4:volume>"
                                 "</ns4:total><ns4:young><ns4:area>24</ns4:area>"));
    EXPECT_THAT(written,
                HasText("<ns4:row><ns4:specialPurpose>Защитные леса</ns4:specialPurpose><ns4:protectionCategory>"
                        "Водоохранные</ns4:protectionCategory><ns4:resources><ns4:total><ns4:area>20"
                        "</ns4:area><ns4:volume>10</ns4:volume></ns4:total>"));
    EXPECT_THAT(written, HasText("<ns4:locationInfo><ns4:row><ns4:location><ns0:forestry id='7' name='Лесное'/>"));
    EXPECT_THAT(written, HasText("<ns4:row><ns4:composition>6С4Б</ns4:composition><ns4:resources><ns4:total>"
                                 "<ns4:area>7.5</ns4:area>"));
    EXPECT_THAT(written, HasText("<ns4:row><ns4:specialPurpose>Защитные леса</ns4:specialPurpose><ns4:resources>"
                                 "<ns4:total><ns4:area>0</ns4:area>"));
    EXPECT_EQ(written.count("<ns4:specialPurpose>"), 2);
    ASSERT_EQ(form.errors.size(), 1);
    EXPECT_THAT(form.errors[0], HasText("1,5"));
}

} // namespace
} // namespace kivo::test
