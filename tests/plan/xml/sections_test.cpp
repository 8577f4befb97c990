#include "tests/plan/xml/written.h"

namespace kivo::test {
namespace {

TEST(Areas, ComputesThePermissibleErrorOrTakesTheTypedOne) {
    Written form(grid("/a", {"Area"}) + field("ctTextEdit", "/Area/Area", "Default='1500.10'") +
                 field("ctTextEdit", "/Area/Inaccuracy", "Default='2.5'") +
                 field("ctTextEdit", "/old", "Default='1500'") +
                 field("ctTextEdit", "/registered", "Default='98765432109876543210'"));
    form->settings.fK0 = 3.5;
    const auto area = [&](const char* style, const char* source) {
        form.xml(Format("<A Style='%s' Source='%s'/>", style, source));
        return form.values("A/*");
    };
    form.rows("/a", {{"1234.56"}});
    EXPECT_EQ(area("stMapPlanArea", "/a"), "1234.56 055 12 ∆P=3.5*0.1*√1234=12");
    EXPECT_EQ(area("stMPArea", "/a"), "1234.56 055 12");
    EXPECT_EQ(area("stAreaAcc", "/Area/Area"), "1500.1 055 2.5");
    EXPECT_EQ(area("stAreaAcc", "/old"), "1500 055");
    EXPECT_EQ(form.xml("<D Style='stMPDelta' Field1='/old' Field2='/Area/Area'/>"), "<D>0.1</D>");
    // Digit for digit, where a double would end in 3200.
    EXPECT_EQ(form.xml("<D Style='stMPDelta' Field1='/old' Field2='/registered'/>"), "<D>98765432109876541710</D>");
    form.rows("/a", {{"0.5"}});
    EXPECT_EQ(area("stMapPlanArea", "/a"), "0.5 055 1 ∆P=3.5*0.1*√0=0");
    EXPECT_TRUE(form.errors.isEmpty());

    form->settings.fMethod = 3;
    form->settings.fKv = 0;
    EXPECT_EQ(area("stMapPlanArea", "/a"), "0.5 055");
    EXPECT_EQ(form.errors.size(), 1);
}

TEST(Areas, AParcelsTypedErrorIsFiledAndItsPointsGiveTheComputedOne) {
    Written form(graphics("/MP") + grid("/MP/NewParcel/Area", {"Area"}) +
                 field("ctTextEdit", "/MP/NewParcel/@Definition", "Default=':ЗУ2'"));
    form->settings.fK0 = 3.5;
    form.rows("/MP/NewParcel/Area", {{"1893012"}});
    Parcel first = parcel({"Definition=:ЗУ1", "Inaccuracy=5"});
    Parcel second = parcel({"Definition=:ЗУ2", "Inaccuracy=0"});
    forEachRing(second, [](EntitySpatial& ring) {
        for (Ordinate& point : ring.ordinates)
            point.other.setAttr("Tolerance", "2.50");
    });
    draw(form, {first, second});
    const auto area = [&](const char* style) {
        form.xml(Format("<A Style='%s' Source='/MP/NewParcel/Area'/>", style));
        return form.values("A/*");
    };
    // Not typed: the record's own parcel and the mean error of its points, not the settings' 0.1.
    EXPECT_EQ(area("stMapPlanArea"), "1893012 055 12039 ∆P=3.5*2.5*√1893012=12039");
    second.setAttr("Inaccuracy", "12039");
    second.setAttr("Formula", "∆P=3.5*2.5*√1893012=12039");
    form->settings.fK0 = 2.5;
    draw(form, {first, second});
    EXPECT_EQ(area("stMapPlanArea"), "1893012 055 12039 ∆P=3.5*2.5*√1893012=12039");
    EXPECT_EQ(area("stMPArea"), "1893012 055 12039");
    EXPECT_TRUE(form.errors.isEmpty());
}

TEST(PlanTables, EveryOwnerOfANeighbourIsWritten) {
    for (const bool newer : {false, true}) {
        Written form(grid("/n", {"Definition", "CadastralNumber", "NameRight"}, nested("/n/OwnerNeighbours", {})),
                     newer ? "MP_v08/MP.xml" : "MP/MP.xml");
        form.rows("/n", {{"1-2", "50:1", "аренда", "А#Тверь#false#;Б#Клин#true#55=Акт###7##Суд#;"}});
        form.xml("<SkipItem Style='stRelatedParcels' Source='/n'/>");
        EXPECT_EQ(form.values("//NameOwner | //Document/*"), "А Б 55 7 Суд");
        EXPECT_EQ(form.values(newer ? "//ContactOwner/ContactAddress" : "//OwnerNeighbour/ContactAddress"),
                  "Тверь Клин");
    }
}

TEST(PlanTables, RealtyBasesAndContours) {
    const QString access =
        "/MP/ChangeParcel/TransformationContours/TransformationContour/ProvidingPassCadastralNumbers";
    Written form(graphics("/MP") + grid("/r", {"n"}, nested("/r/old", {"OldNumber/@Number"})) +
                 grid("/g", {"PType", "AsOfDate", "Mark/NetworkPoints"}) + grid("/c", {"n"}) +
                 grid(access, {"n", "a", "b", "c"}));
    form.rows("/r", {{"50:1", "x#;"}, {"50:2"}});
    form.rows("/g", {{"ГГС", "01.02.2020", "1=Цел"}, {"ОМС", "", "1=Цел"}});
    form.rows("/c", {{"1"}, {"2"}});
    form.rows(access, {{"1", "", "", "дорога"}, {" 1", "50:3", ":ЗУ1"}, {"3", "50:4"}});
    const std::pair<const char*, const char*> cases[] = {
        {"Style='stRealty2' Source='/r'",
         "<ObjectRealty><InnerCadastralNumbers><CadastralNumber>50:1</CadastralNumber><CadastralNumber>50:2"
         "</CadastralNumber></InnerCadastralNumbers><OldNumbers><OldNumber Number='x'/></OldNumbers></ObjectRealty>"},
        {"Style='stGeodesicBases' Source='/g'",
         "<GeodesicBase CsCode='50.1' Name='МСК'><PType>ГГС</PType><ConditionPoint AsOfDate='2020-02-01'><Mark>"
         "<NetworkPoints>1</NetworkPoints></Mark></ConditionPoint></GeodesicBase>"
         "<GeodesicBase CsCode='50.1' Name='МСК'><PType>ОМС</PType></GeodesicBase>"},
        {"Style='stMPTransformationContours' Source='/c'",
         "<TransformationContour NumberRecord='1'><ProvidingPassCadastralNumbers><CadastralNumber>50:3</CadastralNumber>"
         "<Other>дорога</Other></ProvidingPassCadastralNumbers></TransformationContour>"
         "<TransformationContour NumberRecord='2'/>"},
    };
    for (const auto& [keywords, expected] : cases)
        EXPECT_EQ(form.xml(Format("<SkipItem %s/>", keywords)), expected);
}

TEST(BuildingParts, ARegisteredFlatIsOnlyNamed) {
    Written form(grid("/f", {"CadastralNumber", "AssignationCode", "TypeFloors", "Area"},
                      nested("/f/PositionInObject/Levels", {"Level/@Number"})));
    form.rows("/f", {{"50:1", "206001000000=Нежилое"},
                     {"", "206001000000=Нежилое", "Объект недвижимости имеет этажи", "12.5", "1#;2#;"}});
    EXPECT_EQ(form.xml("<SkipItem Style='stFlatApartment' Source='/f' Caption='Flat'/>"),
              "<Flat><CadastralNumber>50:1</CadastralNumber></Flat><Flat><Assignation><AssignationCode>206001000000"
              "</AssignationCode><TotalAssets>false</TotalAssets></Assignation><Area>12.5</Area><PositionInObject>"
              "<Levels><Level Number='1'/><Level Number='2'/></Levels></PositionInObject></Flat>");
}

TEST(LandUse, ThePermittedUseFollowsTheFormat) {
    const QString older = "/MP/NewParcel/LandPermittedUses", newer = "/MP/NewParcel/PermittedUsesLand";
    const QString controls =
        field("ctChoice", "/u", "DefaultValue='1'",
              alternative({}) +
                  alternative(columns(older, {"LandUse/@LandUse"}) + columns(newer, {"PermittedUseOtherDoc/@LandUse"}) +
                              nested(newer + "/PermittedUseOtherDoc/DocLandUse", {"Name", "Number"}))) +
        grid(older + "/DocUtilization", {"Date", "AppliedFilePDF/@Name"});
    const std::pair<const char*, const char*> cases[] = {
        {"MP/MP.xml", "<LandUse LandUse='1'><DocLandUse><Date>2020-02-01</Date><AppliedFilePDF Kind='01' Name='a.pdf'/>"
                      "</DocLandUse></LandUse>"},
        {"MP_v08/MP.xml", "<PermittedUsesLand><PermittedUsesOther LandUse='2'><DocLandUse><Name>Акт</Name>"
                          "<Number>7</Number></DocLandUse></PermittedUsesOther></PermittedUsesLand>"},
    };
    for (const auto& [kind, expected] : cases) {
        Written form(controls, kind);
        form.rows("/u", {{"1=Сад", "2=Дом", "Акт#7#;"}});
        form.rows(older + "/DocUtilization", {{"01.02.2020", "/plan/a.pdf"}});
        EXPECT_EQ(form.xml("<SkipItem Style='stMPLandPermittedUses' Source='/u'/>"), expected);
    }
}

TEST(ControlValues, AnAddressLevelNeedsItsNameAndItsType) {
    const auto level = [](const QString& name, const QString& keywords) {
        return field("ctTextEdit", "/a/" + name + "/@Name", "Default='5'") +
               field("ctComboBox", "/a/" + name + "/@Type", keywords, options({"д=дом"}));
    };
    Written form(field("ctTextEdit", "/a/KLADR", "Default=' 50 '") + level("City", {}) +
                 level("Level1", "Default='дом'") +
                 field("ctComboBox", "/a/AddressOrLocation", "Default='Адрес'", options({"1=Адрес"})));
    EXPECT_EQ(form.xml("<A Style='stMapPlanAddress' Source='/a'/>"),
              "<A AddressOrLocation='1'><KLADR>50</KLADR><RussianFederation>Российская Федерация</RussianFederation>"
              "<Level1 Type='д' Value='5'/></A>");
}

TEST(InteractingObjects, EachRowIsAnObjectAndNoRowsAreReported) {
    const QString heritage = "/o/cultural_heritage";
    Written form(grid("/o/category", {"cad_number", "type", "category"}) +
                 field("ctChoice", heritage, "DefaultValue='2'",
                       alternative({}) + alternative({}) + alternative(columns(heritage, {"exclusion/cad_number"}))));
    const QString node = "<SkipItem Style='stInteractEntryRealty' Source='/o'/>";
    EXPECT_EQ(form.xml(node), "");
    EXPECT_TRUE(form.ui.said("Не описан ни один объект недвижимости."));

    form.rows("/o/category", {{"50:1", "01=Участок", "03=Земли"}});
    form.rows(heritage, {{"50:2"}});
    EXPECT_EQ(form.xml(node), "<object><cad_number>50:1</cad_number><type>01</type><information_object><category>"
                              "<type>03</type></category></information_object></object>"
                              "<object><cad_number>50:2</cad_number><information_object><cultural_heritage>"
                              "<exclusion>true</exclusion></cultural_heritage></information_object></object>");
}

} // namespace
} // namespace kivo::test
