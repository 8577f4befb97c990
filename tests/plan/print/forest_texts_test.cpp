#include "plan/print/forestry/texts.h"
#include "tests/plan/print/print_fixture.h"

#include <QImage>
#include <gtest/gtest.h>

namespace kivo::test {

namespace {

/// A grid at "/f/<name>" whose columns have the given paths below it.
QString grid(const QString& name, const QStringList& columns) {
    QString xml = "<Item Caption='Поле' ControlType='ctGrid' XPath='/f/" + name + "'>";
    for (const QString& column : columns)
        xml += Format("<Column Caption='к' XPath='/f/%s/%s'/>", name, column);
    return xml + "</Item>";
}

struct Texts : PrintedForm {
    Texts()
        : PrintedForm(grid("signer", {"row/employee/first_name", "row/employee/last_name",
                                      "row/employee/patronimic_name", "row/employee/post"}) +
                          grid("contracts", {"row/contract/typeOfDeal", "row/contract/type", "row/contract/number",
                                             "row/contract/dateOfEnd", "row/contract/date",
                                             "row/contract/registrationDate", "row/contract/registrationNumber"}) +
                          grid("oldContracts", {"row/contract/type", "row/contract/number", "row/contract/date",
                                                "row/contract/registrationNumber"}) +
                          grid("places", {"row/location/subforestry", "row/location/tract", "row/location/quarter",
                                          "row/location/taxationUnit"}) +
                          grid("introduction", {"row/kind", "row/text", "row/file"}),
                      definition("<Bookmark MarkName='В' Source='/f/introduction' StyleSource='stIntroduction'/>"
                                 "<Bookmark MarkName='П' Source='/f/signer' StyleSource='stSigner'/>"
                                 "<Bookmark MarkName='Н' Source='/f/none' StyleSource='stForestPlace'/>",
                                 {})) {}
};

} // namespace

TEST(ForestTexts, PreferTheColumnWhosePathEndsWithThePart) {
    Texts form;
    EXPECT_EQ(ColumnIndexByPathPart(*form, "/f/contracts", "contract/date"), 4);
    EXPECT_EQ(ColumnIndexByPathPart(*form, "/f/contracts", "contract/type"), 1);
    EXPECT_EQ(ColumnIndexByPathPart(*form, "/f/contracts", "contract/dateOf"), 3) << "else the first containing it";
    EXPECT_EQ(ColumnIndexByPathPart(*form, "/f/contracts", "contract/missing"), -1);
    EXPECT_EQ(ColumnIndexByPathPart(*form, "/f/none", "contract/date"), -1);
}

TEST(ForestTexts, ComposeTheSignerAndTheContracts) {
    Texts form;
    form.setRows("/f/signer", {{"Иван", "Петров", "Сергеевич", "Лесничий"}, {"Пётр", "Иванов", "", "Мастер"}});
    EXPECT_EQ(SignerText(*form, "/f/signer"), "Лесничий:\nП.С. Иван") << "the first row only";
    form.setRows("/f/signer", {{"", "", "", "Лесничий"}});
    EXPECT_EQ(SignerText(*form, "/f/signer"), "Лесничий:\n");
    form.setRows("/f/signer", {});
    EXPECT_EQ(SignerText(*form, "/f/signer"), "");

    form.setRows("/f/contracts", {{"x", "1=Договор аренды", "15", "31.12.2030", "01.02.2020", "10.02.2020", "77-01"},
                                  {"", "", "", "", "", "", ""},
                                  {"", "Соглашение", "", "", "", "", ""}});
    EXPECT_EQ(ForestDocText(*form, "/f/contracts"),
              "Договор аренды № 15 от 01.02.2020 г зарегистрирован: 10.02.2020\n77-01\n\nСоглашение");
    form.setRows("/f/oldContracts", {{"1=Договор", "5", "", "77-02"}});
    EXPECT_EQ(ForestDocText(*form, "/f/oldContracts"), "Договор № 5") << "no registration without its date column";
}

TEST(ForestTexts, GroupThePlacesByForestryTractAndQuarter) {
    Texts form;
    form.setRows("/f/places", {{"1=Центральное", "2=Лесное", "12", "3"},
                               {"1=Центральное", "2=Лесное", "14", "1"},
                               {"1=Центральное", "2=Лесное", "12", "5"},
                               {"3=Боевое ОЗЕРНОЕ", "", "7", "2"}});
    EXPECT_EQ(ForestPlaceText(*form, "/f/places"),
              "Центрального участкового лесничества Лесного урочища в кварталах № 12 (выд. 3,5), 14 (выд. 1),\n"
              "Боевого ОЗЕРНОГО участкового лесничества в кварталах № 7 (выд. 2),");
    EXPECT_EQ(genitiveName("Боевое"), "Боевого");
    EXPECT_EQ(genitiveName("Новоезеро Полевое"), "Новоезеро Полевого") << "only at the end of a word";
}

TEST(ForestTexts, GroupTheQuartersAndUnitsAsTheFiledLocationDoes) {
    const struct {
        std::vector<QStringList> places; // quarter and taxation unit, in one district forestry
        QString quarters;
    } cases[] = {
        {{{"", "3"}, {"12", "5"}}, " в кварталах № 12 (выд. 5),"},
        {{{"", "3"}}, ""},
        {{{"12a", "1"}, {"12A", "2"}, {"12a", "3"}}, " в кварталах № 12a (выд. 1,3), 12A (выд. 2),"},
        {{{"12", "3"}, {"12", "3"}, {"12", "4"}}, " в кварталах № 12 (выд. 3,4),"},
        {{{"12", ""}, {"14", "1"}, {"14", ""}}, " в кварталах № 12, 14 (выд. 1),"},
    };
    for (const auto& [places, quarters] : cases) {
        Texts form;
        std::vector<Row> rows;
        for (const QStringList& place : places)
            rows.push_back({QString("1=Центральное"), QString(), place[0], place[1]});
        form.setRows("/f/places", rows);
        EXPECT_EQ(ForestPlaceText(*form, "/f/places"), "Центрального участкового лесничества" + quarters)
            << places.front().join('/').toStdString();
    }
}

TEST(ForestTexts, PrintTheIntroductionInItsOrderAndTheSignerAtItsBookmark) {
    Texts form;
    const QString picture = form.folder.path("work/схема.png");
    QImage(20, 10, QImage::Format_RGB32).save(picture);
    form.setRows("/f/introduction", {{"Текстовое содержимое", " Первый$$абзац ", ""},
                                     {"Ссылка на файл", "", picture},
                                     {"Ссылка на файл", "", form.folder.path("work/нет.png")},
                                     {"Текстовое содержимое", "Второй", ""}});
    form.setRows("/f/signer", {{"Иван", "Петров", "", "Лесничий"}});
    form.layout.appendParagraph().append("Начало");
    form.layout.appendParagraph().addBookmark("В");
    form.layout.appendParagraph().addBookmark("П");
    form.layout.appendParagraph().addBookmark("Н");
    const docx::Document printed = form.print();
    EXPECT_EQ(printed.pictures().size(), 1u);
    const QString text = printed.text();
    EXPECT_TRUE(text.contains("Начало\rПервый\rабзац\r\x01\rВторой\r\rЛесничий:\rП.Иван"))
        << "a missing picture is skipped";
}

} // namespace kivo::test
