#include "framework/core/archive.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/check/check.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/description/kinds.h"
#include "plan/xml/export.h"
#include "tests/plan/xml/written.h"

// The steps of docs/adding-a-kind.md, taken for a kind that lies in this test's data alone: a forest kind that no
// table names, whose schema requires an element that only forestry's finishing keeps when empty.

namespace kivo::test {
namespace {

const char* trialList = R"(<Schemes><Group Caption="Пробные"><Item Caption="Пробный лесной документ"
    File="ForestTrial/ForestTrial.xml" Example="ForestTrial_example.xml"/></Group></Schemes>)";

const char* trialSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:element name="trial">
    <xs:complexType><xs:sequence><xs:element name="name" type="xs:string"/><xs:element name="volume"/>
    <xs:element name="rows"><xs:complexType><xs:sequence><xs:element name="row" maxOccurs="unbounded">
    <xs:complexType><xs:sequence><xs:element name="text" type="xs:string"/></xs:sequence></xs:complexType>
    </xs:element></xs:sequence></xs:complexType></xs:element></xs:sequence></xs:complexType></xs:element></xs:schema>)";

const char* trialExample = R"(<EditorDataGeo Schema="ForestTrial.xml"><Controls>
    <a Type_="1" XSDPath="/trial/name" Text="Пробный"/>
    <b Type_="12" XSDPath="/trial/rows"><Record><Item Type_="1" XSDPath="/trial/rows/row/text" Text="первая"/></Record>
    <Record><Item Type_="1" XSDPath="/trial/rows/row/text" Text="вторая"/></Record></b></Controls></EditorDataGeo>)";

QString trialDescription() {
    const QString controls =
        workPath + field("ctTextEdit", "/trial/name", "Required='true'") + grid("/trial/rows", {"row/text"});
    return TestDocument::package("<Item Caption='Страница'>" + section(controls) + "</Item>",
                                 "<XMLDocument PrimaryXSDNodeName='/trial' MainFilePrefix='Trial_'>"
                                 "<name Source='/trial/name'/><volume/><rows Style='stGrid' Source='/trial/rows'/>"
                                 "</XMLDocument>");
}

TEST(NewKind, NeedsOnlyItsDataWhenItUsesTheStylesThatExist) {
    const TempFolder installation;
    installation.write("Apps64/VRSchemes.xml", trialList);
    installation.write("Apps64/ForestTrial/ForestTrial.xml", trialDescription().toUtf8());
    installation.write("Apps64/ForestTrial/ForestTrial_example.xml", trialExample);
    const QString schema = installation.write("XSDSchemes/ForestTrial/Test.xsd", trialSchema);

    const DocumentKinds kinds = DocumentKinds::load(installation.path("Apps64"));
    ASSERT_EQ(kinds.all().size(), 1u);
    const DocumentKind kind = kinds.all().front();
    ScriptedUi ui;
    const std::unique_ptr<Document> document = makeDocument(kind.file, {}, ui);
    EXPECT_NE(forestryProfile(document->kind()), nullptr);
    EXPECT_EQ(document->kind().kind, "ForestTrial");
    ASSERT_TRUE(LoadFromXML(*document, kind.example, ui));
    const TempFolder work;
    document->setWorkFolder(work.path());
    EXPECT_TRUE(TestControls(*document).passed());

    // A forest document is signed only when its settings ask; the schema wants "volume" though it stays empty.
    document->settings.fSignFile = false;
    const ExportResult result = exportDocument(*document, {.signer = [](const QString&) { return false; }}, ui);
    ASSERT_EQ(result.message(), "Экспорт в XML успешно завершен.") << ui.messages.join('\n').toStdString();
    EXPECT_EQ(runTool("xmllint", {"--noout", "--schema", schema, result.document}).exitCode, 0);
    EXPECT_EQ(readText(result.document).count("<text>"), 2);
    EXPECT_TRUE(readText(result.document).contains("<volume/>"));
    QStringList packed;
    for (const ZipEntry& entry : readZip(result.archive))
        packed << entry.name;
    EXPECT_EQ(packed, QStringList{ExtractFileName(result.document)});
}

} // namespace
} // namespace kivo::test
