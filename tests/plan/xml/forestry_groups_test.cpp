#include "tests/plan/xml/forestry_fixture.h"

#include "plan/xml/forestry/taxation_rates.h"

namespace kivo::test {
namespace {

const QString root = "/forestDevelopmentProject";

/// Columns named c0, c1 ... below the table, for writers that read them by position.
QStringList positional(int count, const QStringList& named = {}) {
    QStringList specifications;
    for (int index = 0; index < count; ++index)
        specifications << (index < named.size() && !named[index].isEmpty() ? named[index] : Format("row/c%d", index));
    return specifications;
}

TEST(ForestGroups, TheDistributionBySpecialPurposeSumsAreasAndPercentsByProtectionGroup) {
    const QString path = root + "/general/distributionSpecialPurpose";
    Forest form(projectTable(path, positional(4)));
    // A special purpose without any of the three words ("ЗАЩИТНЫЕ" has none in its letters' case) keeps its own name.
    form.rows(path, {{"Защитные леса", "2=Водоохранные", "1.23456789", "30"},
                     {"леса защитные", "2=Нерестовые", "1", "40"},
                     {"ЗАЩИТНЫЕ", "", "5", "10"},
                     {"Эксплуатационные леса", "", "0", "10"},
                     {"Защитные леса", "0=Прочие", "2,5", "5"},
                     {"Защитные леса", "9=Иные", "2", "5"}});
    const QString node = styled("stDSP", path);
    EXPECT_EQ(form.table(node),
              "<ns6:specialPurposeInfo><ns6:row><ns6:specialPurpose>Защитные леса</ns6:specialPurpose>"
              "<ns6:resources><ns6:area>4.234568</ns6:area><ns6:percent>75</ns6:percent></ns6:resources>"
              "<ns6:groupInfo><ns6:row><ns6:group>2) леса, расположенные в водоохранных зонах</ns6:group>"
              "<ns6:protectionCategoryInfo><ns6:row><ns6:protectionCategory id='2' name='Водоохранные'/>"
              "<ns6:resources><ns6:area>1.234568</ns6:area><ns6:percent>30</ns6:percent></ns6:resources></ns6:row>"
              "<ns6:row><ns6:protectionCategory id='2' name='Нерестовые'/><ns6:resources><ns6:area>1</ns6:area>"
              "<ns6:percent>40</ns6:percent></ns6:resources></ns6:row></ns6:protectionCategoryInfo><ns6:resources>"
              "<ns6:area>2.234568</ns6:area><ns6:percent>70</ns6:percent></ns6:resources></ns6:row><ns6:row>"
              "<ns6:group>4) ценные леса</ns6:group><ns6:protectionCategoryInfo><ns6:row><ns6:protectionCategory "
              "id='9' name='Иные'/><ns6:resources><ns6:area>2</ns6:area><ns6:percent>5</ns6:percent>"
              "</ns6:resources></ns6:row></ns6:protectionCategoryInfo><ns6:resources><ns6:area>2</ns6:area>"
              "<ns6:percent>5</ns6:percent></ns6:resources></ns6:row></ns6:groupInfo></ns6:row><ns6:row>"
              "<ns6:specialPurpose>ЗАЩИТНЫЕ</ns6:specialPurpose><ns6:resources><ns6:area>5</ns6:area>"
              "<ns6:percent>10</ns6:percent></ns6:resources><ns6:groupInfo/></ns6:row></ns6:specialPurposeInfo>"
              "<ns6:resources>"
              "<ns6:area>9.234568</ns6:area><ns6:percent>100</ns6:percent></ns6:resources>");
    EXPECT_EQ(form.errors, QStringList{"Таблица «Раздел», строка 5, столбец «.»: «2,5» не число и взято за 0."});
    EXPECT_THAT(form.table(node, "4.7"), HasText("<ns6:group>леса, расположенные в водоохранных зонах</ns6:group>"));

    form.rows(path, {});
    EXPECT_EQ(form.raw(node), "<S/>");
}

TEST(ForestGroups, LandsAreSummedInAllAndBySpecialPurposeAndCategory) {
    const QString path = root + "/general/landDistribution";
    Forest form({}, projectTable(path, positional(13, {"row/specialPurpose", "row/protectionCategory"})));
    form.rows(path, {{"1=Защитные леса", "", "10", "4"},
                     {"Защитные леса", "", "2.5", "x"},
                     {"", "", "1"},
                     {"Эксплуатационные леса", "3=Нерест", "4"}});
    const QString node = styled("stLandDistribution", path);
    EXPECT_EQ(form.raw(node), "<S/>");
    form->settings.checkEmpty = true;
    form.raw(node);
    EXPECT_EQ(form.values("/R/S/ns5:resources/ns5:totalArea | /R/S/ns5:resources/ns5:landCoveredForest"), "17.5 4");
    EXPECT_EQ(form.names("/R/S/ns5:resources/*").count("ns5:"), 11);
    EXPECT_EQ(form.values("//ns5:specialPurposeInfo/ns5:row/ns5:specialPurpose | "
                          "//ns5:specialPurposeInfo/ns5:row/ns5:protectionCategory | "
                          "//ns5:specialPurposeInfo//ns5:totalArea"),
              "Защитные леса 12.5 Эксплуатационные леса Нерест 4");
    EXPECT_EQ(form.errors.size(), 1);
}

// A type of cutting in two forms is two cuttings: its selective cuttings are not summed into its clear ones.
TEST(ForestGroups, CuttingVolumesAreSummedByPurposeCuttingAndFarm) {
    const QString path = root + "/general/volumeCuttingsWood";
    Forest form(projectTable(path, positional(7)));
    form.rows(path, {{"Защитные", "Сплошная", "Рубка: спелых", "Хвойное", "0.1", "1", "2"},
                     {"Защитные", "Выборочная", "Рубка спелых", "Хвойное", "0.2", "1", "2"},
                     {"Эксплуатационные", "Сплошная", "2=Рубка спёлых", "Мягколиственное", "1"}});
    const QString node = styled("stVolumeCuttingsWood", path);
    form.table(node, "4.4");
    EXPECT_EQ(form.values("//ns3:table/ns13:resources/*"), "1.3 2 4");
    EXPECT_EQ(form.values("//ns13:specialPurposeInfo/ns13:row/ns13:typeCuttingInfo/ns13:row/ns13:formCutting"),
              "Сплошная Выборочная Сплошная");
    EXPECT_EQ(form.values("//ns13:specialPurposeInfo//ns13:typeCuttingInfo/ns13:row/ns13:resources/ns13:area"),
              "0.1 0.2 1");
    EXPECT_EQ(form.values("/R/S/ns3:table/ns13:typeCuttingInfo/ns13:row/ns13:typeCutting"),
              "Рубка спелых Рубка спелых Рубка спелых");

    form.rows(path, {});
    EXPECT_EQ(form.table(node), "<ns13:resources><ns13:area>0</ns13:area><ns13:rootVolume>0</ns13:rootVolume>"
                                "<ns13:liquidVolume>0</ns13:liquidVolume></ns13:resources><ns13:specialPurposeInfo/>"
                                "<ns13:typeCuttingInfo/>");
}

/// The grid of the average taxation rates: caption, purpose, farm and tree, then the eight rates.
void rates(Written& form, const QString& path, const std::vector<QStringList>& rows) {
    std::vector<QStringList> full;
    for (const QStringList& row : rows) {
        QStringList cells{"", row.value(0), "", "", "", "", row.value(1), row.value(2), row.value(3)};
        cells += row.mid(4);
        full.push_back(cells);
    }
    form.rows(path, full);
}

TEST(ForestGroups, TaxationRatesComeFromTheGridsTotalRows) {
    const QString path = root + "/general/averageTaxationRates";
    Forest form(
        projectTable(path, positional(17, {"", "", "", "", "", "", "row/specialPurpose", "row/farm", "row/tree",
                                           "row/area", "row/age", "row/bonitet", "row/completeness", "row/volume",
                                           "row/ripeAndOverripe", "row/growth", "row/composition"})));
    rates(form, path,
          {{"Защитные леса"},
           {" Хвойное "},
           {"", "", "", "1=Сосна", "3"},
           {"", "", "", "Ель", "4"},
           {"Хвойное итого:", "", "", "", "7"},
           {"Защитные леса всего:", "", "", "", "7"},
           {"Всего на лесном участке", "", "", "", "7", "", "2=II"},
           {"Хвойное"},
           {"", "", "", "Сосна", "3"},
           {"", "", "", "Ель", "4"},
           {"Хвойное итого:", "", "", "", "7"},
           {"ВСЕГО"}});
    const QString node = styled("stATR", path);
    form.table(node);
    EXPECT_EQ(form.names("//ns4:table/*"), "ns7:resources ns7:specialPurposeInfo ns7:farmInfo");
    EXPECT_EQ(form.values("//ns4:table/ns7:resources/ns7:area | //ns4:table/ns7:resources/ns7:bonitet/@*"), "7 2 II");
    EXPECT_EQ(form.values("//ns7:specialPurposeInfo/ns7:row/ns7:specialPurpose | "
                          "//ns7:specialPurposeInfo//ns7:farm | //ns7:specialPurposeInfo//ns7:tree/@name"),
              "Защитные леса  Хвойное  Сосна Ель");
    EXPECT_EQ(form.values("/R/S/ns4:table/ns7:farmInfo//ns7:treeInfo/ns7:row/ns7:resources/ns7:area"), "3 4");

    // With no plot row the plot's block stays empty.
    rates(form, path, {{"ВСЕГО"}});
    EXPECT_EQ(form.table(node), "<ns7:resources/><ns7:specialPurposeInfo/><ns7:farmInfo/>");
}

TEST(ForestGroups, TaxationRatesAreGroupedWhenTheGridHasNoTotals) {
    const QString path = root + "/general/averageTaxationRates";
    Forest form(
        projectTable(path, positional(17, {"", "", "", "", "", "", "row/specialPurpose", "row/farm", "row/tree",
                                           "row/area", "row/age", "row/bonitet", "row/completeness", "row/volume",
                                           "row/ripeAndOverripe", "row/growth", "row/composition"})),
        projectTable(root + "/other", positional(17)));
    rates(form, path,
          {{"", "2=Защитные леса", "Хвойное", "Сосна", "1.5", "40"},
           {"", "Защитные леса", "Хвойное, Мягколиственное", "Берёза", "2", "50"},
           {"", "Прочие", "Хвойное", "Ель", "x"},
           {"", "Эксплуатационные леса", "хвойное", "Ель", "1"}});
    form.table(styled("stATR", path));
    EXPECT_EQ(form.values("/R/S/ns4:table/ns7:resources/ns7:area | /R/S/ns4:table/ns7:resources/ns7:age"), "4.5 40");
    EXPECT_EQ(form.values("//ns7:specialPurposeInfo/ns7:row/ns7:specialPurpose"), "Защитные леса");
    EXPECT_EQ(form.values("//ns7:specialPurposeInfo//ns7:farmInfo/ns7:row/ns7:farm"), "Хвойное Мягколиственное");
    EXPECT_EQ(form.values("//ns7:specialPurposeInfo/ns7:row/ns7:resources/ns7:area"), "5.5");
    EXPECT_EQ(form.values("/R/S/ns4:table/ns7:farmInfo/ns7:row/ns7:farm | "
                          "/R/S/ns4:table/ns7:farmInfo/ns7:row/ns7:resources/ns7:area"),
              "Хвойное 3.5 Мягколиственное 2");
    EXPECT_EQ(form.errors.size(), 1);

    form.rows(path, {{"", "", "", "", "", "", "3=Эксплуатационные леса", "", "", "", "", ""}, {}});
    EXPECT_EQ(form.raw(styled("stATR", path), "4.5"),
              "<S><row><specialPurpose>Эксплуатационные леса</specialPurpose><tree/><area/><age/><bonitet/>"
              "<completeness/><volume/><ripeAndOverripe/><growth/><composition/></row></S>");

    // An unticked section gives the empty table when empty tables are asked for.
    const QString other = styled("stATR", root + "/other");
    EXPECT_EQ(form.raw(other), "<S/>");
    form->settings.checkEmpty = true;
    EXPECT_THAT(form.table(other), HasText("<ns7:specialPurpose>Эксплуатационные леса</ns7:specialPurpose>"
                                           "<ns7:resources><ns7:area>0</ns7:area><ns7:age>0</ns7:age>"
                                           "<ns7:bonitet name='-'/>"));
    EXPECT_THAT(form.raw(other, "4.5"), testing::Not(HasText("ns7:")));
}

TEST(ForestGroups, AveragesOfStandsRoundHalfToEvenAndNameTheBonitetClass) {
    Forest form(grid("/s", positional(10)));
    form.rows("/s", {{"", "", "", "", "44", "5А", "1=0.7", "x", "1", "1"},
                     {"", "", "", " ", "45", "5Б", "0.8", "", "2", "2.005"}});
    const forest::Section section{&form["/s"], form["/s"].table(), "/s"};
    TObjXML run(*form, form.ui, {});
    const forest::Numbers numbers(run, section);
    const XmlDocument out("r");
    forest::writeGroupRates(section, numbers, {0, 1}, forest::plotRates.cells, out.root());
    EXPECT_EQ(out.root().markup().replace('"', '\''),
              "<r><ns6:composition>-</ns6:composition><ns6:age>44</ns6:age><ns6:bonitet name='5А'/>"
              "<ns6:completeness name='0.8'/><ns6:middle>0</ns6:middle><ns6:ripening>1.5</ns6:ripening>"
              "<ns6:ripeAndOverripe>1.5</ns6:ripeAndOverripe></r>");
    const XmlDocument own("r");
    forest::writeRowRates(section, 1, forest::plotRates.cells, own.root());
    EXPECT_THAT(own.root().markup().replace('"', '\''),
                HasText("<ns6:composition>-</ns6:composition><ns6:age>45</ns6:age><ns6:bonitet name='5Б'/>"));
}

TEST(ForestGroups, PreventionSumsItsFourteenQuantitiesByPurpose) {
    const QString path = root + "/measures/prevention";
    QStringList specifications{"row/specialPurpose", "location:row/location"};
    for (const char* measure : {"treatmentTtrees", "pesticideApplication", "fertilizerUse", "improvingConditions",
                                "habitatProtection", "sowing", "usePheromones"})
        specifications << Format("row/%s/volume", measure) << Format("row/%s/annualVolume", measure);
    Forest form(field("ctGrid", path, "IsNumberedTable='true'",
                      columns(root + "/prevention", {"row/specialPurpose"}) +
                          locationColumn(root + "/prevention/row/location") + columns(path, specifications.mid(2))));
    form.rows(path, {{"1=Защитные леса", "12=Северное#3=Бор#5#1#;", "1.5"},
                     {" Защитные леса ", "", "2", "1"},
                     {"2=защитные леса", "", "1,5"},
                     {"", "", "4"}});
    const QString node = styled("stPrevention", path);
    form.table(node);
    EXPECT_EQ(form.values("/R/S/ns5:table/ns9:resources/ns9:treatmentTtrees"), "7.5");
    EXPECT_EQ(form.values("//ns9:specialPurposeInfo/ns9:row/ns9:specialPurpose | "
                          "//ns9:specialPurposeInfo/ns9:row/ns9:resources/ns9:treatmentTtrees"),
              "3.5 Защитные леса 0 защитные леса");
    EXPECT_EQ(form.values("//ns9:locationInfo/ns9:row/ns9:location/ns0:quarter"), "5");
    EXPECT_EQ(form.names("//ns9:locationInfo/ns9:row[2]/*"), "ns9:resources");
    EXPECT_EQ(form.names("/R/S/ns5:table/ns9:resources/*").count("ns9:"), 14);

    const QString older = form.raw(node, "4.5");
    EXPECT_THAT(older, HasText("<row><specialPurpose>Защитные леса</specialPurpose><location>"));
    EXPECT_THAT(older, HasText("<row><treatmentTtrees>4</treatmentTtrees><treatmentTtreesAnnual/>"));
}

TEST(ForestGroups, AGroupListsItsMeasuresAndTreesWhenOneOfItsOwnRecordsNamesOne) {
    const QString measures = root + "/measures/sanitaryRecreationalMeasures", care = root + "/measures/forestCare";
    Forest form(projectTable(measures, {"row/sanritaryRecreationalMeasure", "row/specialPurpose",
                                        "location:row/location", "row/area", "row/volume", "row/liquidVolume",
                                        "row/businessVolume", "row/year", "row/rationale"}) +
                projectTable(care, {"row/farm", "row/tree", "row/area", "row/annualArea", "row/typeCare"}));
    form.rows(measures, {{"-", "Защитные леса", "", "1"},
                         {"", "Эксплуатационные леса", "", "0.5"},
                         {"3 = Уборка", "Эксплуатационные леса", "", "1"},
                         {"", "", "", "x"}});
    form.rows(
        care,
        {{"-", "-", "2.5"}, {"1=Хвойное", "", "x"}, {"Хвойное ", " 2 = Ель", "1", "1", "Уход"}, {"хвойное", "", "3"}});
    form.table(styled("stSanitaryRecreationalMeasures", measures));
    EXPECT_EQ(form.values("//ns10:specialPurposeInfo/ns10:row/ns10:resources/ns10:area"), "1 1.5");
    EXPECT_EQ(form.values("/R/S/ns5:table/ns10:resources/ns10:area"), "2.5");
    EXPECT_EQ(form.names("//ns10:specialPurposeInfo/ns10:row[1]/ns10:sanritaryRecreationalMeasureInfo/*"), "");
    EXPECT_EQ(form.values("//ns10:sanritaryRecreationalMeasure/@id | //ns10:sanritaryRecreationalMeasureInfo//"
                          "ns10:year"),
              " 3  ");

    form.table(styled("stAreaForestCare", care));
    EXPECT_EQ(form.values("//ns12:farmInfo/ns12:row/ns12:farm"), "- Хвойное хвойное");
    // A record's own "x" is filed as typed; only the sums take it for 0, and say so.
    EXPECT_EQ(form.values("//ns12:farmInfo/ns12:row[2]/ns12:treeInfo/ns12:row/ns12:resources/ns12:area"), "x 1");
    EXPECT_EQ(form.values("//ns12:tree/@id | //ns12:tree/@name"), " 2   Ель");
    EXPECT_EQ(form.names("//ns12:farmInfo/ns12:row[3]/ns12:treeInfo/*"), "");
    EXPECT_EQ(form.values("/R/S/ns5:table/ns12:resources/ns12:area"), "6.5");
}

TEST(ForestGroups, AnUntickedGroupedMeasureGivesItsEmptyTableWithItsOneGroupOfZeros) {
    const std::pair<const char*, const char*> measures[] = {
        {"stPrevention", "<ns9:specialPurpose>Эксплуатационные леса</ns9:specialPurpose><ns9:locationInfo/>"},
        {"stSanitaryRecreationalMeasures", "<ns10:specialPurpose>Эксплуатационные леса</ns10:specialPurpose>"
                                           "<ns10:sanritaryRecreationalMeasureInfo/>"},
        {"stAreaForestCare", "<ns12:farm>Хвойное</ns12:farm><ns12:treeInfo/>"},
    };
    Forest form({}, projectTable(root + "/other", positional(16)));
    form->settings.checkEmpty = true;
    for (const auto& [style, group] : measures)
        EXPECT_THAT(form.table(styled(style, root + "/other")), HasText(group)) << style;
}

TEST(ForestGroups, FireClassesSumTheirAreasWeighTheMiddleClassAndGiveShares) {
    const QString path = root + "/protection/characteristicFireClasses";
    QStringList specifications{"location:row/location"};
    for (const char* fireClass : {"I", "II", "III", "IV", "V"})
        specifications << Format("row/areaFireClasses_%s", fireClass);
    // The older formats' second value of the fifth class has a column of its own.
    Forest form(
        projectTable(path, specifications + QStringList{"row/area", "row/middleClass", "row/areaFireClasses_V2"}));
    const QString node = styled("stCharacteristicFireClasses", path);
    const auto totals = [&](const std::vector<QStringList>& rows) {
        form.rows(path, rows);
        form.table(node);
        return form.values("/R/S/ns5:table/ns8:amount/*") + " | " + form.values("/R/S/ns5:table/ns8:percent/*");
    };
    EXPECT_EQ(totals({{"", "10", "", "30", "", "", "1,5"}, {"", "0", "0", "10"}}),
              "10 0 40 0 0 50 3 | 20 0 80 0 0 100");
    EXPECT_EQ(totals({{"", "1", "1", "1"}}), "1 1 1 0 0 3 2 | 33.33 33.33 33.33 0 0 100");
    EXPECT_EQ(totals({{"", "0", "1", "1"}}), "0 1 1 0 0 2 2 | 0 50 50 0 0 100");
    EXPECT_EQ(totals({{""}}), "0 0 0 0 0 0 0 | 0 0 0 0 0 100");
    // A row's own figures are as typed: none typed, none written, where the sums above are 0.
    EXPECT_EQ(form.values("//ns8:locationInfo/row/ns8:amount/*"), QString(6, ' '));

    form.rows(path, {{"", "1", "2", "3", "4", "5", "15", "3", "6"}});
    EXPECT_EQ(form.names("/R/S/row/*").count("areaFireClasses_V"), 0);
    form.raw(node, "4.2");
    EXPECT_EQ(form.values("/R/S/row/areaFireClasses_V | /R/S/row/area"), "5 6 15");
    form.raw(node, "4.4");
    EXPECT_EQ(form.values("/R/S/row/areaFireClasses_V | /R/S/row/area"), "5 15");
}

TEST(ForestGroups, ReforestationSumsItsMethodsAndTakesTheAverageAnnualVolumes) {
    const QString path = root + "/measures/reforestationPlan", averages = path + "/averageAnnualVolumes";
    const QStringList methods{"row/synthetic", "row/sowing", "row/landing", "row/combined", "row/natural", "row/total"};
    Forest form(projectTable(path, QStringList{"row/landCategory"} + methods) + grid(averages, methods));
    form.rows(path, {{"1=Вырубки", "1.5", "x", "", "", "", "1.5"}, {"", "2", "", "", "", "", "2"}});
    const QString node = styled("stReforestationPlan", path);
    form.table(node);
    EXPECT_EQ(form.values("//ns11:landCategoryInfo/ns11:row/ns11:resources/ns11:synthetic | //ns11:volumes/*"),
              "1.5 2 3.5 0 0 0 0 3.5");
    EXPECT_EQ(form.names("//ns11:averageAnnualVolumes/*"), "synthetic sowing landing combined natural total");
    form.rows(averages, {{"", "", "", "", "", "7"}});
    form.table(node);
    EXPECT_EQ(form.names("//ns11:averageAnnualVolumes/*"), "total");

    EXPECT_EQ(form.raw(node, "4.5"), "<S><row><landCategory id='1' name='Вырубки'/><synthetic>1.5</synthetic>"
                                     "<sowing>x</sowing><total>1.5</total></row><row><synthetic>2</synthetic>"
                                     "<total>2</total></row></S>");
    form.rows(path, {});
    EXPECT_EQ(form.raw(node), "<S/>");
}

TEST(ForestGroups, CuttingsAreGroupedByPurposeAndTheSectionTakesItsLaterName) {
    const QString path = root + "/measures/locationCuttings";
    Forest form(projectTable(path, {"row/specialPurpose", "location:row/location", "row/tree", "row/area",
                                    "row/averageVolume", "row/volume", "row/formCutting", "row/typeCutting",
                                    "row/samplePercentage", "row/reforestationMethod"}));
    form.rows(path, {{"1=Эксплуатационные леса", "", "", "2", "", "", "", "5=Рубка: спелых", "60"},
                     {"Эксплуатационные леса", "", "1=Сосна", "3", "", "", "", "", "70"},
                     {"", "", "", "4"}});
    const QString node = styled("stLocationCuttings", path, "locationCuttings");
    form.table(node);
    EXPECT_EQ(form.names("/R/*"), "locationCuttingsWood");
    EXPECT_EQ(form.values("/R/*/ns3:table/ns14:resources/ns14:area | //ns14:specialPurposeInfo/ns14:row/"
                          "ns14:resources/ns14:samplePercentage | //ns14:locationInfo//ns14:samplePercentage"),
              "9 100 60 70");
    EXPECT_EQ(form.values("//ns14:locationInfo/ns14:row/ns14:typeCutting"), "Рубка спелых ");
    // A place without a tree names none, as the schema wants a name.
    EXPECT_EQ(form.values("//ns14:locationInfo/ns14:row/ns14:tree/@name"), " Сосна");
    EXPECT_EQ(form.raw(node, "4.2"),
              "<locationCuttings><row><location/><area>2</area><typeCutting id='5' name='Рубка: спелых'/>"
              "<samplePercentage>60</samplePercentage></row><row><location/><tree id='1' name='Сосна'/><area>3</area>"
              "<samplePercentage>70</samplePercentage></row><row><location/><area>4</area></row></locationCuttings>");
    EXPECT_THAT(form.raw(node, "4.4"), HasText("<locationCuttingsWood><row><specialPurpose>Эксплуатационные леса"
                                               "</specialPurpose><location/><area>2</area><typeCutting>Рубка: "
                                               "спелых</typeCutting>"));
}

} // namespace
} // namespace kivo::test

namespace kivo::test {
namespace {

/// A cell of row `row` of a grouped table: keys from a few purposes, farms and types, and numbers with decimals.
QString sampleCell(const QString& path, int row, int column) {
    static const QStringList purposes{"1=Защитные леса", "Эксплуатационные леса", "3=Резервные леса"};
    static const QStringList farms{"Хвойное", "Мягколиственное", "Твердолиственное"};
    if (path.endsWith("specialPurpose") || path.endsWith("/c0"))
        return purposes[row % 3];
    if (path.endsWith("farm"))
        return farms[(row / 3) % 3];
    if (path.endsWith("protectionCategory"))
        return Format("%d=Категория %d", row % 4 + 1, row % 4 + 1);
    if (path.endsWith("tree") || path.endsWith("Measure") || path.endsWith("typeCutting"))
        return Format("%d=Вид %d", row % 5, row % 5);
    if (path.endsWith("location"))
        return Format("12=Северное#3=Бор#%d#%d#;", row % 7 + 1, row % 11 + 1);
    return Format("%d.%.2d", (row * 7 + column * 3) % 40 + 1, (row * 13 + column) % 100);
}

/// The last step of a table's path, where its style seeks columns by it.
QString sectionName(const QString& style) {
    return style == "stCharacteristicFireClasses" ? "/characteristicFireClasses" : "/prevention";
}

void fill(Forest& form, const QString& path, int rows) {
    Table& table = *form[path].table();
    std::vector<Row> cells(rows);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < table.columnCount(); ++column)
            cells[row].push_back(Cell(sampleCell(table.column(column).XSDPath, row, column)));
    table.setRows(cells);
}

TEST(ForestGroups, AnOutsideScriptRecomputesEveryGroupedFigureFromTheLeafRows) {
    QStringList prevention{"row/specialPurpose", "location:row/location"};
    for (const char* measure : {"treatmentTtrees", "pesticideApplication", "fertilizerUse", "improvingConditions",
                                "habitatProtection", "sowing", "usePheromones"})
        prevention << Format("row/%s/volume", measure) << Format("row/%s/annualVolume", measure);
    QStringList fire{"location:row/location"};
    for (const char* fireClass : {"I", "II", "III", "IV", "V"})
        fire << Format("row/areaFireClasses_%s", fireClass);
    const std::vector<std::pair<QString, QStringList>> tables{
        {"stDSP", positional(4, {"row/specialPurpose", "row/protectionCategory"})},
        {"stVolumeCuttingsWood",
         positional(7, {"row/specialPurpose", "row/formCutting", "row/typeCutting", "row/farm"})},
        {"stATR", positional(17, {"", "", "", "", "", "", "row/specialPurpose", "row/farm", "row/tree"})},
        {"stPrevention", prevention},
        {"stSanitaryRecreationalMeasures",
         {"row/sanritaryRecreationalMeasure", "row/specialPurpose", "location:row/location", "row/area", "row/volume",
          "row/liquidVolume", "row/businessVolume", "row/year", "row/rationale"}},
        {"stCharacteristicFireClasses", fire + QStringList{"row/area", "row/middleClass"}},
        {"stAreaForestCare", {"row/farm", "row/tree", "row/area", "row/annualArea", "row/typeCare"}},
        {"stReforestationPlan",
         {"row/landCategory", "row/synthetic", "row/sowing", "row/landing", "row/combined", "row/natural",
          "row/total"}},
        {"stLocationCuttings",
         {"row/specialPurpose", "location:row/location", "row/tree", "row/area", "row/averageVolume", "row/volume",
          "row/formCutting", "row/typeCutting", "row/samplePercentage", "row/reforestationMethod"}},
    };
    QString controls, nodes;
    for (const auto& [style, columns] : tables) {
        const QString path = root + "/" + style + sectionName(style);
        controls += projectTable(path, columns);
        nodes += styled(style, path, "section");
    }
    Forest form(controls);
    for (const auto& [style, columns] : tables)
        fill(form, root + "/" + style + sectionName(style), 40);

    QString declarations;
    for (int prefix = 0; prefix <= 15; ++prefix)
        declarations += Format(" xmlns:ns%d='urn:ns%d'", prefix, prefix);
    const TempFolder folder;
    const QString file = folder.write("project.xml", ("<R" + declarations + ">" + form.raw(nodes) + "</R>").toUtf8());
    EXPECT_TRUE(form.errors.isEmpty()) << form.errors.join('\n').toStdString();
    const ProcessResult judged = runTool("python3", {sourcePath("tests/plan/xml/forest_sums.py"), file});
    EXPECT_EQ(judged.exitCode, 0) << judged.output.toStdString() << judged.errors.toStdString();
    EXPECT_THAT(QString::fromUtf8(judged.output), HasText(" 0 disagree"));
    EXPECT_FALSE(judged.output.startsWith("0 figures"));
}

} // namespace
} // namespace kivo::test
