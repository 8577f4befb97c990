#include "framework/core/text.h"
#include "tests/plan/forestry/xml_import/round_trip.h"

// The average taxation rates of a newer project group their stands by special purpose and farm: any purpose and any
// farm that a file names comes back, and is written again as it was read.

namespace kivo::test {
namespace {

/// A resources block of the rates, whole, its area given.
QString rates(const char* area) {
    return Format("<ns7:resources><ns7:area>%s</ns7:area><ns7:age>60</ns7:age><ns7:bonitet id='2' name='II'/>"
                  "<ns7:completeness id='7' name='0.7'/><ns7:volume>210</ns7:volume>"
                  "<ns7:ripeAndOverripe>150</ns7:ripeAndOverripe><ns7:growth>1.5</ns7:growth>"
                  "<ns7:composition>10С</ns7:composition></ns7:resources>",
                  area);
}

/// A farm of a list with one stand.
QString farm(const char* name, const char* tree, const char* area) {
    return Format("<ns7:row><ns7:farm>%s</ns7:farm>%s<ns7:treeInfo><ns7:row><ns7:tree id='1' name='%s'/>%s"
                  "</ns7:row></ns7:treeInfo></ns7:row>",
                  QString::fromUtf8(name), rates(area), QString::fromUtf8(tree), rates(area));
}

/// The table of the rates as the file and its export hold it.
QString ratesTable(const QString& file) {
    const std::vector<XmlNode> found =
        XmlDocument::load(file).root().select("//*[local-name()='averageTaxationRates']/*[local-name()='table']");
    return found.empty() ? QString() : found.front().markup();
}

TEST(ForestXmlImport, TaxationRatesOfAnyPurposeAndFarmComeBackAsTheyWereWritten) {
    const QString purposes =
        Format("<ns7:row><ns7:specialPurpose>Леса особого назначения</ns7:specialPurpose>%s<ns7:farmInfo>%s%s"
               "</ns7:farmInfo></ns7:row><ns7:row><ns7:specialPurpose>Эксплуатационные леса</ns7:specialPurpose>%s"
               "<ns7:farmInfo>%s</ns7:farmInfo></ns7:row>",
               rates("5"), farm("Смешанное", "СОСНА", "3"), farm("Хвойное", "ЕЛЬ", "2"), rates("4"),
               farm("Хвойное", "ЕЛЬ", "4"));
    const QString project =
        Format("<forestDevelopmentProject><serviceInfo><version>4.7</version></serviceInfo><general><info>"
               "<averageTaxationRates xmlns:ns4='i' xmlns:ns7='i'><ns4:table>%s<ns7:specialPurposeInfo>%s"
               "</ns7:specialPurposeInfo><ns7:farmInfo>%s%s</ns7:farmInfo></ns4:table></averageTaxationRates></info>"
               "</general></forestDevelopmentProject>",
               rates("9"), purposes, farm("Смешанное", "СОСНА", "3"), farm("Хвойное", "ЕЛЬ", "6"));
    const TempFolder files, first, second;
    const auto readBack = [](const QString& file, const TempFolder& work) {
        return readBackWhole("ForestDevelopmentProject46", file, work);
    };
    const QString exported = readBack(files.write("rates.xml", project.toUtf8()), first);
    const QString again = ratesTable(exported);
    for (const char* part : {"<ns7:specialPurpose>Леса особого назначения</ns7:specialPurpose>",
                             "<ns7:farm>Смешанное</ns7:farm>", "<ns7:area>9</ns7:area>"})
        EXPECT_THAT(again, HasText(QString::fromUtf8(part)));
    // The purposes and the farms stand in the file's order, the plot's own farms after them.
    EXPECT_LT(again.indexOf(QString::fromUtf8("Леса особого назначения")),
              again.indexOf(QString::fromUtf8("Эксплуатационные леса")));
    EXPECT_EQ(again.count(QString::fromUtf8("<ns7:farm>Смешанное</ns7:farm>")), 2);
    EXPECT_EQ(ratesTable(readBack(exported, second)), again);
}

} // namespace
} // namespace kivo::test
