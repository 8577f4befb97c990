#include "plan/document/forestry/point_runs.h"
#include "plan/xml/forestry/contract_taxation.h"
#include "plan/xml/forestry/cutting_area.h"
#include "tests/plan/xml/forestry/forest_form.h"

#include <QProcess>

namespace kivo::test {
namespace {

using namespace kivo::forest;

const QString kind = "Forest/ForestTaxationDescriptionCuttingArea.xml";
const QString coordTable = "/pilTaxationDescriptionCuttingArea/coordTable";
const QString coordSystem = "/pilTaxationDescriptionCuttingArea/coordSystem";
const QStringList coordColumns{"row/name", "row/numberPoint", "row/a",       "row/b",
                               "row/c",    "row/longitude",   "row/latitude"};

TEST(CuttingCoordinates, EachObjectHasItsOwnPoints) {
    ForestForm form(
        field("ctTextEdit", coordSystem) + field("ctTextEdit", "/pil/quarter") + grid(coordTable, coordColumns), kind);
    form->setValue(coordSystem, "3857=Web Mercator");
    form->setValue("/pil/quarter", " 12 ");
    form.rows(coordTable, {{"12", "0", "", "", "", "37.617644", "55.1"},
                           {"", "1", "", "", "", "37.7"},
                           {"", "00"},
                           {"13", "1"},
                           {"", "2"},
                           {"12(3, 4)", "5"},
                           {},
                           {"112", "6"},
                           {"A12", "7"}});
    const QString node = "<n Source='/pil/quarter'/>";
    EXPECT_EQ(form.write(WriteCoordinateCuttingFgis, node),
              "<CsCode>3857</CsCode><binding><row><numberPoint>0</numberPoint><longitude>37.617644</longitude>"
              "<latitude>55.1</latitude></row></binding><explication><row><numberPoint>1</numberPoint>"
              "<longitude>37.7</longitude><latitude/></row><row><numberPoint>00</numberPoint><longitude/><latitude/>"
              "</row><row><numberPoint>5</numberPoint><longitude/><latitude/></row></explication>");
    form.write(WriteCoordinateCuttingFgis, node, "13");
    EXPECT_EQ(form.values("explication/row/numberPoint"), "1 2");
    form.write(WriteCoordinateCuttingFgis, node, "a12");
    EXPECT_EQ(form.values("explication/row/numberPoint"), "7");

    form->setValue(coordSystem, "3857");
    form.write(WriteCoordinateCuttingFgis, node, "нет");
    EXPECT_EQ(form.names("*"), "CsCode binding explication");
    EXPECT_EQ(form.values("CsCode"), "");

    for (const auto& [cell, starts] :
         {std::pair{"12", true}, {"12(1, 2)", true}, {"112", false}, {"12 (1)", false}, {"12-1", false}})
        EXPECT_EQ(startsObject(cell, "12"), starts) << cell;
    EXPECT_TRUE(startsObject("A12", "a12"));
    EXPECT_FALSE(startsObject("A12(1)", "a12"));
    EXPECT_FALSE(startsObject("КВ12", "кв12"));
}

TEST(Contract, RowsFollowOneAnother) {
    const QString source = "/pil/contract";
    ForestForm form(grid(source, {"type", "number", "date", "registrationNumber"}), kind);
    form.rows(source, {{"1=Аренда", "15", "01.02.2023", ""}, {"=abc", "", "1.2.2023", "77"}, {"", "", "вчера"}});
    EXPECT_EQ(form.write(WriteContractFgis, Format("<n Source='%s'/>", source)),
              "<comR:type>1</comR:type><comR:number>15</comR:number><comR:date>2023-02-01</comR:date>"
              "<comR:date>2023-02-01</comR:date><comR:registrationNumber>77</comR:registrationNumber>"
              "<comR:date>вчера</comR:date>");
    EXPECT_EQ(form.errors.size(), 1);
}

TEST(AttachExtended, DigestAndReferenceOfAFileInTheWorkFolder) {
    const QString source = "/pil/attachExtended";
    ForestForm form(grid(source, {"attachExtended/desc", "attachExtended/file ctOpenDialog", "attachExtended/scale"}),
                    kind);
    const QString work = form.folder.path("Работа") + "/";
    form->setWorkFolder(work);
    const QString file = form.folder.write("Работа/Схемы/схема.pdf", QByteArray(300000, 'x') + "конец");
    form.rows(source, {{"Схема", file, "1:25000"}, {"", work + "Схемы/нет.pdf"}});
    const QString node = Format("<n Source='%s'/>", source);
    form.write(WriteAttachExtended, node);
    QProcess md5sum;
    md5sum.start("md5sum", {file});
    ASSERT_TRUE(md5sum.waitForFinished());
    EXPECT_EQ(form.values("attach:attachExtended/file/md5sum"),
              QString(md5sum.readAllStandardOutput()).section(' ', 0, 0));
    EXPECT_EQ(form.values("attach:attachExtended/file/fileURI"), "Схемы/схема.pdf");
    EXPECT_EQ(form.names("attach:attachExtended[2]/*"), "id");
    EXPECT_EQ(form.errors.size(), 1);
    EXPECT_TRUE(form.errors.value(0).contains("нет.pdf")) << form.errors.value(0).toStdString();
    const QString ids = form.values("attach:attachExtended/id");
    EXPECT_TRUE(QRegularExpression("^ID[0-9a-f-]{36} ID[0-9a-f-]{36}$").match(ids).hasMatch()) << ids.toStdString();
    form.write(WriteAttachExtended, node);
    EXPECT_NE(form.values("attach:attachExtended/id"), ids);
}

TEST(TaxationObjects, EachWithTheCoordinatesOfItsNumber) {
    const QString source = "/pil/taxObjects";
    ForestForm form(grid(source, {"number", "name", "value", "event"}) + grid(coordTable, coordColumns), kind);
    form.rows(source, {{"12", "3=Выдел", "5", "рубка"}, {"", "Выдел"}});
    form.rows(coordTable, {{"12", "1"}, {"", "2"}, {"(а)", "3"}});
    form.write(WriteTaxObjectsFgis, Format("<n Source='%s'/>", source));
    EXPECT_EQ(form.names("object[1]/*"), "number name value event coordinateObject");
    EXPECT_EQ(form.values("object[1]/coordinateObject/explication/row/numberPoint"), "1 2");
    EXPECT_EQ(form.names("object[2]/*"), "coordinateObject");
    EXPECT_EQ(form.values("object[2]/coordinateObject/explication/row/numberPoint"), "3");
}

const QString descriptions = "/pil/taxationDescriptions";
const QStringList descriptionColumns{"taxationDescription/taxationResources/stockOnHectare",
                                     "taxationDescription/taxationNumber",
                                     "taxationDescription/taxationSquare",
                                     "taxationDescription/CuttingSquares",
                                     "taxationDescription/Bonitet",
                                     "taxationDescription/taxationResources/stock",
                                     "taxationDescription/taxationResources/stockForTree",
                                     "taxationDescription/taxationResources/volume",
                                     "taxationDescription/treesStoreyInfo",
                                     "taxationDescription/discriptionTree",
                                     "taxationDescription/ageMainTree",
                                     "taxationDescription/additionalPlantings/one",
                                     "taxationDescription/additionalPlantings/two/landTwo",
                                     "taxationDescription/additionalPlantings/three",
                                     "taxationDescription/additionalPlantings/four/landFour",
                                     "taxationDescription/forestsActivities"};

TEST(TaxationDescriptions, StoreysSpeciesPlantingsAndTotals) {
    ForestForm form(grid(descriptions, descriptionColumns), kind);
    const QString storeys = "7С3Б#1=Первый#20#8=0.8#1#2#3#4#5=Сосна#60#22#24#1=Деловая#5#6#7#8#9#10;"
                            "7С3Б#1=Первый#20#8=0.8#1#2#3#4#6=Береза#50#18#20#2#5#6#7#8#9#10;"
                            "7с3б#1=Первый#15#7=0.7#1#2#3#4#5=Сосна#40#12#14#3#5#6#7#8#9#10;";
    form.rows(descriptions,
              {{"", "1", "2,5", "2,5", "2=II", "150", "", "", storeys, "5=Сосна", "60", "Ель#5#2#1000##;Пихта#1#1#1#1;",
                "3=Болото", "1=Холм#2=Крутой##;", "Болото", "1=Рубка;Уборка;3=Посадка;"},
               {"abc", "2", "3", "4", "II", "200.5", "", "", "$$"}});
    form.write(WriteTaxationDescriptionsFgis, Format("<n Source='%s'/>", descriptions));
    EXPECT_EQ(form.names("*"), "CuttingResources taxationDescription taxationDescription");
    EXPECT_EQ(form.values("CuttingResources/*"), "350.5");
    EXPECT_EQ(form.names("taxationDescription[1]/*"),
              "taxationNumber CuttingSquares Bonitet TaxationResources treesStoreyInfo discriptionTree ageMainTree "
              "additionalPlantings forestsActivities");
    EXPECT_EQ(form.values("taxationDescription[1]/CuttingSquares | taxationDescription[1]/Bonitet"), "0 2");
    EXPECT_EQ(form.values("taxationDescription/TaxationResources/*"), "150 200.5");
    EXPECT_EQ(form.values("taxationDescription[1]//treeStoreyInfo/treeStoreyHeight"), "20 15");
    EXPECT_EQ(form.values("taxationDescription[1]//treeStoreyInfo[1]//treeInfo/tree/tree"), "5 6");
    EXPECT_EQ(form.values("taxationDescription[1]//treeStoreyInfo[1]//treeInfo/marketabilityClass"), "1 ");
    EXPECT_EQ(form.values("taxationDescription[1]/additionalPlantings/one/*"), "1 Ель 5 2 1000 ");
    EXPECT_EQ(form.values("taxationDescription[1]/additionalPlantings/two/* | "
                          "taxationDescription[1]/additionalPlantings/three/*"),
              "2 3 3 1 2");
    EXPECT_EQ(form.names("taxationDescription[1]/additionalPlantings/four/*"), "");
    EXPECT_EQ(form.values("taxationDescription[1]/forestsActivities/forestActivities/forestryActivities"), "1  3");
    EXPECT_EQ(form.names("taxationDescription[2]/*"),
              "taxationNumber taxationSquare CuttingSquares Bonitet TaxationResources treesStoreyInfo "
              "additionalPlantings forestsActivities");
    EXPECT_EQ(form.values("taxationDescription[2]/Bonitet"), "");
    EXPECT_EQ(form.names("taxationDescription[2]/treesStoreyInfo/*"), "");
    // Each filled cell that is no number is told, naming its table, row and column.
    EXPECT_EQ(form.errors.size(), 3);
}

} // namespace
} // namespace kivo::test
