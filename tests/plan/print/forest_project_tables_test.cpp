#include "tests/plan/print/print_fixture.h"

#include <QImage>
#include <gtest/gtest.h>

namespace kivo::test {

namespace {

QString grid(const QString& name, int columns) {
    QString xml = "<Item Caption='Поле' ControlType='ctGrid' XPath='/forestDevelopmentProject/" + name + "'>";
    for (int column = 0; column < columns; ++column)
        xml += Format("<Column Caption='к%d' XPath='/forestDevelopmentProject/%s/row/c%d'/>", column, name, column);
    return xml + "</Item>";
}

/// A project with the stands at "stands" and the harvest at "harvest", each table behind a table of headings.
struct Project : PrintedForm {
    Project()
        : PrintedForm(grid("stands", 17) + grid("harvest", 7),
                      definition("<Bookmark MarkName='Л' Source='/forestDevelopmentProject/stands' "
                                 "StyleSource='stForestList'/>"
                                 "<Bookmark MarkName='В' Source='/forestDevelopmentProject/harvest' "
                                 "StyleSource='stvolumeCuttingsWood'/>",
                                 {}),
                      "Style='styleNew'", "Forest/ForestDevelopmentProject.xml") {
        layout.appendParagraph().addBookmark("Л_b");
        appendTable(layout, "Порода|Площадь|Возраст|Бонитет|Полнота|Запас|Спелые|Прирост|Состав");
        layout.appendParagraph();
        appendTable(layout, "@Л||||||||");
        layout.appendParagraph().addBookmark("Л_a");
        appendTable(layout, "Хозяйство|Площадь|Корневой|Ликвидный");
        layout.appendParagraph();
        appendTable(layout, "@В|||");
    }

    void setGrid(const QString& name, std::vector<Row> rows) {
        for (Row& row : rows)
            row.resize(size_t((*this)["/forestDevelopmentProject/" + name].table()->columnCount()));
        setRows("/forestDevelopmentProject/" + name, std::move(rows));
    }

    /// A stand: category, group, species, area, age, bonitet, completeness, stocks, growth and composition.
    static Row stand(const QString& category, const QString& group, const QString& tree, const QString& area,
                     const QString& age, const QString& bonitet, const QString& composition) {
        return {"",   "",  "",      "",      "",    "",    category, group,      tree,
                area, age, bonitet, "7=0.7", "200", "150", "2",      composition};
    }
};

QStringList rowsOf(const docx::Table& table) {
    return tableText(table).split('/');
}

} // namespace

TEST(ForestProjectTables, GroupTheStandsByCategoryAndSpeciesGroup) {
    Project form;
    // The last is a total record of the auto-fill: its composition wins where label and area agree.
    Row total(17);
    total[1] = "Мягколиственное итого:";
    total[9] = "5.0000";
    total[16] = "8Б2Ос";
    form.setGrid("stands", {Project::stand("1=Защитные леса", "Хвойное", "1=СОСНА", "2.5", "42", "2=1", "10С"),
                            Project::stand("1=Защитные леса", "Хвойное", "2=ЕЛЬ", "2.5", "43", "3=2", "6Е4С"),
                            Project::stand("2=Эксплуатационные леса", "Мягколиственное", "3=БЕРЕЗА", "5", "44", "5=5А",
                                           "7Б3Ос+Е"),
                            Project::stand("9=Прочие", "Хвойное", "1=СОСНА", "1", "10", "1", "10С"),
                            Project::stand("", "Хвойное", "1=СОСНА", "7", "99", "1", "10С"),
                            Project::stand("1=Защитные леса", "хвойное", "1=СОСНА", "7", "99", "1", "10С"), total});
    const docx::Document printed = form.print();
    ASSERT_EQ(printed.tables().size(), 2u) << "each table joins its headings";
    const QString pine = "СОСНА|2.5000|42|1|0.7|200|150|2|10С", spruce = "ЕЛЬ|2.5000|43|2|0.7|200|150|2|6Е4С";
    const QString birch = "БЕРЕЗА|5.0000|44|5А|0.7|200|150|2|7Б3Ос+Е";
    EXPECT_EQ(rowsOf(printed.table(1)).mid(1),
              QStringList({"Защитные леса",
                           "Хвойное",
                           pine,
                           spruce,
                           "Хвойное итого:|5.0000|42|1|0.7|200|150|2|7С3Е",
                           "Защитные леса всего:|5.0000|42|1|0.7|200|150|2|7С3Е",
                           "Эксплуатационные леса",
                           "Мягколиственное",
                           birch,
                           "Мягколиственное итого:|5.0000|44|5А|0.7|200|150|2|8Б2Ос",
                           "Эксплуатационные леса всего:|5.0000|44|5А|0.7|200|150|2|7Б3Ос+Е",
                           "Всего на лесном участке",
                           "Хвойное",
                           pine,
                           spruce,
                           "СОСНА|1.0000|10|1|0.7|200|150|2|10С",
                           "Хвойное итого:|6.0000|37|1|0.7|200|150|2|8С2Е",
                           "Мягколиственное",
                           birch,
                           "Мягколиственное итого:|5.0000|44|5А|0.7|200|150|2|8Б2Ос",
                           "ВСЕГО|11.0000|40|3|0.7|200|150|2|5С3Б1Е1Ос+Е"}));
}

TEST(ForestProjectTables, SumTheHarvestByCategoryPurposeAndGroup) {
    Project form;
    const QString ripe = "2=Рубка спелых и перестойных лесных насаждений", care = "1=Рубки ухода";
    form.setGrid("harvest", {{"1=Защитные леса", "", ripe, "Хвойное", "1.5", "120", "100"},
                             {"3=Резервные леса", "", care, "Мягколиственное", "2", "0.1", "0.2"},
                             {"3=Резервные леса", "", care, "Мягколиственное", "x", "0.2", "0"},
                             {"1=Защитные леса", "", "РУБКИ УХОДА", "Хвойное", "9", "9", "9"}});
    const docx::Document printed = form.print();
    ASSERT_EQ(printed.tables().size(), 2u);
    const QStringList none = {"Хвойное|||", "Твердолиственное|||", "Мягколиственное|||", "Итого|||"};
    QStringList expected = {"Защитные леса",
                            "при рубке спелых и перестойных насаждений",
                            "Хвойное|1.5000|120|100",
                            "Итого:|1.5000|120|100",
                            "Защитные всего|1.5000|120|100",
                            "Всего в защитных и эксплуатационных лесах",
                            "при рубке спелых и перестойных насаждений",
                            "Хвойное|1.5000|120|100",
                            "Твердолиственное|||",
                            "Мягколиственное|||",
                            "Итого|1.5000|120|100",
                            "при уходе за лесами",
                            "Хвойное|||",
                            "Твердолиственное|||",
                            "Мягколиственное|2.0000|0.3|0.2",
                            "Итого|2.0000|0.3|0.2",
                            "при вырубке погибших и поврежденных лесных насаждений"};
    expected << none << printed.table(2).cell(23, 1).plainText() << none << "Всего на лесном участке:|1.5000|120|100";
    EXPECT_EQ(rowsOf(printed.table(2)).mid(1), expected);
    EXPECT_TRUE(printed.table(2).cell(23, 1).plainText().startsWith("при рубке лесных насаждений на лесных"));
}

TEST(ForestProjectTables, PutTheSectionsTextsAroundItsTable) {
    Project form;
    TXSDGridRec& section = *form["/forestDevelopmentProject/stands"].XSDgr;
    const QString picture = form.folder.path("work/план.png");
    QImage(20, 10, QImage::Format_RGB32).save(picture);
    section.setElementsBefore({{.style = 0, .text = "Первый$$абзац"},
                               {.style = 0, .text = "Второй"},
                               {.style = 1, .path = "план.png"},
                               {.style = 1, .path = "../чужой.png"}});
    section.setElementsAfter({{.style = 0, .text = "После"}});
    const docx::Document printed = form.print();
    EXPECT_EQ(printed.pictures().size(), 1u) << "a picture outside the work folder is not taken";
    EXPECT_TRUE(printed.text().startsWith("Первый\rабзац\rВторой\r\x01\r")) << printed.text();
    const QString text = printed.text();
    EXPECT_LT(text.indexOf("Состав"), text.indexOf("После\r"));
    EXPECT_LT(text.indexOf("После"), text.indexOf("Хозяйство"));
    EXPECT_EQ(printed.tables().size(), 2u) << "a section without records keeps its row, and joins all the same";
}

} // namespace kivo::test
