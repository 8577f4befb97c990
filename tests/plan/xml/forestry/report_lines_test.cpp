#include "plan/xml/forestry/report_lines.h"
#include "tests/plan/xml/forestry/forest_form.h"

namespace kivo::test {
namespace {

using namespace kivo::forest;

const QStringList place{"row/npp",
                        "row/location/noForest ctCheckBox",
                        "row/location/cadastralNumber",
                        "row/location/subforestry",
                        "row/location/tract",
                        "row/location/quarter",
                        "row/location/taxationUnit"};

TEST(UsageReport, WoodHarvestingTakesTheForestryFromTheSubforestry) {
    const QString wood = "/forestUsageReport/woodHarvesting";
    const auto columns = [&](bool withTree) {
        QStringList all =
            place + QStringList{"row/location/cuttingArea", "row/areaSquare", "row/areaCutting", "row/farm",
                                "row/formCutting",          "row/typeCutting"};
        if (withTree)
            all << "row/tree";
        return all + QStringList{"row/wood", "row/sortiment", "row/value", "row/note"};
    };
    for (const bool withTree : {true, false}) {
        ForestForm form(grid(wood, columns(withTree)), "Forest/ForestUsageReport.xml");
        form.forestries();
        QStringList cells{"", "", "", "11=Лесное", "", "3", "", "2", "", "", "", "", ""};
        if (withTree)
            cells << "";
        form.rows(
            wood,
            {cells + QStringList{"Ель", "", "", "x"}, {"", "true", "50:1", "21=Речное"}, {"", "", "", "99=Дальнее"}});
        form.write(WriteWoodHarvesting, Format("<n Source='%s'/>", wood));
        EXPECT_EQ(form.values("row[1]/location/*/@*"), "1 Северное 11 Лесное");
        EXPECT_EQ(form.names("row[1]/location/*"),
                  "ns1:forestry ns1:subforestry ns1:quarter ns1:taxationUnit ns1:cuttingArea");
        EXPECT_EQ(form.values("row[1]/location/ns1:cuttingArea | row[1]/areaSquare | row[1]/value"), "2  ");
        EXPECT_EQ(form.values("row[1]/tree/@name | row[1]/wood/@name"), withTree ? "- Ель" : "Ель");
        EXPECT_EQ(form.names("row[2]/location/*"), "ns1:cadastralNumber");
        // A subforestry that the lists lack files no forestry of empty names: the check names it.
        EXPECT_EQ(form.names("row[3]/location/*"), "ns1:subforestry ns1:quarter ns1:taxationUnit ns1:cuttingArea");
    }
}

TEST(UsageReport, NonWoodAndMeasures) {
    const QString notWood = "/forestUsageReport/notWoodHarvesting";
    const QString measures = "/forestUsageReport/measure";
    // The agency's reports have the cutting details in the row; a form may still put them under "cutting".
    const QStringList direct{"row/measure", "row/object"};
    const QStringList details{"farm", "formCutting", "typeCutting", "tree", "wood"};
    QStringList inRow = direct + place + QStringList{"row/area"}, inCutting = inRow;
    for (const QString& detail : details) {
        inRow << "row/" + detail;
        inCutting << "row/cutting/" + detail;
    }
    for (const char* tail : {"row/sortiment", "row/value", "row/commercialValue"}) {
        inRow << QString(tail);
        inCutting << QString(tail);
    }
    for (const bool cutting : {false, true}) {
        ForestForm form(
            grid(measures, cutting ? inCutting : inRow) +
                grid(notWood, QStringList{"row/usageType"} + place +
                                  QStringList{"row/area", "row/resourceType", "row/unitType", "row/volume"}),
            "Forest/ForestUsageReport.xml");
        form.rows(measures, {{"Уход", "1=Участок", "", "", "", "", "", "", "", "4", "ЛЕСНОЕ", "", "", "", "", "5=Доска",
                              "12", "3"},
                             {"Уход", "", "", "", "", "", "", "", "", "1", "x", "", "", "", "", "", "", ""}});
        form.write(WriteMeasure, Format("<n Source='%s'/>", measures));
        EXPECT_EQ(form.names("row[1]/*"), cutting
                                              ? "measure object location area cutting sortiment value commercialValue"
                                              : "measure object location area farm tree wood sortiment "
                                                "value commercialValue");
        EXPECT_EQ(form.values("row[1]//farm | row[1]//tree/@name | row[1]//wood/@name"), "Лесное - -");
        // A farm without a value is filed all the same, in the row or in its cutting; no "-" stands for its tree.
        EXPECT_EQ(form.names("row[2]/*"), cutting ? "measure location area cutting value commercialValue"
                                                  : "measure location area farm value commercialValue");
        EXPECT_EQ(form.names("row[2]/cutting/*"), cutting ? "farm" : "");
        EXPECT_EQ(form.values("row[2]//farm"), "X");
        EXPECT_EQ(form.values("row[2]/value | row[2]/commercialValue | row[1]/measure/@name"), "Уход  ");

        form.rows(notWood, {{"", "", "", "", "", "", "", "", "", "", "5=Тонна"}});
        EXPECT_EQ(form.write(WriteNotWoodHarvesting, Format("<n Source='%s'/>", notWood)),
                  "<row><location><ns1:quarter/><ns1:taxationUnit/></location><area/>"
                  "<unitType id='5' name='Тонна'/><volume/></row>");
    }
}

TEST(UsageReport, AMeasuresCuttingAreaIsFiledInItsLocation) {
    const QString measures = "/forestUsageReport/measure";
    ForestForm form(
        grid(measures, QStringList{"row/measure", "row/object"} + place +
                           QStringList{"row/location/cuttingArea", "row/area", "row/value", "row/commercialValue"}),
        "Forest/ForestUsageReport.xml");
    form.forestries();
    form.rows(measures, {{"Уход", "", "", "", "", "11=Лесное", "", "3", "", "7", "1", "", ""},
                         {"Уход", "", "", "true", "50:1", "", "", "", "", "8", "1", "", ""},
                         {"Уход", "", "", "", "", "11=Лесное", "", "3", "", "", "1", "", ""}});
    form.write(WriteMeasure, Format("<n Source='%s'/>", measures));
    EXPECT_EQ(form.names("row[1]/location/*"),
              "ns1:forestry ns1:subforestry ns1:quarter ns1:taxationUnit ns1:cuttingArea");
    EXPECT_EQ(form.values("row[1]/location/ns1:cuttingArea"), "7");
    // Outside the forest fund the cadastral number alone is the place; an empty cutting area is left out.
    EXPECT_EQ(form.names("row[2]/location/*"), "ns1:cadastralNumber");
    EXPECT_EQ(form.names("row[3]/location/*"), "ns1:forestry ns1:subforestry ns1:quarter ns1:taxationUnit");
}

const QString reproduction = "/forestReproduction/reproduction";
const QStringList rateColumns{"row/numberLine",
                              "row/reportRate",
                              "row/codeLine",
                              "row/unitType",
                              "row/tree",
                              "row/noSubFor ctCheckBox",
                              "row/location/subforestry",
                              "row/location/tract",
                              "row/location/quarter",
                              "row/location/taxationUnit",
                              "row/value",
                              "row/note"};

class RateReport : public ForestForm {
public:
    explicit RateReport(const QString& path = reproduction,
                        const QString& kind = "Forest/Reports/ForestReproduction.xml")
        : ForestForm(grid(path, rateColumns), kind) {
        forestries();
    }
    void classifiers(const QByteArray& rates = "<R><Row id='7' np='1' unitTypeId='2' codeLine='101'/>"
                                               "<Row id='7' codeLine='999'/><Row id='8' unitTypeId='9'/></R>") {
        folder.write("XSDSchemes/reportRate.xml", rates);
        folder.write("XSDSchemes/unitType.xml", "<R><Row id='2' name='Гектар' abbreviation='га'/></R>");
    }
};

TEST(RateReports, LinesAreCompletedFromTheClassifier) {
    RateReport form;
    form.classifiers();
    form.rows(reproduction, {{"1", "7=Посадка", "", "", "2=Сосна", "", "11=Лесное", "", "5"},
                             {"2", "Своя$строка", "55", "штука", "", "true", "11"},
                             {"3", "8=Без единицы", "", "", "", "", "", "", "", "", "4", "примечание"}});
    EXPECT_EQ(
        form.write(WriteRateLines, Format("<n Source='%s'/>", reproduction)),
        "<row><numberLine>1</numberLine><reportRate id='7' name='Посадка'/><codeLine>101</codeLine>"
        "<tree id='2' name='Сосна'/><location><ns1:forestry id='1' name='Северное'/>"
        "<ns1:subforestry id='11' name='Лесное'/><ns1:quarter>5</ns1:quarter><ns1:taxationUnit/></location>"
        "<unitType id='2' name='Гектар'/><value/><note>-</note></row>"
        "<row><numberLine>2</numberLine><reportRate name='Своя&#13;&#10;строка'/><codeLine>55</codeLine><location>"
        "<ns1:forestry id='1' name='Северное'/><ns1:subforestry name=''/><ns1:quarter/><ns1:taxationUnit/></location>"
        "<unitType name='штука'/><value/><note>-</note></row>"
        "<row><numberLine>3</numberLine><reportRate id='8' name='Без единицы'/><codeLine/><location>"
        "<ns1:quarter/><ns1:taxationUnit/></location><unitType id='9' name=''/><value>4</value>"
        "<note>примечание</note></row>");

    // Every report finds the forestry also by a bare code.
    for (const auto& [root, kind, forestry] :
         {std::tuple{"/forestFireSecurity/fireSecurity", "Forest/Reports/ForestFireSecurity.xml", "1 Северное"},
          std::tuple{"/forestProtection/protection", "Forest/Reports/ForestProtection.xml", "1 Северное"}}) {
        RateReport report(root, kind);
        report.classifiers();
        report.rows(root, {{"1", "7=Посадка", "", "", "", "", "11"}});
        report.write(WriteRateLines, Format("<n Source='%s'/>", root));
        EXPECT_EQ(report.values("row/location/ns1:forestry/@*"), forestry);
        EXPECT_EQ(report.names("row/*"), "numberLine reportRate codeLine location unitType value");
    }
}

TEST(RateReports, AMissingOrDamagedClassifierEndsTheRunNamingTheFile) {
    RateReport form;
    EXPECT_TRUE(
        form.failure(WriteRateLines, Format("<n Source='%s'/>", reproduction)).contains("XSDSchemes/reportRate.xml\""));
    form.classifiers("<R><Row");
    const QString damaged = form.failure(WriteRateLines, Format("<n Source='%s'/>", reproduction));
    EXPECT_TRUE(damaged.startsWith("Файл классификатора \"")) << damaged;
    EXPECT_TRUE(damaged.contains("reportRate.xml\" поврежден")) << damaged;
    // A form without the table reads no classifier.
    EXPECT_EQ(form.failure(WriteRateLines, "<n Source='/forestReproduction/other'/>"), "");
}

TEST(RateReports, TheClassifiersAreReadOnceInARun) {
    RateReport form;
    form.classifiers();
    form.rows(reproduction, {{"1", "7=Посадка"}});
    TObjXML run(*form, form.ui, {});
    const QString node = Format("<n Source='%s'/>", reproduction);
    const QString first = form.write(run, WriteRateLines, node);
    form.classifiers("<R/>");
    EXPECT_EQ(form.write(run, WriteRateLines, node), first);
    EXPECT_NE(form.write(WriteRateLines, node), first);
}

} // namespace
} // namespace kivo::test
