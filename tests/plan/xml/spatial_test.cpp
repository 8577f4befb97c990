#include "tests/plan/xml/written.h"

namespace kivo::test {
namespace {

const std::vector<Contour> mixedContours = {contour({"Status=существующий", "NumberRecord=1", "Area=6"}),
                                            contour({"Status=ликвидируемый", "NumberRecord=2"}),
                                            contour({"NumberRecord=н3", "Underground=Подземный контур"})};

TEST(PlanSpatial, CutsCoordinatesSwapsAxesAndTellsOldPointsFromNew) {
    Written form(graphics("/MP"), "MP_v08/MP.xml");
    form->setValue("/MP/CoordSystems/CoordSystem/CsType", "1");
    draw(form, {parcel({}, {contour({}, {ring({"7 100.129 200", "н8 100.129 210.125"}, true)})})});
    EXPECT_EQ(form.xml("<SkipItem Style='stMPSpatialExist'/>"),
              "<EntitySpatial CsCode='50.1'><SpatialElement>"
              "<SpelementUnit TypeUnit='Точка'><OldOrdinate X='200.00' Y='100.12' NumGeopoint='7'/>"
              "<NewOrdinate X='200.00' Y='100.12' NumGeopoint='7' DeltaGeopoint='0.1'/></SpelementUnit>"
              "<SpelementUnit TypeUnit='Точка'>"
              "<NewOrdinate X='210.12' Y='100.12' NumGeopoint='8' DeltaGeopoint='0.1' PointPref='н'/></SpelementUnit>"
              "</SpatialElement><Borders><Border Point1='1' Point2='2' Spatial='1'>"
              "<Edge><Length>10.12</Length><Definition>-</Definition></Edge></Border></Borders></EntitySpatial>");

    // The writer keeps the last tolerance's text, for most points share one: each point still has its own. A label
    // of digits is written as it is, any other as cleaned text.
    EntitySpatial points = ring({"1 -0.005 7", "2 1e12 -1330400.999", "н3а 12.3 0.0001", "4 0 5"});
    for (const auto& [index, tolerance] : {std::pair{1, "0.20"}, {2, "0.20"}, {3, " 0.1"}})
        points.ordinates[index].other.setAttr("Tolerance", tolerance);
    draw(form, {parcel({}, {contour({}, {points})})});
    form.xml("<SkipItem Style='stMPSpatialNew'/>");
    EXPECT_EQ(form.values("//Ordinate/@DeltaGeopoint"), "0.1 0.2 0.2 0.1 0.1");
    EXPECT_EQ(form.values("//Ordinate/@Y"), "-0.00 1000000000000.00 12.30 0.00 -0.00");
    EXPECT_EQ(form.values("//Ordinate/@X"), "7.00 -1330400.99 0.00 5.00 7.00");
    EXPECT_EQ(form.values("//Ordinate/@NumGeopoint"), "1 2 3а 4 1");
    EXPECT_EQ(form.values("//Ordinate/@PointPref"), "н");

    form->setValue("/MP/CoordSystems/CoordSystem/@CsId", "");
    EXPECT_EQ(form.xml("<A Style='stMPSpatialNew'/><B Style='stMPSpatialNew'/>"), "");
    EXPECT_EQ(form.ui.messages, QStringList{"Не указан Id системы координат."});
}

// The points of a large plan are spared the finishing walk; they must come out as if they had had it: with the
// prefix of the element above, and without a ring that has no points or borders that have no parts.
TEST(PlanSpatial, ThePointsAreFinishedAsAnyOtherElement) {
    Written form(graphics("/MP"), "MP_v08/MP.xml");
    draw(form, {parcel({}, {contour({}, {ring({"1 0 0", "2 5 0", "3 0 5"})})})});
    const QString prefixed = form.xml("<p:R xmlns:p='urn:p'><SkipItem Style='stMPSpatialNew'/></p:R>");
    EXPECT_EQ(prefixed.count("<p:"), prefixed.count('<') - prefixed.count("</")) << prefixed;

    EntitySpatial unparted = ring({"1 0 0", "2 5 0"});
    unparted.bounds.clear();
    for (const auto& [rings, written] :
         {std::pair{std::vector{unparted}, "EntitySpatial SpatialElement"},
          {std::vector{EntitySpatial(), triangle()}, "EntitySpatial SpatialElement Borders"}}) {
        draw(form, {parcel({}, {contour({}, rings)})});
        form.xml("<SkipItem Style='stMPSpatialNew'/>");
        EXPECT_EQ(form.names("//EntitySpatial | //SpatialElement | //Borders"), written);
        EXPECT_EQ(form.names("//*[not(@*) and not(node())]"), "");
    }
}

TEST(PlanSpatial, SeveralContoursAreWrittenAsTheirStatusAndDocumentDemand) {
    Written plan(graphics("/MP"));
    draw(plan, {parcel({}, mixedContours)});
    plan.xml("<P Style='stMPSpatialExist'/>");
    EXPECT_EQ(plan.names("P/Contours/*"), "NewContour ExistContour DeleteAllBorder");
    EXPECT_EQ(plan.values("//@Definition | //@NumberRecord | //@EntSys"), "н3 50.1 1 50.1 2");
    EXPECT_EQ(plan.values("//ExistContour//@Point2"), "2 3 1");
    EXPECT_EQ(plan.names("//Formula | //*[@GeopointOpred]"), "");

    Written territory(graphics("/MapPlanTerritory"));
    draw(territory, {parcel({}, mixedContours)});
    territory.xml("<P Style='stMapPlanTerritorySpatialOKS'/>");
    EXPECT_EQ(territory.names("P/Contours/*"), "ExistContour DeleteAllBorder NewContour");
    EXPECT_EQ(territory.values("//@Underground | //NewContour//@SuNmb"), "0 2 1 2 3 1");
    EXPECT_EQ(territory.values("(//@GeopointOpred)[1] | (//@Name)[1]"), "МСК 692004000000");
    EXPECT_EQ(territory.names("//Area | //Borders"), "");
}

TEST(PlanSpatial, EachRowOfPartsGetsItsOwnParcel) {
    Written form(graphics("/MP") + field("ctTextEdit", "/owner", "Default='50:1'") + grid("/t", {"Part/@Name"}));
    const auto part = [](const QString& owner, const QString& name, const QString& label) {
        return parcel({"ObjectType=Часть ЗУ", "CadastralNumber=" + owner, "Definition=" + name},
                      {contour({}, {ring({label + " 0 0"}, true)})});
    };
    draw(form, {parcel({"ObjectType=ЗУ", "CadastralNumber=50:1", "Definition=a"}), part("50:2", "a", "1"),
                part("50:1", "b", "2"), part("50:1", "a", "3"), part("50:1", "", "4")});
    form.rows("/t", {{"a"}, {"b"}, {"c"}, {""}});
    form.xml("<SkipItem Style='stGrid' Source='/t' Caption='Row'><Spatial Style='stMPSpatialNew' ObjectType='Часть ЗУ' "
             "ParentField='/owner' ChildField='CadastralNumber' ParentField2='/t/Part/@Name' ChildField2='Definition'/>"
             "</SkipItem>");
    EXPECT_EQ(form.values("//@Name | //@NumGeopoint"), "a 3 b 2 c 4");
    EXPECT_EQ(form.names("Row[4]/* | //Borders"), "EntitySpatial");

    form.xml(
        "<SkipItem Style='stMPChangeBorder' ObjectType='Часть ЗУ' ParentField='/owner' ChildField='CadastralNumber'/>");
    EXPECT_EQ(form.values("ChangeBorder/OldOrdinate/@NumGeopoint"), "2 3 4");
}

TEST(PlanSpatial, NewContoursAreNamedByTheirParcelAndNoInaccuracyIsInvented) {
    Written form(graphics("/MP"));
    draw(form, {parcel({"Definition=:ЗУ1"}, {contour({"NumberRecord=1", "Area=10", "Inaccuracy=2"}),
                                             contour({"NumberRecord=:ЗУ1(2)", "Area=5", "Inaccuracy=0"})})});
    form.xml("<NewParcel Style='stMPSpatialNew'/>");
    EXPECT_EQ(form.values("//NewContour/@Definition"), ":ЗУ1(1) :ЗУ1(2)");
    EXPECT_EQ(form.values("//NewContour/Area/*"), "10 055 2 5 055");
}

TEST(PlanSpatial, ATechnicalPlanFollowsItsFormat) {
    Written form(graphics("/TP"), "TP/TP.xml");
    EntitySpatial circle = ring({"н1 1 2"}, true);
    circle.ordinates[0].other = withAttributes(GeometryAttributes(), {"ElType=Окружность", "Radius=1.5"});
    const Contour well = contour({"NumberRecord=1", "Underground=Подземный контур"}, {circle});
    draw(form, {parcel({}, {well, contour({"NumberRecord=2"})})});
    const QString node = "<NewBuilding Style='stMPSpatialOKSNew'/>";

    form.xml(node);
    EXPECT_EQ(form.values("//@EntSys | //@Number | //@Underground | //@R | //@TypeUnit"), "50.1 1 2 1.5 Окружность");
    form.xml(node, [](TObjXML& run) { run.fPrimaryXSDFile = "TP_v06.xsd"; });
    EXPECT_EQ(form.values("//NewContour/@Definition | //@CsCode | //@Number | //@Underground | //*/R"),
              "1 50.1 1 1.5 2 50.1 0");
}

TEST(ParcelSchema, SharedPointsHaveOneNumberAndRecordsFollowDesignations) {
    const QString base = "/SchemaParcels/NewParcels/NewParcel/";
    Written form(graphics("/MP", "<LinkParcel VirtualGrid='/list' AttrPath='/list/name'/>") +
                 field("ctVirtualGrid", "/list", "ControlName='list'",
                       section(field("ctTextEdit", "/list/name") + field("ctMemo", base + "Note"))));
    for (const char* name : {"b", "a"}) {
        form["/list"].ovg->appendRecord();
        form->setValue("/list/name", name);
        form->setValue(base + "Note", UpperCase(name));
    }
    draw(form, {parcel({"Definition=a"}, {contour({}, {ring({"x 0 0", "x 9 0", "x 9 0.005", "x 0 9"})})}),
                parcel({"Definition=unknown"}, {contour({}, {ring({"x 0 9", "x 9.004 0", "x 9.01 0"})})})});
    form.xml("<SkipItem Style='stSchemeParcelTymen'/>");
    EXPECT_EQ(form.values("//@Definition | //@Num_Geopoint | //Note"), ":ЗУ1 1 2 3 1 A :ЗУ2 3 2 4 3 B");
}

TEST(MapPlan, TheZoneIsRenamedForItsOwnDocumentAndNamesTheFirst) {
    const QString zone = "/MapPlan/Object/Zone";
    Written form(field("ctChoice", zone, {},
                       alternative(columns(zone, {"Zon1:Code", "Zon1:Description", "Zon1:SpecialZone/Zon1:Limits",
                                                  "Zon1:AccountNumber"}))) +
                     graphics("/MapPlan"),
                 "Test/Test.xml",
                 "<Consts><Const XPath='/MapPlan/@xmlns:Zon5' CalcType='ctFixed' Source='urn:z'/></Consts>");
    form.rows(zone, {{"1", "d", "l", "50.1"}});
    draw(form, {parcel()});

    form.xml("<Z Style='stMapPlanZone' Source='" + zone + "'/>");
    EXPECT_EQ(form.names("Z/*"), "Zon1:Code Zon1:Description Zon1:SpecialZone EntitySpatial");
    EXPECT_EQ(form.values("//@SuNmb | //@PointPref"), "1 2 3 1");

    const auto asSecond = [&](TObjXML& run) {
        run.fPrimaryXSDNodeName = "MapPlan";
        run.fGUID = "g";
        run.names.fOutName = "MapPlan_g.xml";
        run.fSecondDe = form.output.root();
    };
    EXPECT_EQ(form.xml("<Date Prefix='Doc2' Source='/MapPlan/CoordSystems/CoordSystem/@CsId' NoAttr=''/>"
                       "<SkipItem Style='stZoneToGKN' OldPrefix='Zon1' NewPrefix='zone4' DeleteNode1='Description' "
                       "Source='" +
                           zone + "'/>",
                       asSecond),
              "<Doc2:Date>50.1</Doc2:Date><Zon5:Zone><zone4:Code>1</zone4:Code><Zon5:SpecialZone>"
              "<zone4:Limits>l</zone4:Limits><Zon5:MapPlan><Doc2:CodeDocument>558252000000</Doc2:CodeDocument>"
              "<Doc2:Date>50.1</Doc2:Date><Doc2:IssueOrgan>-</Doc2:IssueOrgan>"
              "<Doc2:AppliedFile Kind='02' Name='MapPlan_g.xml' GUID='g'/></Zon5:MapPlan></Zon5:SpecialZone>"
              "<AccountNumber xmlns='urn:z'>50.1</AccountNumber></Zon5:Zone>");
}

TEST(Territory, NewEntryParcelsComeFirstAndWhatTheyLackIsReported) {
    const QString tenure = "/MapPlanTerritory/SpecifyParcel/ExistEZ/ExistEZParcels";
    Written form(graphics("/MapPlanTerritory") + grid(tenure + "/CompositionEZ/DeleteEntryParcels", {"n"}) +
                 grid(tenure + "/Area", {"Area"}) + field("ctTextEdit", tenure + "/AreaInGKN", "Default='1500.6'"));
    form.rows(tenure + "/CompositionEZ/DeleteEntryParcels", {{"50:9"}, {" "}});
    form.rows(tenure + "/Area", {{"1500.4"}});
    draw(form, {parcel({"EZStatus=существующий", "CadastralNumber=50:1"}),
                parcel({"EZType=условный", "EZBlock=50", "Formula=?P=v4"})});
    form.xml("<SkipItem Style='stMapPlanTerritoryCompositionEZ'/><SkipItem Style='stMapPlanTerritoryExtraExistEZ'/>");
    EXPECT_EQ(form.names("//InsertEntryParcel/*"), "NewEntryParcel ExistEntryParcel");
    EXPECT_EQ(form.values("//NewEntryParcel/@Name | //Formula | //@CadastralNumber | AreaInGKN | DeltaArea"),
              "04 ∆P=√4 50:1 50:9 1501 1");
    EXPECT_EQ(form.log, QStringList{"Не указано обозначение нового обособленного участка"});
}

// The composition is filed only while its section is ticked, as the print shows it.
TEST(Territory, AnUntickedCompositionIsNotWritten) {
    const QString tenure = "/MapPlanTerritory/SpecifyParcel/ExistEZ/ExistEZParcels";
    Written form(graphics("/MapPlanTerritory"), "Test/Test.xml", {},
                 section(grid(tenure + "/CompositionEZ/DeleteEntryParcels", {"n"}), "SectionPrompt='false'"));
    form.rows(tenure + "/CompositionEZ/DeleteEntryParcels", {{"50:9"}});
    draw(form, {parcel({"EZType=условный", "EZBlock=50", "Definition=:ЗУ1"})});
    EXPECT_EQ(form.xml("<SkipItem Style='stMapPlanTerritoryCompositionEZ'/>"), "");
    form->GroupByIndex(form[tenure + "/CompositionEZ/DeleteEntryParcels"].GroupNumber)->setChecked(true);
    form.xml("<SkipItem Style='stMapPlanTerritoryCompositionEZ'/>");
    EXPECT_EQ(form.names("//InsertEntryParcel/*"), "NewEntryParcel");
    EXPECT_EQ(form.values("//DeleteEntryParcel/@CadastralNumber"), "50:9");
}

} // namespace
} // namespace kivo::test
