#include "tests/plan/xml/written.h"

#include "plan/document/forestry/extension.h"
#include "plan/document/forestry/location.h"
#include "plan/document/forestry/user_checks.h"

namespace kivo::test {
namespace {

const QString village = "##46##50#########Берёзовка#д###Мира#ул##########у реки#";

TEST(GridWriter, PlacesCellsByThePathsOfTheirColumns) {
    const QString kinds =
        "<Column Caption='.' XPath='/t/A/Kind' ControlType='ctComboBox'>" + options({"01=Один"}) + "</Column>";
    Written form(
        field("ctGrid", "/t", {},
              columns("/t", {"@id", "A/x/y", "A/x/@z", "A/On ctCheckBox", "A/Day ctDateEdit"}) + kinds +
                  columns("/t", {"Hidden ctTextEdit NoXML='1'", "AppliedFile/@Name", "Unit ctTextEdit Value='055'"})));
    form.rows("/t",
              {{"1", "y", "z", "true", "5.3.2021", "Один", "h", "/plan/a.pdf"}, {"", "", "", "", "когда-то", "Иной"}});
    const QString node = "<T Style='stGrid' Source='/t' Caption='Row' GroupPrefix='g'/>";
    EXPECT_EQ(form.xml(node),
              "<T><Row id='1'><g:A><g:x z='z'><g:y>y</g:y></g:x><g:On>true</g:On><g:Day>2021-03-05</g:Day>"
              "<g:Kind>01</g:Kind></g:A><AppliedFile Kind='01' Name='a.pdf'/><g:Unit>055</g:Unit></Row>"
              "<Row><g:A><g:Kind>Иной</g:Kind></g:A><g:Unit>055</g:Unit></Row></T>");
    form->setPageVisible(0, false);
    EXPECT_EQ(form.xml(node), "");
}

TEST(GridWriter, WritesOnlyTheFirstFilledAlternativeAndNestedTables) {
    Written form(grid("/t",
                      {"TochnAreaParcel/Person ctTextEdit CheckGroup='1'",
                       "TochnAreaParcel/Firm ctTextEdit CheckGroup='2'", "TochnAreaParcel/Area"},
                      nested("/t/TochnAreaParcel/Old", {"N/@Type ctKlass", "N/Day ctDateEdit", "N/Plan/@Name"})));
    form.rows("/t",
              {{"p", "f", "98765432198765432198"}, {"", "f", "", "01=Один#01.02.2020#/plan/1.jpg#;02=Два###;lost"}});
    EXPECT_EQ(form.xml("<SkipItem Style='stGrid' Source='/t'/>"),
              "<TochnAreaParcel><Person>p</Person><Area><Area>98765432198765432198</Area><Unit>055</Unit></Area>"
              "</TochnAreaParcel>"
              "<TochnAreaParcel><Firm>f</Firm><Old><N Type='01'><Day>2020-02-01</Day><Plan Name='1.jpg'/></N>"
              "<N Type='02'/></Old></TochnAreaParcel>");
}

TEST(GridWriter, WritesThePickedItemsAndNumberedTablesOfAProject) {
    const QString path = "/forestDevelopmentProject/t";
    const QString picked = "ctPopupGrid Editable='true' Source='list.xml'";
    Written form(field("ctComboBox", "/version", "OnChange='SetVersion'", options({"5=4.5", "6=4.6"})) +
                     field("ctGrid", path, "IsNumberedTable='true'",
                           columns(path, {"row/tree " + picked, "row/completeness " + picked, "row/regulations",
                                          "row/late ctTextEdit Version='4.6'"})),
                 "ForestDevelopmentProject/P.xml");
    form.rows(path, {{"7=Сосна", "1=Полная", "", "x"}, {"Ель"}});
    form[path].XSDgr->setElementsAfter({{.style = 1, .path = "/plan/img/a.png"}});
    const QString node = "<treeRegister Style='stGrid' PopupGrid='both' Source='" + path + "'/>";

    form->setValue("/version", "4.5");
    EXPECT_EQ(form.xml(node), "<treeRegister><row><tree id='7' name='Сосна'/><completeness id='1' name='Полная'/>"
                              "<regulations/></row><row><tree name='Ель'/><regulations/></row></treeRegister>");
    form->setValue("/version", "4.6");
    EXPECT_THAT(form.xml(node),
                HasText("<ns3:content><ns1:description><ns1:number>1</ns1:number><ns1:name>Раздел</ns1:name>"
                        "</ns1:description><ns1:contentBeforeTable/><ns1:contentAfterTable><ns1:row><ns1:image>"
                        "<ns0:id>img/a</ns0:id><ns0:name>img/a.png</ns0:name><ns0:extension>png</ns0:extension>"));
    EXPECT_EQ(form.values("//ns3:table/ns3:row/ns3:completeness | //ns3:late"), "Полная x");
}

TEST(ChoiceWriter, WritesTheChosenAlternativeWithoutItsSwitchedOffFields) {
    Written form(field("ctChoice", "/c", {},
                       alternative(columns("/c", {"Other"})) +
                           alternative(columns("/c", {"A/x", "@at", "B ctCheckBox", "B/y", "C/Place ctAddress",
                                                      "C/ns1:identity_document ctGrid"}))));
    form["/c"].setItemIndex(1);
    form.rows("/c", {{"x", "at", "", "y", village, "Паспорт#45#123;"}});
    const QString node = "<C Style='stChoice' Source='/c' OldPrefix2='adr'/>";
    EXPECT_EQ(form.xml(node), "<C at='at'><A><x>x</x></A><C><Place><adr:OKTMO>46</adr:OKTMO><adr:Region>50</adr:Region>"
                              "<adr:Locality Name='Берёзовка' Type='д'/></Place><ns1:identity_document>"
                              "<ns1:name>Паспорт</ns1:name><ns1:series>45</ns1:series><ns1:number>123</ns1:number>"
                              "</ns1:identity_document></C></C>");
    form->setCell("/c/B", 0, true);
    EXPECT_THAT(form.xml(node), HasText("<B><y>y</y></B>"));
    form["/c"].setItemIndex(-1);
    EXPECT_EQ(form.xml(node), "");
}

TEST(ChoiceWriter, AClientIsKnownByANumberOrByAnAddressAndADocument) {
    const QString base = "/c/Client/Person";
    Written form(field(
        "ctChoice", "/c", {},
        alternative(columns(base, {"Name", "SNILS ctTextEdit CheckGroup='1'", "Address ctAddress CheckGroup='2'"}) +
                    nested(base + "/Document", {"Number", "Date ctDateEdit"}) +
                    columns("/c/Client", {"@Date ctDateEdit"}))));
    form.rows("/c", {{"А", "1", village, "", "01.02.2020"}, {"Б", "", village, "7#03.04.2005#;"}});
    EXPECT_EQ(form.xml("<SkipItem Style='stMapPlanClients' Source='/c'/>"),
              "<Client Date='2020-02-01'><Person><Name>А</Name><SNILS>1</SNILS></Person></Client>"
              "<Client><Person><Name>Б</Name><Address><OKTMO>46</OKTMO><Region>50</Region>"
              "<Locality Name='Берёзовка' Type='д'/><Street Name='Мира' Type='ул'/></Address>"
              "<Document><Number>7</Number><Date>2005-04-03</Date></Document></Person></Client>");
}

TEST(ForestParties, TickedSectionsReplaceTheForestUserAndAreChecked) {
    const QString root = "/forestDevelopmentProject", signers = root + "/partner/signerData";
    const QString developer = root + "/developer";
    Written form(
        grid(root + "/general/signerData", {"last", "first"}) + field("ctMemo", root + "/general/address") +
            field("ctChoice", root + "/general/partner", {},
                  alternative(columns(root + "/general/partner", {"firm/name"}))),
        "ForestDevelopmentProject/P.xml", {},
        section(grid(signers, {"last", "first"}) +
                    field("ctChoice", developer, {},
                          alternative(columns(developer, {"firm/name", "firm/inn", "firm/address ctTextEdit NoXML='1'",
                                                          "firm/contactInformation ctTextEdit NoXML='1'"})) +
                              alternative(
                                  columns(developer, {"person/last", "person/inn", "person/ogrnip ctTextEdit NoXML='1'",
                                                      "person/address ctTextEdit NoXML='1'",
                                                      "person/contactInformation ctTextEdit NoXML='1'"}))),
                "SectionPrompt='false'"));
    form.rows(root + "/general/signerData", {{"Ли", "Ян"}});
    form.rows(root + "/general/partner", {{"Лес"}});
    form->setValue(root + "/general/address", "Тверь");
    form.rows(signers, {{"", "Ия"}});
    form.rows(developer, {{"Проект", "0012345678", "А$$Б", "123"}});
    const QString nodes = "<S Style='stSigner'/><P Style='stPartner'/><I Style='stPolDevInfo'/>";
    QString messages;

    EXPECT_EQ(form.xml(nodes), "<S><first>Ян</first><last>Ли</last></S>"
                               "<P><firm><name>Лес</name><ns0:address>Тверь</ns0:address></firm></P>");
    EXPECT_FALSE(CheckForestUserAgent(*form, signers, messages));

    form->groups().back()->setChecked(true);
    EXPECT_EQ(form.xml(nodes), "<S><first>Ия</first></S><P><firm><name>Проект</name><inn>0012345678</inn>"
                               "<ns0:address>А\r\nБ</ns0:address><ns0:contactInformation>123</ns0:contactInformation>"
                               "</firm></P><I>123</I>");
    EXPECT_TRUE(CheckForestUserAgent(*form, signers, messages));
    EXPECT_EQ(messages, "\nНе указана фамилия представителя лесопользователя.");
    EXPECT_TRUE(CheckForestUserPartner(*form, developer, messages));
    EXPECT_EQ(messages, "\nИНН юр.лица не соответствует шаблону.");

    // An entrepreneur keeps its address and contacts in columns of other places: they are found by their names.
    form[developer].setItemIndex(1);
    form.rows(developer, {{"Ким", "001234567890", "304500116000157", "Тула", "456"}});
    EXPECT_EQ(form.xml(nodes), "<S><first>Ия</first></S><P><person><last>Ким</last><inn>001234567890</inn>"
                               "<ns0:address>Тула</ns0:address><ns0:contactInformation>456</ns0:contactInformation>"
                               "</person></P><I>456</I>");
}

TEST(NestedTable, FoldsAForestLocationAndPrintsIt) {
    Written form({}, "ForestDevelopmentProject/P.xml");
    forestPart(*form)->fForestrys = {{"1", "Лесное", "12", "Северное"}};
    const XmlDocument description = XmlDocument::parse(
        "<C XPath='/l'><Column XPath='/l/subforestry' Caption='Наименование участкового' ControlType='ctPopupGrid'/>"
        "<Column XPath='/l/quarter' Caption='Квартал'/><Column XPath='/l/taxationUnit' Caption='Выдел'/>"
        "<Column XPath='/l/whole'/></C>");
    const QString text = "12=Северное#12#3#True#;#14#1#;#12#5#;";
    const XmlDocument out("location");
    TVirtualGridXML(*form, text, description.root(), out.root(), false);
    EXPECT_EQ(out.root().markup().replace('"', '\''),
              "<location><ns0:forestry id='1' name='Лесное'/><ns0:subforestry id='12' name='Северное'/>"
              "<ns0:quarter>12,14</ns0:quarter><ns0:taxationUnit>12(3,5),14(1)</ns0:taxationUnit></location>");

    const TVirtualGridXML cells(*form, text, description.root());
    EXPECT_EQ(forest::forestLocationText(cells),
              "участковое лесничество: Северное кв.12 выд.3, кв.14 выд.1, кв.12 выд.5");
    EXPECT_EQ(cells.GetPrintText(2), "12=Северное\n12\n14\n12");
    // The shipped forms' captions begin with a capital: the names are printed, not the coded values.
    const XmlDocument shipped = XmlDocument::parse(
        "<C XPath='/l'><Column XPath='/l/subforestry' Caption='Участковое лесничество' ControlType='ctPopupGrid'/>"
        "<Column XPath='/l/tract' Caption='Урочище' ControlType='ctPopupGrid'/><Column XPath='/l/quarter' "
        "Caption='Квартал'/></C>");
    EXPECT_EQ(forest::forestLocationText(TVirtualGridXML(*form, "12=Северное#G_U9901=Сосновское#5#;", shipped.root())),
              "участковое лесничество: Северное урочище Сосновское кв.5");
    EXPECT_EQ(cells.Get(1, 2), "1");
}

TEST(NestedTable, GivesAZoneItsMainAndAncillaryUsesInEachDocument) {
    Written form({});
    const XmlDocument description = XmlDocument::parse(
        "<C FilePath='/u'><Column FilePath='/u/Use'><SchemeFilter><Item Order='1' SearchString='MapPlan'/>"
        "</SchemeFilter></Column><Column FilePath='/u/Code'/><Column FilePath='/u/LimitSize/Min'/>"
        "<Column FilePath='/u/LimitSize/Max'/><Column NoXML=''/></C>");
    const auto written = [&](const OutputNames& names) {
        const XmlDocument out("Zon1:PermittedUses");
        TVirtualGridXML(*form, "дом#1#5#9#Условно разрешенный вид разрешенного использования#;сад#2#6#7##;",
                        description.root(), out.root(), true, names);
        return out.root().firstChild().markup().remove("Zon1:Permited");
    };
    EXPECT_EQ(written({"MapPlan_1.xml", {}}),
              "<Conditionally><Use>дом</Use><Code>1</Code><Ancillary><Use>сад</Use><Code>2</Code></Ancillary>"
              "<LimitSize><Max>9</Max><Min>5</Min></LimitSize></Conditionally>");
    EXPECT_FALSE(written({"MapPlan_1.xml", "Zone_1.xml"}).contains("<Use>"));
}

TEST(NestedTable, OpensAGroupForEachMainOrConditionalUse) {
    Written form({});
    const XmlDocument description =
        XmlDocument::parse("<C FilePath='/u'><Column FilePath='/u/Use'/><Column FilePath='/u/LimitSize/Min'/>"
                           "<Column FilePath='/u/LimitSize/Max'/><Column NoXML=''/></C>");
    const QString main = "Основной вид разрешенного использования",
                  conditional = "Условно разрешенный вид разрешенного использования",
                  ancillary = "Вспомогательный вид разрешенного использования";
    const auto written = [&](const QString& text) {
        XmlDocument zone("Zone");
        const XmlNode out = zone.root().addChild("Zon1:PermittedUses");
        TVirtualGridXML(*form, text, description.root(), out, true, {"MapPlan_1.xml", {}});
        return zone.root().markup().remove("Zon1:Permited").remove("Zon1:").remove("<Zone>").remove("</Zone>");
    };
    EXPECT_EQ(written("дом#5#9#" + main + "#;сад#1#2#" + ancillary + "#;склад#3#4#" + conditional + "#;баня###" +
                      ancillary + "#;офис#7#8#" + main + "#;"),
              "<PermittedUses><Primary><Use>дом</Use><Ancillary><Use>сад</Use></Ancillary>"
              "<LimitSize><Max>9</Max><Min>5</Min></LimitSize></Primary></PermittedUses>"
              "<PermittedUses><Conditionally><Use>склад</Use><Ancillary><Use>баня</Use></Ancillary>"
              "<LimitSize><Max>4</Max><Min>3</Min></LimitSize></Conditionally></PermittedUses>"
              "<PermittedUses><Primary><Use>офис</Use><LimitSize><Max>8</Max><Min>7</Min></LimitSize></Primary>"
              "</PermittedUses>");
    // A first row of no kind, or an ancillary one, is the main use; a later row of no kind is ancillary.
    EXPECT_EQ(written("дом####;сад####;"),
              "<PermittedUses><Primary><Use>дом</Use><Ancillary><Use>сад</Use></Ancillary></Primary></PermittedUses>");
}

} // namespace
} // namespace kivo::test
