#include "framework/core/archive.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/check/check.h"
#include "plan/document/description/forestry/kinds.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/description/kinds.h"
#include "plan/xml/export.h"
#include "platform/crypto/signing_client.h"
#include "platform/crypto/throwaway.h"
#include "tests/plan/xml/written.h"
#include "tests/support/openssl_tool.h"

#include <optional>

// The steps of docs/adding-a-kind.md, taken for a kind that lies in this test's data alone, once without a row of the
// kinds' table and once with the row that the test adds: a forest kind whose schema requires an element that only
// forestry's finishing keeps when empty, exported and signed.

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

TEST(NewKind, NeedsOnlyItsDataOrItsRowWhenItUsesTheStylesThatExist) {
    const TempFolder installation;
    installation.write("Apps64/VRSchemes.xml", trialList);
    installation.write("Apps64/ForestTrial/ForestTrial.xml", trialDescription().toUtf8());
    installation.write("Apps64/ForestTrial/ForestTrial_example.xml", trialExample);
    const QString schema = installation.write("XSDSchemes/ForestTrial/Test.xsd", trialSchema);
    const StoreEntry certificate = makeThrowawayCertificate("Лесничий");

    for (const bool withRow : {false, true}) {
        SCOPED_TRACE(withRow ? "with its row" : "by its data alone");
        std::optional<ForestKindRow> row;
        if (withRow)
            row.emplace(ForestKind{.word = "ForestTrial", .root = "trial", .prefixes = {{}}});
        const DocumentKinds kinds = DocumentKinds::load(installation.path("Apps64"));
        ASSERT_EQ(kinds.all().size(), 1u);
        const DocumentKind kind = kinds.all().front();
        ScriptedUi ui;
        const std::unique_ptr<Document> document = makeDocument(kind.file, {}, ui);
        ASSERT_NE(forestryProfile(document->kind()), nullptr);
        EXPECT_EQ(document->kind().kind, "ForestTrial");
        EXPECT_EQ(forestryOf(document->kind()).row != nullptr, withRow);
        ASSERT_TRUE(LoadFromXML(*document, kind.example, ui));
        const TempFolder work;
        document->setWorkFolder(work.path());
        EXPECT_TRUE(TestControls(*document).passed());

        // A forest document is signed when its settings ask; the schema wants "volume" though it stays empty.
        document->settings.fSignFile = true;
        ExportOptions options;
        FileSigner signer(ui, {certificate.SerialNumber(), {}}, options.log);
        options.signer = [&](const QString& file) { return signer.SignAttachedFile(file) == 0; };
        const ExportResult result = exportDocument(*document, options, ui);
        ASSERT_EQ(result.message(), "Экспорт в XML успешно завершен.") << ui.messages.join('\n').toStdString();
        EXPECT_EQ(runTool("xmllint", {"--noout", "--schema", schema, result.document}).exitCode, 0);
        EXPECT_EQ(readText(result.document).count("<text>"), 2);
        EXPECT_TRUE(readText(result.document).contains("<volume/>"));
        const QString name = ExtractFileName(result.document);
        QStringList packed;
        const TempFolder unpacked;
        for (const ZipEntry& entry : readZip(result.archive)) {
            packed << entry.name;
            unpacked.write(entry.name, entry.content);
        }
        EXPECT_EQ(packed, (QStringList{name, name + ".sig"}));
        EXPECT_TRUE(signatureVerifies(unpacked.path(name)));
        EXPECT_TRUE(signatureVerifies(result.archive));
    }
}

} // namespace
} // namespace kivo::test
