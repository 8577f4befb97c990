#include "framework/core/files.h"
#include "plan/document/forestry/lists.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "plan/xml/export.h"
#include "tests/support/document_state.h"
#include "tests/support/example.h"
#include "tests/support/test.h"

// An import that fails after its readers have begun to fill the form puts back everything that they touched.

namespace kivo::test {
namespace {

TEST(ForestXmlImport, AFailureHalfWayPutsBackTheValuesTicksPagesAndColumns) {
    Example example("ForestDevelopmentProject46");
    LoadForestrys(example.document());
    const ExportResult exported = exportDocument(example.document(), {}, example.ui);
    ASSERT_EQ(exported.errors.join('\n'), "");
    // The project of an older version, whose taxation rates are read (and their columns switched) before a plain field
    // further on turns out to hold elements.
    XmlDocument project = XmlDocument::parse(readFile(exported.document));
    project.root().select("//*[local-name()='serviceInfo']/*[local-name()='version']").at(0).setText("4.6");
    const std::vector<XmlNode> use = project.root().select("/*/*[local-name()='forestUse']");
    ASSERT_EQ(use.size(), 1u);
    use.front().addChild("resinHarvesting").addChild("technologies").addChild("a", "1");
    const QString file = example.folder.path("broken.xml");
    project.save(file);

    Document& form = example.document();
    form.setPageVisible(1, !form.isPageVisible(1));
    form.setModified(true);
    const QString before = documentState(form);
    const forest::ImportResult result = forest::ImportForestXML(form, file);
    EXPECT_FALSE(result.imported);
    EXPECT_TRUE(result.messages.join('\n').contains("technologies")) << result.messages.join('\n').toStdString();
    EXPECT_EQ(documentState(form), before);
}

} // namespace
} // namespace kivo::test
