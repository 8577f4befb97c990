// The converter of the forestry agency's catalogues into the classifiers and the lists of forestries that the forms
// read.

#include "framework/core/files.h"
#include "framework/core/xml.h"
#include "tests/support/environment.h"
#include "tests/support/test.h"

#include <deque>

namespace kivo::test {
namespace {

const char* const catalogues = R"(<c:catalog xmlns:c="http://rosleshoz.gov.ru/xmlns/catalogs"
                                         xmlns:t="http://rosleshoz.gov.ru/xmlns/catalogsTypes">
  <c:forestry><c:element id="F1" name="Северное"><t:subject id="99" name="Область"/></c:element></c:forestry>
  <c:subforestry>
    <c:element id="S1   " name="Сосновское"><t:subject id="99" name="Область"/><t:forestry id="F1" name="Северное"/></c:element>
    <c:element id="S2   " name="Боровское"><t:subject id="99" name="Область"/><t:forestry id="F1" name="Северное"/></c:element>
  </c:subforestry>
  <c:tract>
    <c:element id="T1   " name="Светлое"><t:subject id="99" name="Область"/><t:subforestry id="S1   " name="Сосновское"/></c:element>
    <c:element id="T2   " name="Глухое"><t:subject id="99" name="Область"/><t:subforestry id="S1   " name="Сосновское"/></c:element>
  </c:tract>
  <c:unitType><c:element id="059" name="Гектар"><t:abbreviation>га</t:abbreviation></c:element></c:unitType>
  <c:reportRate><c:element id="103" name="Эксплуатация дорог"><t:reportRateType id="1" name="Охрана"/>
    <t:unitType id="008" name="Километр"/><t:codeLine>012</t:codeLine></c:element></c:reportRate>
</c:catalog>)";

struct Converted {
    TempFolder folder;
    ProcessResult run;

    explicit Converted(const QByteArray& content) {
        folder.write("xsd/unitType.xml", R"(<SimpleTable><Row id="059" name="Га" classId="7"/></SimpleTable>)");
        run = runTool("python3", {sourcePath("data/forest/catalogues.py"), folder.write("catalogues.xml", content),
                                  folder.path("xsd")});
    }

    XmlNode row(const QString& file, const QString& id) const {
        rows_.push_back(XmlDocument::load(folder.path(file)));
        const std::vector<XmlNode> found = rows_.back().root().select(QString("*[@id='%1']").arg(id));
        return found.empty() ? XmlNode() : found.front();
    }

private:
    mutable std::deque<XmlDocument> rows_;
};

} // namespace

TEST(ForestCatalogues, BecomeClassifiersAndTheListsOfEveryKind) {
    const Converted converted(catalogues);
    ASSERT_EQ(converted.run.exitCode, 0) << converted.run.errors.toStdString();

    const XmlNode subforestry = converted.row("xsd/subforestry.xml", "S1");
    EXPECT_EQ(subforestry.attr("forestryId"), "F1");
    EXPECT_EQ(subforestry.attr("subjectId"), "99");
    EXPECT_EQ(converted.row("xsd/tract.xml", "T2").attr("subforestryId"), "S1");
    const XmlNode rate = converted.row("xsd/reportRate.xml", "103");
    EXPECT_EQ(rate.attr("reportRateTypeId") + rate.attr("unitTypeId") + rate.attr("codeLine"), "1008012");
    // The agency's name replaces ours, while an attribute that only we give stays.
    const XmlNode unit = converted.row("xsd/unitType.xml", "059");
    EXPECT_EQ(unit.attr("name") + ' ' + unit.attr("abbreviation") + ' ' + unit.attr("classId"), "Гектар га 7");

    for (const char* kind : {"ForestDevelopmentProject", "ForestDeclaration", "ForestPlotDesignDocumentation"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(converted.row(QString(kind) + "/forestry.xml", "F1").attr("subjectId"), "99");
        EXPECT_EQ(converted.row(QString(kind) + "/subforestry.xml", "S1").attr("tractCount"), "2");
        EXPECT_FALSE(converted.row(QString(kind) + "/subforestry.xml", "S2").hasAttr("tractCount"));
    }
}

TEST(ForestCatalogues, ADamagedFileIsNamedAndNothingIsWritten) {
    const Converted converted("<c:catalog xmlns:c='urn:x'><c:forestry>");
    EXPECT_NE(converted.run.exitCode, 0);
    EXPECT_THAT(QString::fromUtf8(converted.run.errors), HasText("Не удалось прочитать справочники"));
    EXPECT_FALSE(FileExists(converted.folder.path("ForestDevelopmentProject/forestry.xml")));
}

TEST(ForestCatalogues, TheAgencysCataloguesGiveTheirIdsWithoutPadding) {
    SKIP_WITHOUT_AGENCY_DATA();
    const Converted converted(readFile(agencyPath("forestry/catalogues.xml")));
    ASSERT_EQ(converted.run.exitCode, 0) << converted.run.errors.toStdString();
    const XmlDocument tracts = XmlDocument::load(converted.folder.path("xsd/tract.xml"));
    const auto rows = tracts.root().select("Row");
    ASSERT_GT(rows.size(), 1000u);
    for (XmlNode row : rows)
        ASSERT_EQ(row.attr("id"), row.attr("id").trimmed()) << row.attr("name").toStdString();
    const XmlDocument listed = XmlDocument::load(converted.folder.path("ForestDevelopmentProject/subforestry.xml"));
    EXPECT_GT(listed.root().select("row").size(), 1000u);
}

} // namespace kivo::test
