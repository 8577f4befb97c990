#include "tests/plan/print/print_fixture.h"

#include <gtest/gtest.h>

namespace kivo::test {

namespace {

/// A declaration with its line grid at "/forestDeclaration/lines" and the tables' anchor "КонецТр".
struct Declaration : PrintedForm {
    Declaration()
        : PrintedForm(grid("otherUsageObjects", 1) + grid("lines", 9) + grid("harvestingWood", 7),
                      definition("<Bookmark MarkName='Р' Source='/forestDeclaration/lines' "
                                 "StyleSource='stTableDisposition'/>",
                                 {})) {
        layout.appendParagraph().addBookmark("Р");
        layout.appendParagraph().addBookmark("КонецТр");
    }

    static QString grid(const QString& name, int columns) {
        QString xml = "<Item Caption='Поле' ControlType='ctGrid' XPath='/forestDeclaration/" + name + "'>";
        for (int column = 0; column < columns; ++column)
            xml += Format("<Column Caption='к%d' XPath='/forestDeclaration/%s/row/c%d'/>", column, name, column);
        return xml + "</Item>";
    }

    /// Rows as short as their last text, made as wide as the grid.
    void setLines(const QString& name, std::vector<Row> rows) {
        for (Row& row : rows)
            row.resize(size_t((*this)["/forestDeclaration/" + name].table()->columnCount()));
        setRows("/forestDeclaration/" + name, std::move(rows));
    }

    /// The texts of the tables, each as tableText gives it.
    QStringList printed() {
        QStringList texts;
        const docx::Document document = print(); // the tables point into it
        for (const docx::Table& table : document.tables())
            texts << tableText(table).remove(QChar(0x0d));
        return texts;
    }
};

const QString headings = "Экспликация лесного объекта/"
                         "Номер лесосеки (объекта)|Номер начальной точки (столба) линии|"
                         "Номер следующей точки (столба) линии|Направление линий, румбы (азимуты)|Длина линий, м|"
                         "Координата начальной точки (столба) линии (WGS-84)(для лесных участков, расположенных на "
                         "землях обороны и безопасности система координат ГСК-2011)/"
                         "Долгота (X)|Широта (Y)/Привязка/";

QString summary(const QString& number, const QString& total, const QString& usage) {
    return "Лесосека (объект)/Номер|Площадь (общая), га|Площадь эксплуатационная, га(указывается только для "
           "лесосек)/" +
           number + '|' + total + '|' + usage;
}

} // namespace

TEST(DispositionTables, BuildASummaryAndAnExplicationForEachObject) {
    Declaration form;
    form.setLines("lines", {{"A", "0", "1", "С 10", "5", "37.1", "55.1", "2.5", "x"},
                            {"", "1", "2", "В 90", "6", "37.2", "55.2"},
                            {"", "2", "1", "З 270", "7", "37.3", "55.3"},
                            {"", "", "", "Ю 180", "8", "37.4", "55.4"},
                            {"B", "5", "6", "СВ 45", "9", "37.5", "55.5", "", "1.5"},
                            {"", "6", "5", "ЮЗ 225", "10", "37.6", "55.6"},
                            {},
                            {},
                            {"C", "8", "9", "С 0", "1", "1", "1", "9", "9"}});
    form.setLines(
        "harvestingWood",
        {{"1", "B", "", "", "", "", "0.75"}, {"2", " B ", "", "", "", "", "0.25"}, {"3", "A", "", "", "", "", "7"}});
    const QStringList tables = form.printed();
    ASSERT_EQ(tables.size(), 4); // C lies below two empty start points
    EXPECT_EQ(tables[0], summary("A", "2.5", "7")) << "a text that is no number counts as 0, then the harvest sum";
    EXPECT_EQ(tables[1], headings + "A|0|1|С 10|5|37.1|55.1/Лесосека (объект)/A|1|2|В 90|6|37.2|55.2/"
                                    "A|2|1|З 270|7|37.3|55.3");
    EXPECT_EQ(tables[2], summary("B", "1", "1.5"));
    EXPECT_EQ(tables[3], headings + "Лесосека (объект)/B|||Ю 180|8|37.4|55.4/B|5|6|СВ 45|9|37.5|55.5/"
                                    "B|6|5|ЮЗ 225|10|37.6|55.6");
}

TEST(DispositionTables, TieOnlyTheLeadingLinesFromTheBindingPoint) {
    Declaration form;
    form->settings.NumBinding = "7";
    form.setLines("lines",
                  {{"A", "7", "1", "", "1", "", "", "1", "1"}, {"", "1", "7", "", "2"}, {"", "7", "1", "", "3"}});
    const QStringList tables = form.printed();
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables[1], headings + "|7|1||1||/Лесосека (объект)/A|1|7||2||/A|7|1||3||");
}

TEST(DispositionTables, WriteNothingWithoutLines) {
    Declaration form;
    EXPECT_TRUE(form.printed().isEmpty());
    ASSERT_EQ(form.ui.messages.size(), 1);
    EXPECT_THAT(form.ui.messages[0], HasText("Документ готов и записан в файл"));
}

} // namespace kivo::test
