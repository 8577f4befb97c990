#include "tests/plan/xml/written.h"

#include "framework/core/dates.h"
#include "plan/document/forestry/extension.h"

namespace kivo::test {
namespace {

const QString version = field("ctComboBox", "/version", "OnChange='SetVersion' Default='4.5'",
                              options({"3=4.3", "5=4.5", "6=4.6", "7=4.7", "10=4.10"}));

TEST(Walker, TakesValuesFromFieldsCellsAndConstants) {
    Written form(field("ctMemo", "/a/text") + field("ctDateEdit", "/a/@date") + field("ctTextEdit", "/a/code") +
                     field("ctTextEdit", "/a/file") + grid("/a/t", {"@first", "second ctDateEdit"}),
                 "Test/Test.xml",
                 "<Consts><Const XPath='/k' Case='/a/code' Value='other' CalcType='ctFixed' Source='no'/>"
                 "<Const XPath='/k' MinVersion='9' CalcType='ctFixed' Source='yes'/>"
                 "<Const XPath='/@id' CalcType='ctInternal' Source='ActiveGUID'/></Consts>");
    form->setValue("/a/text", " one\ntwo ");
    form->setValue("/a/@date", "05.03.2021");
    form->setValue("/a/code", "12=name");
    form->setValue("/a/file", "/plan/in/a.pdf");
    form.rows("/a/t", {{"", "31.12.2020"}});
    const std::pair<const char*, QString> cases[] = {
        {"<E Source='/a/text' Prefix='p'/>", "<p:E>one two</p:E>"},
        {"<E Source='/a/@date' Style='stDate'/>", "<E date='2021-03-05'/>"},
        {"<E Source='/a/@date' NoAttr=''/>", "<E>05.03.2021</E>"},
        {"<E Source='/a/code' Style='STKLASS'/>", "<E>12</E>"},
        {"<E Source='/a/file' RelativePath=''/>", "<E>in/a.pdf</E>"},
        {"<E Source='#curdate'/>", "<E>" + DateToStr(QDate::currentDate()) + "</E>"},
        {"<E Source='/k' Const=''><SkipItem Source='/@id' Const=''/></E>", "<E id='guid'>yes</E>"},
        {"<E Source='/k' Const='' FilePath='/@at'/>", "<E at='yes'/>"},
        {"<E Source='/none' AlterSource1='/a/t/@first' AlterSource2='/a/t/second' Style='stDate'/>",
         "<E>2020-12-31</E>"},
        {"<E Source='/none' AlterSource2='/a/t/second'/>", ""},
        {"<E><Spatial Source='/a/code'/></E>", ""},
    };
    for (const auto& [node, expected] : cases)
        EXPECT_EQ(form.xml(node, [](TObjXML& run) { run.fGUID = "guid"; }), expected) << node;
}

TEST(Walker, LeavesOutWhatIsFilteredOrSwitchedOff) {
    Written form(version + field("ctCheckBox", "/tick") + field("ctTextEdit", "/v", "Default='v'"), "Test/Test.xml", {},
                 section(field("ctTextEdit", "/optional", "Default='o'"), "SectionPrompt='false'"));
    const std::pair<const char*, bool> cases[] = {
        {"MinVersion='4.4'", true},
        {"MinVersion='4.6'", false},
        {"MaxVersion='4.10'", false}, // versions compare as texts
        {"NodeFilter='Страница'", true},
        {"NodeFilter='Другая'", false},
        {"NodeFilterPath='/tick' NodeFilterValue='FALSE'", true},
        {"NodeFilterPath='/version' NodeFilterValue='4.3'", false},
    };
    for (const auto& [filter, written] : cases)
        EXPECT_EQ(form.xml(Format("<E Source='/v' %s/>", filter)), written ? "<E>v</E>" : "") << filter;

    EXPECT_EQ(form.xml("<E Source='/optional'/>"), "");
    form->groups().back()->setChecked(true);
    EXPECT_EQ(form.xml("<E Source='/optional'/>"), "<E>o</E>");
}

TEST(Walker, WritesEachRecordAndStaysOnTheCurrentOne) {
    Written form(field("ctVirtualGrid", "/list", "ControlName='list'", section(field("ctTextEdit", "/list/name"))));
    TVirtualGrid& list = *form["/list"].ovg;
    for (const char* name : {"a", "b", "c"}) {
        list.appendRecord();
        form->setValue("/list/name", name);
    }
    list.DrawRecord(1);
    EXPECT_EQ(form.xml("<L Style='stVirtualGrid' Source='/list'><N Source='/list/name'/></L>"),
              "<L><N>a</N><N>b</N><N>c</N></L>");
    EXPECT_EQ(list.fCurRec(), 1);
}

TEST(Finishing, ChildrenInheritPrefixesAndDeclarationsAreNotContent) {
    Written form(field("ctTextEdit", "/v", "Default='a$$b'"), "Test/Test.xml",
                 "<Consts><Const XPath='/@xmlns:p' CalcType='ctFixed' Source='urn:p'/></Consts>");
    EXPECT_EQ(form.xml("<SkipItem Source='/@xmlns:p' Const=''/>"
                       "<A Prefix='p' NameSpace='/@xmlns:p'><B Source='/v'/></A><Empty NameSpace='/@xmlns:p'/>"
                       "<A Prefix='q' NameSpace='/@xmlns:p'><B NameSpace='/@xmlns:p'><binding/></B></A>"),
              "<p:A><p:B>a\r\nb</p:B></p:A><q:A xmlns:q='urn:p'><B xmlns='urn:p'><binding/></B></q:A>");
}

TEST(Finishing, KeepsTheEmptyElementsThatForestSchemasRequire) {
    struct Case {
        const char *kind, *version, *nodes, *expected;
    };
    const char* project = "ForestDevelopmentProject/P.xml";
    const Case cases[] = {
        {"MP/MP.xml", "4.5", "<volume/><binding/><objects><gone/></objects>", "<binding/><objects/>"},
        {project, "4.5", "<volume/><row Prefix='ns5'><need/><volume/></row>",
         "<volume/><ns5:row><ns5:need/></ns5:row>"},
        {project, "4.3", "<documentStructure/><binding/><documentStructure/>", "<documentStructure/><binding/>"},
        {project, "4.6", "<forLandCategory/>", "<forLandCategory/>"},
        {project, "4.7", "<forLandCategory/>", ""},
        {"ForestDevelopmentProject46/P.xml", "4.6", "<prevention><table Prefix='ns4'/></prevention>", ""},
        {"ForestDeclaration/D.xml", "4.5", "<cuttingArea Prefix='ct'/><cuttingArea Prefix='ns1'/>",
         "<ct:cuttingArea/>"},
        {project, "4.5", "<location Source='/v'/><binding/><location Source='/v'/>",
         "<position xmlns='urn:project'>ns0</position><binding/><position xmlns='urn:project'>ns0</position>"},
        {project, "4.10", "<location Source='/v'/>", "<location>ns0</location>"},
        {"ForestDeclaration/D.xml", "4.5", "<quarter Prefix='ns0' NameSpace='/ns' Source='/v'/>",
         "<st:quarter xmlns:st='urn:ns0'>ns0</st:quarter>"},
        {project, "4.3", "<location><subforestry Prefix='ct' Source='/@id'/></location>",
         "<location><ct:forestry id='1' name='Лесное'/><ct:subforestry id='12'/></location>"},
        // A location within a location is a part of it: it gets no forestry of its own, but its text is renamed.
        {project, "4.3", "<location><location><subforestry Prefix='ct' Source='/@id'/></location></location>",
         "<location><location><ct:subforestry id='12'/></location></location>"},
        {project, "4.5", "<location><binding/><location Source='/v'/></location>",
         "<location><binding/><position xmlns='urn:project'>ns0</position></location>"},
        {project, "4.3",
         "<forestUse><woodHarvesting Source='/@id'><area/></woodHarvesting>"
         "<resinHarvesting><area/></resinHarvesting></forestUse>",
         "<forestUse><resinHarvesting><area/></resinHarvesting></forestUse>"},
    };
    for (const Case& item : cases) {
        Written form(version + field("ctTextEdit", "/v", "Default='ns0'") +
                         field("ctTextEdit", "/@id", "Default='12'") +
                         field("ctSelectSection", "/forestDevelopmentProject/usageType", {},
                               "<Section Caption='a'/><Section Caption='b' DefaultValue='true'/>"),
                     item.kind, "<Consts><Const XPath='/ns' CalcType='ctFixed' Source='urn:ns0'/></Consts>");
        form->setValue("/version", item.version);
        if (ForestExtension* forest = forestPart(*form))
            forest->fForestrys = {{"1", "Лесное", "12", "Северное"}};
        EXPECT_EQ(form.xml(item.nodes), item.expected) << item.nodes;
    }
}

} // namespace
} // namespace kivo::test
