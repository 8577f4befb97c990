#include "tests/plan/print/printed_values.h"

#include "tests/support/environment.h"

#include <QPainter>
#include <QPdfWriter>

#include <gmock/gmock.h>

namespace kivo::test {

namespace {

/// A one-page PDF with a line for each text.
QString writePdf(const TempFolder& folder, const QStringList& lines) {
    const QString path = folder.path("print.pdf");
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.setFont(QFont("DejaVu Sans", 10));
    const int step = painter.fontMetrics().height() * 3 / 2;
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(0, step * (i + 1), lines[i]);
    return path;
}

QStringList paths(const std::vector<XmlValue>& values) {
    QStringList out;
    for (const XmlValue& value : values)
        out << value.where;
    return out;
}

} // namespace

TEST(PrintedValues, FindsEachValueInTheFormAPrintGivesItAndNamesWhatIsNotThere) {
    const TempFolder folder;
    const QString xml = folder.write("plan.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<Plan xmlns="urn:plan" GUID="4f1c2d">
  <Date>2026-12-03</Date>
  <Area Unit="055">1893012</Area>
  <Inaccuracy>12.50</Inaccuracy>
  <Category>003002000000</Category>
  <Note>Граница проходит по забору вдоль улицы Садовой</Note>
  <Point><Number>н1</Number></Point>
  <Point><Number>н12</Number></Point>
  <Point><Number>н2</Number></Point>
  <SNILS>12345678901</SNILS>
  <Owner>Общество с ограниченной ответственностью</Owner>
</Plan>)");
    const QString pdf = writePdf(folder, {
                                             "Дата: 03.12.2026 Площадь 1 893 012 кв. м ± 12,5",
                                             "Категория: Земли населенных пунктов",
                                             "Граница проходит по за-",
                                             "бору вдоль улицы",
                                             "Садовой",
                                             "н1 н12 СНИЛС 123-456-789 01",
                                             "Общество с ограниченной",
                                             "ответственностью",
                                         });
    PrintedForms forms;
    forms.names.insert("003002000000", "Земли населенных пунктов");
    const std::vector<Unprinted> table = {
        {".*/@GUID", "a technical id"},
        {"/Plan/Area/@Unit", "the unit is the form's own"},
        {"/Plan/Cadastral.*", "a reason that names nothing"},
    };
    const PrintedValues result = valuesMissingFromPrint(xml, pdf, table, forms);

    EXPECT_EQ(result.values.size(), 12U);
    // "н2" is no word of the print, though "н12" holds its letters.
    EXPECT_THAT(paths(result.missing), testing::ElementsAre("/Plan/Point[3]/Number"));
    EXPECT_EQ(result.found, 9);
    EXPECT_THAT(paths(result.named.value("a technical id")), testing::ElementsAre("/Plan/@GUID"));
    EXPECT_THAT(paths(result.named.value("the unit is the form's own")), testing::ElementsAre("/Plan/Area/@Unit"));
    ASSERT_EQ(result.unused.size(), 1U);
    EXPECT_EQ(result.unused[0].reason, "a reason that names nothing");
    EXPECT_THAT(result.missingText().toStdString(), testing::HasSubstr("/Plan/Point[3]/Number = н2"));
    EXPECT_THAT(result.summary().toStdString(), testing::HasSubstr("values 12, found 9, named 2"));

    // Without the classifier's names the code itself is looked for, and is not there.
    const PrintedValues bare = valuesMissingFromPrint(xml, pdf, table);
    EXPECT_THAT(paths(bare.missing), testing::Contains("/Plan/Category"));
}

TEST(PrintedValues, FindsTheValuesOfAnElementInItsOwnRow) {
    const TempFolder folder;
    const QString xml = folder.write("plan.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<Plan>
  <Point Num="н1" X="475200.77" Y="2200100.10"/>
  <Utilization Code="143003020300" ByDocument="Для садоводства"/>
  <Point Num="н2" X="475210.00" Y="2200120.55"/>
  <Point Num="н3" X="475230.40" Y="2200140.00"/>
  <Point Num="н4" X="475240.00" Y="2200150.00" Delta="1.0" Fixing="Закрепление отсутствует"/>
  <Point Num="н5" X="475250.00" Y="2200100.10"/>
</Plan>)");
    const QString pdf = writePdf(folder, {
                                             "н1 475200.77 2200100.10",
                                             // The attributes of what is no point may stand where the form puts them.
                                             "Вид использования 143003020300",
                                             "По документу Для садоводства",
                                             "н2 475210.00 2200120.55",
                                             "н3 475230.40",
                                             "2200140.00",
                                             // A cell of several words wraps into the next line.
                                             "н4 475240.00 2200150.00 1.0 Закрепление",
                                             "отсутствует",
                                             // Its Y stands in the row of another point.
                                             "н5 475250.00",
                                         });
    const PrintedValues result = valuesMissingFromPrint(xml, pdf, {});
    EXPECT_EQ(result.missingText().toStdString(), "");
    EXPECT_EQ(result.apartText().toStdString(), "/Plan/Point[3]: @Num = н3, @X = 475230.40, @Y = 2200140.00\n"
                                                "/Plan/Point[5]: @Num = н5, @X = 475250.00, @Y = 2200100.10");
}

} // namespace kivo::test
