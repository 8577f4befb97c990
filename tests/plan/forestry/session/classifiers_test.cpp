#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/forestry/session/session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kivo;
using namespace kivo::forest;

namespace {

void write(const QTemporaryDir& folder, const QString& name, const QString& xml) {
    QDir(folder.path()).mkpath(QFileInfo(name).path());
    writeFile(joinPath(folder.path(), name), ("<?xml version='1.0' encoding='UTF-8'?>" + xml).toUtf8());
}

class Classifiers : public ::testing::Test {
protected:
    void SetUp() override {
        write(folder, "tree.xml",
              "<SimpleTable>"
              "<Row id='100100' name='СОСНА' abbreviation='С'/>"
              "<Row id='200' name='Дуб' aliasName='ДУБ ЧЕРЕШЧАТЫЙ' abbreviation='Д'/>"
              "<Row id='300' name=''/>"
              "<Row name='Без кода'/>"
              "<Row id='400' name='Берёза' subjectId='12'/>"
              "<Row id='401' name='Берёза' subjectId='99'/>"
              "<Row id='402' name='Берёза'/>"
              "<row id='500' name='Ель'/>"
              "</SimpleTable>");
        write(folder, "reportRate.xml",
              "<SimpleTable>"
              "<Row id='1' name='Один' reportRateTypeId='2' codeLine='010' unitTypeId='A'/>"
              "<Row id='2' name='Два' reportRateTypeId='2' codeLine='10' unitTypeId='B'/>"
              "<Row id='3' name='Три' reportRateTypeId='2' codeLine='20' unitTypeId='A'/>"
              "<Row id='4' name='Четыре' reportRateTypeId='3' codeLine='x'/>"
              "</SimpleTable>");
        write(folder, "OKTMO.xml",
              "<OKTMO><row><Item Code='99' Value='Лесная область'>"
              "<Other><Item Code='1' Value='Скрытое'/></Other>"
              "<Item Code='99100' Value='Северный район'><Item Code='99101' Value='Сельское поселение Бор'/>"
              "</Item></Item></row></OKTMO>");
        cache = ClassifierCache(folder.path());
    }

    QTemporaryDir folder;
    ClassifierCache cache;
};

TEST_F(Classifiers, LookUpsByTextAttributeAndSubject) {
    struct Case {
        const char* name;
        const char* text;
        const char* attribute;
        bool exact;
        const char* subject;
        const char* expected;
    };
    const Case cases[] = {
        {"tree", "сосна", "", true, "", "100100=СОСНА"},     // Cyrillic letters fold
        {"Tree", "100100", "", true, "", "100100=СОСНА"},    // by id; the name in any Latin case
        {"tree", "дуб", "", true, "", "200=ДУБ ЧЕРЕШЧАТЫЙ"}, // the alias is the result
        {"tree", "дуб черешчатый", "", true, "", "200=ДУБ ЧЕРЕШЧАТЫЙ"},
        {"tree", "осн", "", false, "", "100100=СОСНА"}, // contains
        {"tree", "", "", true, "", ""},                 // an empty text matches no empty name
        {"tree", "", "", false, "", ""},
        {"tree", "Без кода", "", true, "", ""}, // a row without id is never a result
        {"tree", "с", "abbreviation", true, "", "100100=СОСНА"},
        {"tree", "СОСНА", "abbreviation", true, "", ""}, // no fall-back to the name
        {"tree", "Берёза", "", true, "", "400=Берёза"},
        {"tree", "Берёза", "", true, "99", "401=Берёза"}, // another subject's row is passed over
        {"tree", "Берёза", "", true, "77", "402=Берёза"}, // a row of no subject still matches
        {"tree", "ерёз", "", false, "77", "402=Берёза"},
        {"tree", "Ель", "", true, "", "500=Ель"}, // "row" in small letters is a row too
        {"wood", "Сосна", "", true, "", ""},      // no file: nothing
        {"OKTMO", "поселение", "", true, "", "99101=Сельское поселение Бор"},
        {"OKTMO", "ПОСЕЛЕНИЕ", "", true, "", ""}, // its letter case counts
        {"OKTMO", "Скрытое", "", true, "", ""},   // only through Items
    };
    for (const Case& c : cases)
        EXPECT_EQ(cache.GetClassifierValue(c.name, QString::fromUtf8(c.text), c.attribute, {}, c.exact, c.subject),
                  QString::fromUtf8(c.expected))
            << c.name << " " << c.text;
    EXPECT_EQ(cache.GetClassifierValue("tree", "Д", "abbreviation", "abbreviation"), "200=Д");
    EXPECT_EQ(ClassifierCache().GetClassifierValue("tree", "СОСНА"), "");

    EXPECT_TRUE(ClassifierTextMatches("Ёлка", "ёЛКА", true));
    EXPECT_FALSE(ClassifierTextMatches("", "", true));
    cache.FreeClassifiers();
    EXPECT_EQ(cache.GetClassifierValue("tree", "сосна"), "");
}

TEST_F(Classifiers, ReportRateNeedsOneCandidate) {
    EXPECT_EQ(cache.GetReportRate("2", "10", ""), ""); // two lines, two units
    EXPECT_EQ(cache.GetReportRate("2", "10", "B"), "2=Два");
    EXPECT_EQ(cache.GetReportRate("2", "20", "C"), "3=Три"); // the single line of any unit
    EXPECT_EQ(cache.GetReportRate("2", "abc", ""), "");      // reads as line 0
    EXPECT_EQ(cache.GetReportRate("1", "10", ""), "");
    EXPECT_THROW(cache.GetReportRate("3", "1", ""), EConvertError);
}

TEST_F(Classifiers, DamagedFileIsNamedAndNothingStaysLoaded) {
    write(folder, "bonitet.xml", "<SimpleTable><Row id='1'");
    try {
        ImportSession session{ClassifierCache(folder.path())};
        FAIL() << "a damaged file was loaded";
    } catch (const EgxCommonException& error) {
        EXPECT_TRUE(error.message().contains("bonitet.xml")) << error.message().toStdString();
    }
}

TEST(UsageTypeName, Wordings) {
    const std::pair<const char*, const char*> cases[] = {
        {"Снос", "Снос объекта"},
        {"снос", "снос объекта"},
        {"Рекультивация", "Рекультивация земель"},
        {"рекультивация", ""},
        {"Пересечение с арендуемым участком", "Пересечение с арендуемым участком"},
        {"СТРОИТЕЛЬСТВО ОБЪЕКТА", "СТРОИТЕЛЬСТВО ОБЪЕКТА"},
        {" Снос", ""},
        {"Вырубка", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NormalizeUsageTypeName(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

TEST(ImportSession, SubjectAndErrorsLastOneSession) {
    QTemporaryDir folder;
    write(folder, "tree.xml",
          "<SimpleTable><Row id='1' name='Ива' subjectId='5'/><Row id='2' name='Ива'/></SimpleTable>");
    {
        ImportSession session{ClassifierCache(folder.path())};
        session.setSubject("9");
        EXPECT_EQ(session.GetClassifierValue("tree", "Ива"), "2=Ива");
        session.AddImportError("a");
        session.AddImportError("b");
        session.AddImportError("c");
        EXPECT_EQ(session.errors(), QStringList({"a", "b", "c"}));
    }
    ImportSession next{ClassifierCache(folder.path())};
    EXPECT_EQ(next.GetClassifierValue("tree", "Ива"), "1=Ива");
    EXPECT_TRUE(next.errors().isEmpty());
}

TEST(ImportRoutines, SmallOnes) {
    EXPECT_EQ(StripNamespacePrefix("ct:forestry"), "forestry");
    EXPECT_EQ(StripNamespacePrefix("a:b:c"), "b:c");
    EXPECT_EQ(StripNamespacePrefix("forestry"), "forestry");
    EXPECT_EQ(StripNamespacePrefix("a:"), "");

    EXPECT_EQ(XMLDateToDate("2021-03-05"), QDate(2021, 3, 5));
    EXPECT_EQ(XMLDateToDate("2021-03-05T10:00:00+03:00"), QDate(2021, 3, 5));
    for (const char* bad : {"2021-3-5", "05.03.2021", "", "2021-02-30"})
        EXPECT_FALSE(XMLDateToDate(bad).isValid()) << bad;

    EXPECT_EQ(LayerNameByCode("1"), "1-й ярус древостоя");
    EXPECT_EQ(LayerNameByCode("13"), "погибшая часть древостоя");
    EXPECT_EQ(LayerNameByCode("11"), "");
    EXPECT_EQ(LayerNameByCode(" 1"), "");

    EXPECT_EQ(GetSpeciesGroup("100=Сосна"), "Хвойное");
    EXPECT_EQ(GetSpeciesGroup("100150=Сосна"), "Хвойное");
    EXPECT_EQ(GetSpeciesGroup("10=Осина"), "Мягколиственное");
    EXPECT_EQ(GetSpeciesGroup("3=Ива"), "Мягколиственное");
    EXPECT_EQ(GetSpeciesGroup("200=Дуб"), "Твердолиственное");
    EXPECT_EQ(GetSpeciesGroup("100"), "");
}

TEST(ImportRoutines, SubjectOfForestry) {
    QTemporaryDir folder;
    write(folder, "ForestDevelopmentProject/forestry.xml",
          "<forestry><row id='A'/><row id='A' subjectId='7'/><row id='B' subjectId='8'/></forestry>");
    write(folder, "ForestDevelopmentProject/subject.xml", "<subject><row id='7' name='Седьмой'/></subject>");
    const Subject found = GetSubjectByForestry(folder.path(), "a");
    EXPECT_EQ(found.id, "7");
    EXPECT_EQ(found.name, "Седьмой");
    EXPECT_TRUE(GetSubjectByForestry(folder.path(), "B").id.isEmpty()); // subject 8 is missing
    EXPECT_TRUE(GetSubjectByForestry(folder.path(), "C").name.isEmpty());
    EXPECT_TRUE(GetSubjectByForestry(joinPath(folder.path(), "none"), "A").id.isEmpty());
}

} // namespace
