#include "tests/plan/xml/forestry_fixture.h"

#include "framework/core/errors.h"

namespace kivo::test {
namespace {

const QString root = "/forestDevelopmentProject";

TEST(ForestTables, ANumberedTableGetsItsWrapperFromTheNewerVersionsOnly) {
    const QString path = root + "/measures/listProtection";
    Forest form(projectTable(path, {"row/objectProtection", "row/measureProtection", "location:row/location",
                                    "row/area", "row/unitType", "row/volume"}));
    const QString node = styled("stListProtection", path);
    form.rows(path, {{"Дуб", "Полив", "12=Северное#3=Бор#5#1,2#;", "", "1= га", "7"}});

    EXPECT_EQ(form.table(node),
              "<row><objectProtection>Дуб</objectProtection><measureProtection>Полив</measureProtection>"
              "<location><ns0:forestry id='7' name='Лесное'/><ns0:subforestry id='12' name='Северное'/>"
              "<ns0:tract id='3' name='Бор'/><ns0:quarter>5</ns0:quarter><ns0:taxationUnit>1,2</ns0:taxationUnit>"
              "</location><unitType id='1' name=' га'/><volume>7</volume></row>");
    EXPECT_THAT(form.raw(node), HasText("<ns5:content><ns1:description><ns1:number>1</ns1:number>"));
    EXPECT_THAT(form.raw(node, "4.5"), HasText("<S><row><objectProtection>"));

    form.rows(path, {});
    EXPECT_EQ(form.raw(node, "4.7"), "<S><ns5:content><ns1:description><ns1:number>1</ns1:number><ns1:name>Раздел"
                                     "</ns1:name></ns1:description><ns1:contentBeforeTable/><ns1:contentAfterTable/>"
                                     "</ns5:content><ns5:table/></S>");
    EXPECT_EQ(form.raw(node, "4.5"), "<S/>");
}

TEST(ForestTables, AnUntickedSectionOrAHiddenPageWritesNothing) {
    const QString path = root + "/measures/surveyWork";
    Forest form({}, projectTable(path, {"row/characteristics/typeWork", "row/characteristics/characteristic",
                                        "row/characteristics/volume", "location:row/location", "row/area"}));
    form.rows(path, {{"", "", "", "", ""}});
    const QString node = styled("stSurveyWork", path);
    EXPECT_EQ(form.raw(node), "<S/>");
    form.tick(true);
    EXPECT_EQ(form.table(node), "<row><characteristics/><location/></row>");
    form->setPageVisible(0, false);
    EXPECT_EQ(form.table(node), "");
    EXPECT_THAT(form.raw(node), HasText("<ns3:table/>"));
}

TEST(ForestTables, EachValueFormWritesItsCell) {
    const QString path = root + "/protection/designedFirePrevention";
    Forest form(
        projectTable(path, {"row/firePreventionObject", "row/typeEvent", "row/position", "location:row/location",
                            "row/specialPurpose", "row/unitType", "row/need", "row/availability",
                            "row/designedTotalVolume", "row/designedAnnualVolume", "row/deadlines"}));
    const QString node = styled("stDesignedFirePrevention", path);
    form.rows(path, {{"", "", "", "", "", "", "", "", "", "", ""},
                     {"Вышка", "", "у дороги", "", "3=Эксплуатационные=леса", " 1 = шт ", "2"}});
    EXPECT_EQ(form.table(node),
              "<row><specialPurpose/><need/><availability/><designedTotalVolume/><designedAnnualVolume/><deadlines/>"
              "</row><row><firePreventionObject>Вышка</firePreventionObject><position>у дороги</position>"
              "<specialPurpose>Эксплуатационные=леса</specialPurpose><unitType id='1 ' name=' шт'/><need>2</need>"
              "<availability/><designedTotalVolume/><designedAnnualVolume/><deadlines/></row>");

    EXPECT_EQ(form.raw(node, "4.5"), form.raw(node, ""));
    EXPECT_THAT(form.raw(node, "4.5"), testing::Not(HasText("position")));
    EXPECT_THAT(form.raw(node, "4.2"), testing::Not(HasText("specialPurpose")));
    EXPECT_THAT(form.raw(node, "4.4"), HasText("<specialPurpose>"));
}

// The older projects give a special purpose by its reference as well as by its text, the newer by its text only.
TEST(ForestTables, TheOlderProjectsGiveASpecialPurposeBothWays) {
    const QString path = root + "/protection/damageDeath";
    Forest form(projectTable(
        path, {"row/name", "row/specialPurpose", "location:row/location", "row/areaDamage", "row/areaDeath"}));
    form.rows(path, {{"Пожар", "3=Защитные леса"}, {"Ветровал", "Эксплуатационные леса"}});
    const QString node = styled("stDamageDeath", path);
    EXPECT_THAT(form.raw(node, "4.2"), HasText("<specialPurpose id='3' name='Защитные леса'>Защитные леса"));
    EXPECT_THAT(form.raw(node, "4.2"),
                HasText("<specialPurpose name='Эксплуатационные леса'>Эксплуатационные леса</specialPurpose>"));
    EXPECT_THAT(form.raw(node, "4.4"), HasText("<specialPurpose>Защитные леса</specialPurpose>"));
    EXPECT_THAT(form.raw(node, ""), HasText("<specialPurpose>Защитные леса</specialPurpose>"));
}

TEST(ForestTables, AMissingColumnEndsTheRunWithTheTableAndTheColumn) {
    const QString path = root + "/protection/damageDeath";
    Forest form(projectTable(path, {"row/name", "row/specialPurpose", "location:row/location", "row/areaDamage"}));
    form.rows(path, {{"Пожар"}});
    try {
        form.raw(styled("stDamageDeath", path));
        FAIL() << "no error";
    } catch (const EgxException& error) {
        EXPECT_EQ(error.message(), "В таблице «Раздел» нет столбца «damageDeath/row/areaDeath»; XML не сформирован.");
    }
    // A column that the version does not write is not sought.
    const QString zones = root + "/protection/zonesRadioactiveContamination";
    Forest older(projectTable(zones, {"location:row/location", "row/contaminatedZone", "row/installationWarningBoards",
                                      "row/radiationControl", "row/dosimetricControl", "row/otherEvents"}));
    older.rows(zones, {{"", "I"}});
    EXPECT_EQ(older.raw(styled("stZonesRadioactiveContamination", zones), "4.4"),
              "<S><row><location/><contaminatedZone>I</contaminatedZone></row></S>");
    EXPECT_THROW(older.raw(styled("stZonesRadioactiveContamination", zones), "4.5"), EgxException);
}

TEST(ForestTables, ObjectColumnsAreSoughtBehindEachPrefixAndTheYearMayLack) {
    for (const QString prefix : {"locationObject/row/", "row/"}) {
        const QString path = root + "/objects";
        Forest form(projectTable(path, {prefix + "object", prefix + "measure", "location:" + prefix + "location",
                                        prefix + "area", prefix + "length", prefix + "characteristic",
                                        prefix + "rootVolume", prefix + "rootConiferVolume", prefix + "liquidVolume",
                                        prefix + "liquidConiferVolume"}));
        form.rows(path, {{"1 = Дорога ", "0=Ремонт", "", "2", "", "", "5"}, {"", "0 =Новая"}});
        const QString node = styled("stLocationObject", path);
        EXPECT_EQ(form.table(node), "<row><object id='1 ' name=' Дорога'/><location/><area>2</area>"
                                    "<length/><measure name='Ремонт'/><characteristic/></row>"
                                    "<row><location/><length/><measure id='0 ' name='Новая'/>"
                                    "<characteristic/></row>")
            << prefix;
        EXPECT_THAT(form.raw(node, "4.5"), HasText("<length/><characteristic/><rootVolume>5</rootVolume></row>"));
    }
}

TEST(ForestTables, ObjectsFallIntoTheirFourGroups) {
    const QString path = root + "/objectsForestType";
    Forest form(projectTable(path, {"row/objectType", "row/object", "row/area", "location:row/location", "row/length",
                                    "row/measure", "row/characteristic", "row/year"}));
    const QString node = styled("stObjectsForestType", path);
    EXPECT_EQ(form.table(node, "4.4"), "<ns15:existingObjects><ns15:forestInfrastructure/>"
                                       "<ns15:nonforestInfrastructure/></ns15:existingObjects><ns15:projectedObjects>"
                                       "<ns15:forestInfrastructure/><ns15:nonforestInfrastructure/>"
                                       "</ns15:projectedObjects>");
    form.rows(path, {{"Проектируемый объект лесной инфраструктуры", "1=Склад", "3"},
                     {"", "2=Дорога", "", "", "", "", "", "2030"},
                     {"проектируемый объект лесной инфраструктуры", "3=Мост"}});
    form.table(node);
    EXPECT_EQ(form.values("//ns15:existingObjects/ns15:forestInfrastructure//ns15:year"), "2030");
    EXPECT_EQ(form.values("//ns15:projectedObjects/ns15:forestInfrastructure/ns15:row/ns15:areaObject"), "3");
    EXPECT_EQ(form.values("//ns15:object/@name"), "Дорога Склад");
}

TEST(ForestTables, WaterObjectsAndRarePlantsLiftTheirLocationRows) {
    const QString water = root + "/waterObjects", rare = root + "/rarePlantsAnimals";
    const QString locationRow = "<Column Caption='.' XPath='%1' ControlType='ctGrid'>"
                                "<Column Caption='.' XPath='%1/row/name'/></Column>";
    Forest form(field("ctGrid", water, "IsNumberedTable='true'",
                      columns(water, {"characteristicWaterObjects/row/waterObject"}) +
                          QString(locationRow).arg(water + "/characteristicWaterObjects/row/location") +
                          columns(water, {"characteristicWaterObjects/row/area"})) +
                field("ctGrid", rare, "IsNumberedTable='true'",
                      QString(locationRow).arg(rare + "/row/location") +
                          columns(rare, {"row/area", "row/species", "row/restrictions", "row/basisProtection"})));
    form.rows(water, {{"", "Река;"}});
    form.rows(rare, {{"Пойма;", "", "Выдра"}});
    const QString nodes = styled("stCharacteristicWaterObjects", water) + styled("stRPA", rare, "P");
    EXPECT_THAT(form.raw(nodes, "4.1"), HasText("<location><row><name>Река</name></row></location>"
                                                "<area/>"));
    EXPECT_THAT(form.raw(nodes, "4.5"), HasText("<location><name>Река</name></location>"));
    EXPECT_THAT(form.raw(nodes, "4.5"),
                HasText("<P><row><location><name>Пойма</name></location><species>Выдра</species>"
                        "</row></P>"));
    EXPECT_THAT(form.raw(nodes, "4.6"),
                HasText("<ns4:table><row><ns4:location><name>Пойма</name></ns4:location><ns4:area/>"
                        "<ns4:species>Выдра</ns4:species><ns4:restrictions/><ns4:basisProtection/></row>"));
}

} // namespace
} // namespace kivo::test
