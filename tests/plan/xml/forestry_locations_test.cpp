#include "tests/plan/xml/forestry_fixture.h"

#include "plan/document/forestry/location.h"
#include "plan/document/grid_text/grid_text.h"
#include "plan/xml/forestry/table_writer.h"

namespace kivo::test {
namespace {

const QString root = "/forestDevelopmentProject";

// A subforestry that the lists lack files no forestry of empty names: the check names it.
TEST(ForestLocations, QuarterListsAndContaminationsBuildTheirLocationFromFourColumns) {
    const QString quarters = root + "/general/listQuartersTaxationUnit", dirty = root + "/contamination";
    Forest form(projectTable(quarters, {"row/location/subforestry", "row/location/tract", "row/location/quarter",
                                        "row/location/taxationUnit", "row/area"}) +
                projectTable(dirty, {"row/location/subforestry", "row/location/tract", "row/location/quarter",
                                     "row/location/taxationUnit", "row/area", "row/typeContamination", "row/unitType",
                                     "row/volume"}));
    form.rows(quarters, {{"12=Северное", "3=Бор", "5", "1,2", "7.5"}, {"99=Дальнее", "", "", "", ""}, {"Без кода"}});
    form.rows(dirty, {{"", "", "4", "", "", "", " 1 = т ", ""}});
    const QString nodes = styled("stLQTU", quarters, "Q") + styled("stContamination", dirty, "C");

    for (const char* version : {"4.6", "4.4", ""}) {
        const QString written = form.raw(nodes, version);
        EXPECT_THAT(written,
                    HasText("<ns4:table><row><ns4:location><ns0:forestry id='7' name='Лесное'/><ns0:subforestry "
                            "id='12' name='Северное'/><ns0:tract id='3' name='Бор'/><ns0:quarter>5</ns0:quarter>"
                            "<ns0:taxationUnit>1,2</ns0:taxationUnit></ns4:location><area>7.5</area></row>"
                            "<row><ns4:location><ns0:subforestry id='99' name='Дальнее'/><ns0:quarter/>"
                            "<ns0:taxationUnit/></ns4:location><area>-</area></row>"
                            "<row><ns4:location><ns0:subforestry id='Без кода' name='Без кода'/>"))
            << version;
        EXPECT_THAT(written, HasText("<ns4:table><row><ns4:location><ns0:quarter>4</ns0:quarter><ns0:taxationUnit/>"
                                     "</ns4:location><ns4:area/><ns4:typeContamination/><ns4:unitType id='1' "
                                     "name='т'/><ns4:volume/></row></ns4:table>"));
    }
    form.rows(quarters, {});
    EXPECT_THAT(form.raw(nodes), HasText("</ns4:content><ns4:table/></Q>"));
}

TEST(ForestLocations, ALocationCellIsFoldedFromItsCellsAsFromTheElementsOfItsNestedTable) {
    const QString path = root + "/measures/prevention/row/location";
    Forest form(field("ctGrid", root + "/measures/prevention", "",
                      Format("<Column Caption='Местоположение' XPath='%s' ControlType='ctGrid'>"
                             "<Column Caption='Участковое' XPath='%s/subforestry' ControlType='ctPopupGrid'/>"
                             "<Column Caption='Урочище' XPath='%s/tract' ControlType='ctPopupGrid'/>"
                             "<Column Caption='Квартал' XPath='%s/quarter' ControlType='ctTextEdit'/>"
                             "<Column Caption='Выделы' XPath='%s/taxationUnit' ControlType='ctTextEdit'/>"
                             "<Column Caption='Лесосека' XPath='%s/cuttingArea' ControlType='ctTextEdit'/></Column>",
                             path, path, path, path, path, path)));
    const NestedLayout layout(form[root + "/measures/prevention"].table()->column(0).xnode);
    const forest::LocationCells cells(layout);
    // Each text as the nested table writes and folds it, and whether the cells are folded straight: a cell of fewer
    // than two parts, or with a character that XML cannot hold, is left to the nested table.
    const struct {
        QString text;
        bool folded;
    } cases[] = {
        {"12=Северное#3=Бор#5#1,2#;", true},
        {"12=Северное#3=Бор#5#1#7;12=Северное#3=Бор#5#2#7;9=Дальнее##6#4#8;", true},
        {"12=Северное#=Бор#5#1;Северное#Бор#6##;", true},
        {"12=Северное#;", false},
        {"12=Северное#3=Бор;", true},
        {"##5#;", false},
        {"###3#;#3=Бор##4#;", true},
        {"12=Северное#3=Бор#5#1#7#лишнее#;хвост", true},
        {"12=Северное#3=Бор#5#1", false},
        {"", false},
        {QString("12=Север") + QChar(1) + "ное#3=Бор#5#1;", false},
        {QString("12=Северное#3=Бор#5#1") + QChar(0xD83C) + QChar(0xDF32) + ";", false},
    };
    for (const auto& [text, folded] : cases) {
        const XmlDocument straight("ns9:location"), written("ns9:location");
        EXPECT_EQ(cells.write(*form, text, straight.root()), folded) << text;
        if (!folded) {
            EXPECT_FALSE(straight.root().firstChild()) << text;
            TVirtualGridXML(*form, text, layout, straight.root(), false, {}, QString());
        }
        TVirtualGridXML(*form, text, layout, written.root(), false, {}, QString());
        EXPECT_EQ(straight.root().markup(), written.root().markup()) << text;
    }
    const XmlDocument stands("location");
    cells.write(*form, cases[1].text, stands.root());
    EXPECT_THAT(stands.root().markup(), HasText("<ns0:quarter>5,6</ns0:quarter><ns0:taxationUnit>5(1,2),6(4)"
                                                "</ns0:taxationUnit><ns0:cuttingArea>7,8</ns0:cuttingArea>"));
    // A location that holds elements already, or one in a document that does not fold, is left to the nested table.
    const XmlDocument filled("location");
    filled.root().addChild("ns0:quarter");
    EXPECT_FALSE(cells.write(*form, "12=Северное#3=Бор#5#1;", filled.root()));
    EXPECT_FALSE(cells.write(*form, "12=Северное#3=Бор#5#1;", XmlDocument("ns9:place").root()));
}

TEST(ForestLocations, APlotTakesItsForestryFromTheSubforestryOrFromTheFormsField) {
    const QString plot = "/forestPlotDesignDocumentation/descriptionLocation/row";
    const QString paths[] = {"subforestry",        "quarter",  "taxationUnit", "cuttingArea", "specialPurpose",
                             "protectionCategory", "totalArea"};
    QStringList specifications;
    for (const QString& path : paths)
        specifications << path;
    Forest form(grid(plot, specifications) +
                    field("ctPopupGrid", "/forestPlotDesignDocumentation/descriptionLocation/location/forestry"),
                {}, "ForestPlotDesignDocumentation/P.xml");
    form.rows(plot, {{"12=Северное", "5", "3", "", "=Защитные", "2=Зелёная зона", "12,5"},
                     {"Северное", "5", "", "1", "Защитные", "", "12.50"}});
    form->setValue("/forestPlotDesignDocumentation/descriptionLocation/location/forestry", "7=Лесное");
    const QString node = styled("stDSP2", plot);
    EXPECT_EQ(form.raw(node),
              "<S><row><ns3:location><ns0:forestry id='7' name='Лесное'/><ns0:subforestry id='12' name='Северное'/>"
              "<ns0:quarter>5</ns0:quarter><ns0:taxationUnit>3</ns0:taxationUnit></ns3:location>"
              "<ns3:specialPurpose name='Защитные'/><ns3:protectionCategory id='2' name='Зелёная зона'/></row>"
              "<row><ns3:location><ns0:forestry id='7' name='Лесное'/><ns0:subforestry name='Северное'/>"
              "<ns0:quarter>5</ns0:quarter><ns0:taxationUnit/><ns0:cuttingArea>1</ns0:cuttingArea></ns3:location>"
              "<ns3:specialPurpose name='Защитные'/><ns3:totalArea>12.50</ns3:totalArea></row></S>");
    form->setPageVisible(0, false);
    EXPECT_EQ(form.raw(node), "<S/>");
}

TEST(ForestLocations, TheForestUserIsOnePartnerWithSignersOrAList) {
    const QString general = root + "/general";
    Forest form(
        field("ctComboBox", "/user", {},
              options({"1=Лесопользователь",
                       "2=Перечень лесопользователей (Постановление Правительства РФ от 13 января 2017 г. "
                       "N 5)"})) +
            field("ctChoice", general + "/partner", {},
                  alternative(columns(general + "/partner", {"ns0:legalEntity/ns0:name"}))) +
            field("ctMemo", general + "/address") + grid(general + "/signerData", {"ns0:last_name"}) +
            grid(root + "/partnerList",
                 {"row/first_name", "row/last_name", "row/patronimic_name", "row/identity_document/name",
                  "row/identity_document/series", "row/identity_document/number", "row/inn", "row/address",
                  "row/contactInformation", "row/usageType", "row/contract", "row/cadastralNumber", "row/position"}),
        grid(root + "/partner/signerData", {"ns0:last_name"}));
    form.rows(general + "/signerData", {{"Ли"}});
    form.rows(root + "/partner/signerData", {{"Ян"}});
    form->setValue(general + "/address", " Тверь ");
    const QString node = styled("stForestUser", "/user", "U");

    form["/user"].setItemIndex(-1);
    EXPECT_EQ(form.raw(node),
              "<U><ns1:partner/><ns1:signerData><ns0:last_name>Ли</ns0:last_name></ns1:signerData></U>");
    EXPECT_THAT(form.errors.join('\n'), HasText("Не выбран вид лесопользователя"));

    form[general + "/partner"].setItemIndex(0);
    form.rows(general + "/partner", {{"Лес"}});
    EXPECT_EQ(form.raw(node), "<U><ns1:partner><ns0:legalEntity><ns0:name>Лес</ns0:name><ns0:address>Тверь"
                              "</ns0:address></ns0:legalEntity></ns1:partner><ns1:signerData><ns0:last_name>Ли"
                              "</ns0:last_name></ns1:signerData></U>");
    EXPECT_TRUE(form.errors.isEmpty());
    form.tick(true);
    EXPECT_THAT(form.raw(node), HasText("<ns1:signerData><ns0:last_name>Ян</ns0:last_name>"));

    form["/user"].setItemIndex(1);
    form.rows(root + "/partnerList", {{"Ия", "Ким", "", "Паспорт", "", "12"}});
    EXPECT_EQ(form.raw(node),
              "<U><ns1:partnerList><ns1:row><ns1:partner><ns0:first_name>Ия</ns0:first_name><ns0:last_name>Ким"
              "</ns0:last_name><ns0:identity_document><ns0:name>Паспорт</ns0:name><ns0:number>12</ns0:number>"
              "</ns0:identity_document></ns1:partner><ns1:usageType/><ns1:contract/><ns1:cadastralNumber/>"
              "<ns1:position/></ns1:row></ns1:partnerList></U>");
}

TEST(ForestLocations, TheTickedItemsOfASectionChoiceBecomeText) {
    Forest form(field("ctSelectSection", root + "/usageType", {},
                      "<Section Caption='Рубки'/><Section Caption='Охота' DefaultValue='true'/>"
                      "<Section Caption='Сбор' DefaultValue='true'/>"));
    EXPECT_EQ(form.raw(styled("stSelectSectionText", root + "/usageType")), "<S>Охота; Сбор</S>");
    form[root + "/usageType"].oss->SetValue(1, false);
    form[root + "/usageType"].oss->SetValue(2, false);
    EXPECT_EQ(form.raw(styled("stSelectSectionText", root + "/usageType")), "<S/>");
}

} // namespace
} // namespace kivo::test

namespace kivo::test {
namespace {

// A subforestry that the lists lack files no forestry of empty names, as in every project's table.
TEST(ForestLocations, ALocationTextGivesARowForEachRecordWithASubforestryCode) {
    Forest form({});
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"12=Северное#3=Бор#5#1,2;", "<row><location><ns0:forestry id='7' name='Лесное'/><ns0:subforestry id='12' "
                                     "name='Северное'/><ns0:tract id='3' name='Бор'/><ns0:quarter>5</ns0:quarter>"
                                     "<ns0:taxationUnit>1,2</ns0:taxationUnit></location></row>"},
        {"12=Северное##5#;9=Дальнее##6#7;", "<row><location><ns0:forestry id='7' name='Лесное'/><ns0:subforestry "
                                            "id='12' name='Северное'/><ns0:quarter>5</ns0:quarter><ns0:taxationUnit/>"
                                            "</location></row><row><location><ns0:subforestry "
                                            "id='9' name='Дальнее'/><ns0:quarter>6</ns0:quarter><ns0:taxationUnit>7"
                                            "</ns0:taxationUnit></location></row>"},
        {"12=Северное#3=Бор#5#1", ""},
        {"Северное#3=Бор#5#1;", ""},
        {"12=Северное;", ""},
        {"12=Северное#15;", "<row><location><ns0:forestry id='7' name='Лесное'/><ns0:subforestry id='12' "
                            "name='Северное'/><ns0:quarter/><ns0:taxationUnit/></location></row>"},
        // A short record's fields are read in their order, as the form shows them: the second is the tract.
        {"12=Северное#3=Бор#5#1;12=Северное#8=Ключи;",
         "<row><location><ns0:forestry id='7' name='Лесное'/><ns0:subforestry id='12' name='Северное'/><ns0:tract "
         "id='3' name='Бор'/><ns0:quarter>5</ns0:quarter><ns0:taxationUnit>1</ns0:taxationUnit></location></row>"
         "<row><location><ns0:forestry id='7' name='Лесное'/><ns0:subforestry id='12' name='Северное'/><ns0:tract "
         "id='8' name='Ключи'/><ns0:quarter/><ns0:taxationUnit/></location></row>"},
        // A record of more fields than the first keeps its units to themselves.
        {"12=Северное##5#1;12=Северное##6#2#7;",
         "<row><location><ns0:forestry id='7' name='Лесное'/><ns0:subforestry id='12' name='Северное'/>"
         "<ns0:quarter>5</ns0:quarter><ns0:taxationUnit>1</ns0:taxationUnit></location></row><row><location>"
         "<ns0:forestry id='7' name='Лесное'/><ns0:subforestry id='12' name='Северное'/><ns0:quarter>6</ns0:quarter>"
         "<ns0:taxationUnit>2</ns0:taxationUnit></location></row>"},
    };
    for (const auto& [text, written] : cases) {
        TObjXML run(*form, form.ui, {});
        const XmlDocument out("o");
        forest::writeRecordPlaces(run, text, "", out.root());
        QString markup;
        for (const XmlNode& child : out.root().children())
            markup += child.markup();
        EXPECT_EQ(markup.replace('"', '\'').replace(" />", "/>"), written) << text;
    }
}

} // namespace
} // namespace kivo::test
