#include "plan/document/description/cadastral/profile.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/description/kinds.h"
#include "plan/document/edit/field_rules.h"
#include "plan/document/lookup.h"
#include "tests/support/test.h"
#include "tests/support/test_document.h"

namespace kivo::test {
namespace {

QByteArray enumeration(const QStringList& codes) {
    QString text = R"(<xs:schema><xs:simpleType><xs:restriction><xs:enumeration value="undocumented"/>)";
    for (const QString& code : codes)
        text += QString(R"(<xs:enumeration value="%1"><xs:annotation><xs:documentation>имя %1</xs:documentation>
            </xs:annotation></xs:enumeration>)")
                    .arg(code);
    return (text + "</xs:restriction></xs:simpleType></xs:schema>").toUtf8();
}

/// "parent>code" for each item.
QStringList outline(const ValueList& list) {
    QStringList items;
    for (const ValueList::Item& item : list.items())
        items << (item.parent < 0 ? item.Code : list.items()[item.parent].Code + '>' + item.Code);
    return items;
}

TEST(Description, DamageIsToldWithTheFileAndThePlace) {
    const std::pair<QString, QString> cases[] = {
        {R"(<Item Caption="Поле" ControlType="ctTextEdit"/>)", "XPath"},
        {R"(<Item Caption="Поле" ControlType="ctMemo" XPath="/a" MaxLength="много"/>)", "много"},
        {R"(<Item Caption="Поле" ControlType="ctTextEdit" XPath="/a" Pattern="(["/>)", "(["},
        {R"(<Item Caption="Поле" ControlType="ctGrid" XPath="/a"><Column Caption="К"/></Item>)", "Column «К»"},
    };
    for (const auto& [controls, place] : cases) {
        const QString error = errorOf([&] { TestDocument doc(controls); });
        EXPECT_THAT(error, testing::AllOf(HasText("Test.xml"), HasText("«Поле»"), HasText(place)));
    }
    EXPECT_THAT(errorOf([] { TestDocument doc(R"(<Package Caption="" PrimaryXSDFile=""/>)"); }), HasText("Interface"));

    TestDocument doc{TestDocument::Later()};
    const QString classifier = doc.schemaFile("d.xsd", "<xs:schema>");
    EXPECT_THAT(errorOf([&] { doc.build(R"(<Item Caption="" ControlType="ctKlass" XPath="/a" Source="d.xsd"/>)"); }),
                HasText(classifier));
}

TEST(Description, TheKindIsToldBelowApps64Only) {
    const auto store = TStorage::fromText(TestDocument::package(""), "/opt/Forest/v08/Apps64/TP_v06/Building.xml");
    ASSERT_NE(cadastralProfile(store->profile), nullptr);
    EXPECT_TRUE(cadastralOf(store->profile).technicalPlan);
    EXPECT_TRUE(store->profile.surveysConstructions);
    EXPECT_EQ(store->profile.kind, "Building");
    EXPECT_EQ(store->profile.version, "v06");
    EXPECT_EQ(store->PrimaryXSDFile, "/opt/Forest/v08/XSDSchemes/TP_v06/Test.xsd");
}

TEST(Description, TheProfileTellsTheKindFromThePath) {
    struct Case {
        QString path;
        bool forest; ///< of the forestry family, or else of the cadastral one
        QString kind, version;
        std::function<bool(const KindProfile&)> holds;
    };
    const Case cases[] = {
        {"\\MP_v08\\MPFormParcels_v08.xml", false, "MPFormParcels", "v08",
         [](const KindProfile& p) { return cadastralOf(p).formsParcels && !p.takesLines && p.signsEveryArchive; }},
        {"\\MP\\v08\\MPSpecifyParcels.xml", false, "MPSpecifyParcels", "v08",
         [](const KindProfile& p) {
             return cadastralOf(p).specifiesParcels && !cadastralOf(p).formsParcels && p.marksVanishedPoints &&
                    !p.surveysConstructions && !p.formsParts && p.packsAppliedFiles;
         }},
        {"\\MP_v08\\MPSubParcels_v08.xml", false, "MPSubParcels", "v08",
         [](const KindProfile& p) { return p.formsParts && !p.marksVanishedPoints; }},
        {"\\SchemaParcels_v02\\SchemeDisp.xml", false, "SchemeDisp", "v02",
         [](const KindProfile& p) { return cadastralOf(p).parcelSchema && !p.packsAppliedFiles; }},
        {"\\MapPlanTerritory\\MapPlanTerritory.xml", false, "MapPlanTerritory", "",
         [](const KindProfile& p) { return cadastralOf(p).mapPlanTerritory && p.takesLines && !p.allowsDegrees; }},
        {"\\ForestDevelopmentProject46\\P.xml", true, "ForestDevelopmentProject", "46",
         [](const KindProfile& p) {
             return forestryOf(p).developmentProject && forestryOf(p).tablePrefix == "ns1:" && !p.signsEveryArchive &&
                    p.allowsDegrees && forestryOf(p).listFolder == "ForestDevelopmentProject";
         }},
        {"\\ForestDevelopmentProject44.xml", true, "ForestDevelopmentProject", "44",
         [](const KindProfile& p) { return forestryOf(p).tablePrefix == "ns1:"; }},
        // A cutting area's description kept with the declaration is both.
        {"\\ForestDeclaration\\ForestTaxationDescriptionCuttingArea.xml", true, "ForestDeclaration", "",
         [](const KindProfile& p) {
             return forestryOf(p).declaration && forestryOf(p).cuttingAreaDescription &&
                    forestryOf(p).tablePrefix == "ct:";
         }},
        {"\\ForestProtection\\ForestFireSecurity.xml", true, "ForestFireSecurity", "",
         [](const KindProfile& p) { return forestryOf(p).reportKind == 1 && forestryOf(p).tablePrefix == "ns1:"; }},
        // Every report of rates binds the common types to "ns1:", the fire security report as well.
        {"\\Forest\\ForestFireSecurity.xml", true, "ForestFireSecurity", "",
         [](const KindProfile& p) { return forestryOf(p).reportKind == 1 && forestryOf(p).tablePrefix == "ns1:"; }},
        {"\\Forest\\ForestReforestation.xml", true, "ForestReforestation", "",
         [](const KindProfile& p) {
             return forestryOf(p).listFolder.isEmpty() && forestryOf(p).tablePrefix.isEmpty();
         }},
        {"\\ForestReport\\Test.xml", true, "Test", "",
         [](const KindProfile& p) {
             return forestryOf(p).listFolder.isEmpty() && forestryOf(p).tablePrefix.isEmpty();
         }},
    };
    for (const Case& c : cases) {
        const KindProfile profile = resolveKindProfile(c.path);
        EXPECT_EQ(forestryProfile(profile) != nullptr, c.forest) << c.path;
        EXPECT_EQ(cadastralProfile(profile) != nullptr, !c.forest) << c.path;
        EXPECT_EQ(profile.kind, c.kind) << c.path;
        EXPECT_EQ(profile.version, c.version) << c.path;
        EXPECT_TRUE(c.holds(profile)) << c.path;
    }
}

TEST(Description, EveryShippedKindBuildsWithoutAMessage) {
    const DocumentKinds kinds = DocumentKinds::shipped();
    ASSERT_FALSE(kinds.all().empty());
    for (const DocumentKind& kind : kinds.all()) {
        ScriptedUi ui;
        EXPECT_NE(makeDocument(kind.file, {}, ui)->ControlByControlName("WorkPath"), nullptr) << kind.file;
        EXPECT_EQ(ui.messages.join('\n'), "") << kind.file;
    }
}

TEST(Classifiers, EnumerationsAreFilteredAndNested) {
    TestDocument doc{TestDocument::Later()};
    doc.schemaFile("d.xsd", enumeration({"0100", "0101", "0205", "0300"}));
    doc.build(
        R"(<Item Caption="" ControlType="ctKlass" XPath="/a" Source="d.xml" Filter="01" AdditionalFilter="03" Template="22"/>
        <Item Caption="" ControlType="ctComboBox" XPath="/b" Source="D.XSD" Default="имя 0205"/>
        <Item Caption="" ControlType="ctKlass" XPath="/c" Source="missing.xsd"/>
        <Item Caption="" ControlType="ctComboBox" XPath="/d" Source="missing.xsd"/>)");
    EXPECT_EQ(outline(*doc["/a"].xdoc), (QStringList{"0100", "0100>0101", "0300"}));
    EXPECT_EQ(doc->GetValueByXSDPath("/B"), "0205");
    EXPECT_EQ(doc->GetValueByXSDPath("/b", true), "имя 0205");
    ASSERT_EQ(doc.ui.messages.size(), 1);
    EXPECT_THAT(doc.ui.messages[0], HasText("Не найден файл справочника: "));
}

TEST(Classifiers, CodeLevels) {
    EXPECT_EQ(TTestDict::TemplateLevel("010200000", "225"), 2);
    EXPECT_EQ(TTestDict::TemplateLevel("000000000", "225"), 1);
    EXPECT_EQ(TTestDict::TemplateLevel("0105", "222"), 3);
    const XmlDocument rules = XmlDocument::parse(
        R"(<Column><Template><Case Value="01" Template="22"/><Case Value="0" Template="222"/></Template></Column>)");
    const TTestDict levels(rules.root());
    EXPECT_EQ(levels.GetLevel("0105"), 1);
    EXPECT_EQ(levels.GetLevel("0205"), 2);
    EXPECT_EQ(levels.GetLevel("9"), 1);
}

TEST(Classifiers, AReportOffersItsOwnRatesAndAPickFillsUnitAndLine) {
    TestDocument doc{TestDocument::Later(), "ForestFireSecurity/v1/a.xml"};
    doc.folder.write("XSDSchemes/unitType.xml", R"(<u><Row id="7" name="гектар" abbreviation="га"/></u>)");
    doc.folder.write("XSDSchemes/reportRate.xml", R"(<SimpleTable>
        <row reportRateTypeId="1" id="orphan" parentId="A" name="раньше родителя"/>
        <row reportRateTypeId="1" id="A" name="Тушение"/><row reportRateTypeId="2" id="B" name="Чужой" codeLine="99"/>
        <row reportRateTypeId="1" id="B" parentId="A" name="Длинно" aliasName="Площадь" unitTypeId="7" codeLine="20"/></SimpleTable>)");
    doc.build(R"(<Item Caption="" ControlType="ctGrid" XPath="/t">
        <Column XPath="/t/row/reportRate" ControlType="ctKlass" Source="..\..\reportRate.xml"/>
        <Column XPath="/t/row/unitType"/><Column XPath="/t/row/codeLine"/></Item>)");
    Table& table = *doc["/t"].table();
    const ValueList& rates = *table.column(0).xdoc;
    EXPECT_EQ(outline(rates), (QStringList{"A", "A>B"}));
    applyPickedCell(table, table.appendRow(), 0, pickedValue(rates, *rates.FindItemByCode("b")));
    EXPECT_TRUE((table.rows()[0] == Row{"B=Площадь (га)", "7=гектар", "20"}));
}

TEST(Lookups, FoldLatinOnlyAndTakeTheFirstMatch) {
    TestDocument doc(R"(<Item Caption="1" ControlType="ctGrid" XPath="/t/Лес">
          <Column XPath="/t/row/objectType"/><Column XPath="/t/row/object"/></Item>
        <Item Caption="2" ControlType="ctMemo" XPath="/T/Лес"/>)");
    EXPECT_EQ(doc["/T/Лес"].Caption, "1");
    EXPECT_EQ(doc->ControlByXSDPath("/t/лес"), nullptr);
    EXPECT_EQ(FindNodeByXPath(doc->description().Xde, "/T/Лес").attr("Caption"), "1");
    EXPECT_FALSE(FindNodeByXPath(doc->description().Xde, "/t/лес"));
    EXPECT_EQ(GridColumnIndexByPathPart(*doc, "/t/Лес", "object"), 0);
    EXPECT_EQ(LastPartString(*doc, "/t/Лес", "OBJECT"), 1);
    EXPECT_EQ(LastPartString(*doc, "/none", "object"), -1);
}

} // namespace
} // namespace kivo::test
