#include "framework/core/files.h"
#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/description/storage.h"
#include "plan/document/document.h"
#include "plan/document/settings/editor_settings.h"
#include "plan/forestry/session/session.h"
#include "plan/forestry/workbook/import.h"
#include "plan/forestry/workbook/sheets.h"
#include "platform/office/libre_office.h"
#include "tests/support/office_book.h"
#include "tests/support/test.h"

using namespace kivo;
using namespace kivo::forest;
using namespace kivo::test;

namespace {

const xlsx::Workbook& pattern() {
    static const xlsx::Workbook book =
        templateFromText(QString::fromUtf8(readFile(sourcePath("data/forest/templates/LDLoader.txt"))));
    return book;
}

/// A book of one sheet: the template's header and then `rows`, each a list of cells from column 1.
xlsx::Workbook bookOf(const QString& name, const std::vector<QStringList>& rows, int firstRow) {
    xlsx::Workbook book;
    xlsx::Sheet& sheet = book.addSheet(name);
    const xlsx::Workbook& model = pattern();
    for (int i = 1; i <= model.sheetCount(); ++i)
        if (model.sheet(i).name() == name)
            for (int row = 1; row < firstRow; ++row)
                for (int column = 1; column <= 30; ++column)
                    if (const QString text = model.sheet(i).text(row, column); !text.isEmpty())
                        sheet.setValue(row, column, text);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                sheet.setValue(firstRow + int(r), c + 1, rows[r][c]);
    return book;
}

class WorkbookImport : public ::testing::Test {
protected:
    void open(const QString& kind) {
        const DocumentKind found = DocumentKinds::shipped().bySchema(kind + ".xml").value();
        document = makeDocument(found.file, EditorSettings(), ui);
        session = std::make_unique<ImportSession>(document->description());
    }
    Table& table(const QString& path) { return *document->tableByXSDPath(path); }
    QString cell(const QString& path, int row, const QString& column) {
        Table& rows = table(path);
        return rows.text(row, rows.columnIndex(path + "/row/" + column));
    }
    void import(const xlsx::Workbook& book) { ImportExcelWorkbook(*session, *document, book, 1, pattern(), ui); }

    ScriptedUi ui;
    std::unique_ptr<Document> document;
    std::unique_ptr<ImportSession> session;
};

TEST(WorkbookHeader, DifferencesAreNamedAsTheirGroupWordsThem) {
    struct Case {
        const char* sheet;
        int row;
        int column;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"Приложение 1 Объем", 2, 4, "квартал", // a Cyrillic letter in another case
         "Лист \"Приложение 1 Объем\". Отличаются колонки (вместо \"Квартал\" найдена \"квартал\")"},
        {"Раздел 2", 3, 4, "Урочище", "Лист \"Раздел 2\". Отличаются колонки (\"Урочище (дача)\" и \"Урочище\")"},
        {"Приложение 1 Объем", 2, 40, "Лишнее", ""}, // outside the compared cells
        {"Мероприятия", 3, 2, "Что угодно", ""},     // no header check
    };
    for (const Case& c : cases) {
        xlsx::Workbook book = bookOf(c.sheet, {}, 6);
        book.sheet(1).setValue(c.row, c.column, QString::fromUtf8(c.text));
        EXPECT_EQ(CompareWithTemplate(book.sheet(1), pattern(), c.sheet).toStdString(), c.message) << c.sheet;
    }

    xlsx::Workbook two = bookOf("Раздел 3", {}, 5);
    two.sheet(1).setValue(2, 2, QString("A"));
    two.sheet(1).setValue(3, 12, QString("B"));
    EXPECT_EQ(CompareWithTemplate(two.sheet(1), pattern(), "Раздел 3"),
              "Лист \"Раздел 3\". Отличаются колонки (\"Объект\" и \"A\"),(\"Вид рубки\" и \"B\")");

    xlsx::Workbook latin = bookOf("Приложение 1 Объем", {}, 4);
    latin.sheet(1).setValue(2, 6, QString("  Площадь, га "));
    EXPECT_EQ(CompareWithTemplate(latin.sheet(1), pattern(), "Приложение 1 Объем"), "");

    // The cutting-area number before the template's columns shifts them.
    xlsx::Workbook numbered;
    xlsx::Sheet& sheet = numbered.addSheet("Координаты WGS");
    sheet.setValue(1, 1, QString("Номер лесосеки"));
    for (int column = 1; column <= 6; ++column)
        sheet.setValue(1, column + 1, pattern().sheet(7).text(1, column));
    ASSERT_EQ(pattern().sheet(7).name(), "Координаты WGS");
    EXPECT_EQ(CompareWithTemplate(sheet, pattern(), "Координаты WGS"), "");
}

TEST(WorkbookRows, TheLastRowIsTheLastThatHoldsAValueInAColumnRead) {
    xlsx::Workbook book;
    xlsx::Sheet& sheet = book.addSheet("Лист");
    sheet.setValue(10, 1, QString("x"));
    sheet.setValue(14, 3, QString("only in column 3"));
    sheet.setValue(20, 5, QString("a column not read"));
    const int first[] = {1}, both[] = {1, 3};
    EXPECT_EQ(CheckEmptyRows(sheet, "Лист", 20, first).row, 10);
    EXPECT_EQ(CheckEmptyRows(sheet, "Лист", 20, first).message,
              "Лист \"Лист\" не заполнены строки с 11 по 20. Загружаем до строки 10.");
    EXPECT_EQ(CheckEmptyRows(sheet, "Лист", 20, both).row, 14);
    EXPECT_EQ(CheckEmptyRows(sheet, "Лист", 10, first).message, "");
    xlsx::Workbook empty;
    EXPECT_EQ(CheckEmptyRows(empty.addSheet("Пусто"), "Пусто", 7, first).row, 7);
}

TEST_F(WorkbookImport, WoodOfADeclarationWithClassifiersFarmsAndListedCells) {
    open("ForestDeclaration");
    import(bookOf(
        "Приложение 1 Объем",
        {{"1", "сосновское", "Урочище Светлое", "12", "3", "2.5", "выборочная", "спелых", "", "С", "м3", "10.125"},
         { "2",
           "Нет такого",
           "-",
           "-",
           "",
           "два",
           "",
           "",
           "Мягколиственное",
           "С",
           "",
           "7" }},
        4));
    const QString path = "/forestDeclaration/harvestingWood";
    ASSERT_EQ(table(path).rowCount(), 2);
    EXPECT_EQ(table(path).text(0, 0), "1");
    EXPECT_EQ(table(path).text(1, 0), "2");
    EXPECT_EQ(cell(path, 0, "location/subforestry"), "G_U9901=Сосновское");
    EXPECT_EQ(cell(path, 0, "location/tract"), "G_99101=Урочище Светлое");
    EXPECT_EQ(cell(path, 0, "area"), "2.5");
    EXPECT_EQ(cell(path, 0, "formCutting"), "Выборочная рубка");
    EXPECT_EQ(cell(path, 0, "typeCutting"), "1=Рубка спелых и перестойных лесных насаждений");
    EXPECT_EQ(cell(path, 0, "farm"), "Хвойное");         // no farm in the sheet: the species' group
    EXPECT_EQ(cell(path, 1, "farm"), "Мягколиственное"); // the sheet's farm stays
    EXPECT_EQ(cell(path, 0, "volume"), "10.12");         // half to even
    EXPECT_EQ(cell(path, 1, "location/quarter"), "");
    EXPECT_TRUE(table(path).cell(1, table(path).columnIndex(path + "/row/area")).isNull());
    EXPECT_THAT(
        session->errors().join('\n').toStdString(),
        ::testing::AllOf(
            ::testing::HasSubstr("Приложение 1 Объем. Строка 5 колонка 6 нечисловое значение (два)"),
            ::testing::HasSubstr("Строка 5 колонка 2: значения (Нет такого) нет в справочнике \"subforestry\"")));
}

TEST_F(WorkbookImport, BlankRowsAndAFarCellGiveTheRecordsOfTheDataAndAreCounted) {
    open("ForestDeclaration");
    xlsx::Workbook book =
        bookOf("Приложение 1 Объем",
               {{"1", "", "", "12", "", "2.5"},
                {},
                {},
                {"2", "", "", "13", "", "-5"},
                {"3", "", "", "14", "", "1E308"},
                {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "только здесь"}},
               4);
    book.sheet(1).setValue(1'048'576, 1, QString("4"));
    import(book);
    const QString path = "/forestDeclaration/harvestingWood";
    ASSERT_EQ(table(path).rowCount(), 4);
    EXPECT_EQ(cell(path, 1, "location/quarter"), "13");
    EXPECT_EQ(table(path).text(3, 0), "4") << "numbered without the gaps";
    EXPECT_EQ(cell(path, 0, "area"), "2.5");
    EXPECT_EQ(cell(path, 1, "area"), "") << "an area cannot be negative";
    EXPECT_EQ(cell(path, 2, "area"), "");
    // Rows 5, 6, 9 (a value only in a column that is not read) and 10 to 1 048 575.
    EXPECT_TRUE(ui.said("Лист \"Приложение 1 Объем\": пропущено пустых строк между строками с данными: 1048569."));
    EXPECT_THAT(session->errors().join('\n').toStdString(),
                ::testing::AllOf(::testing::HasSubstr("Строка 7 колонка 6 невозможное значение (-5)"),
                                 ::testing::HasSubstr("Строка 8 колонка 6 невозможное значение (1E308)")));
}

TEST_F(WorkbookImport, ARefusedSheetLeavesTheTableAndTellsWhy) {
    open("ForestDeclaration");
    const QString path = "/forestDeclaration/harvestingWood";
    import(bookOf("Приложение 1 Объем", {{"1"}, {"2"}, { "3" }}, 4));
    ASSERT_EQ(table(path).rowCount(), 3);

    xlsx::Workbook foreign = bookOf("Приложение 1 Объем", {{"9"}}, 4);
    foreign.sheet(1).setValue(2, 1, QString("Не та колонка"));
    import(foreign);
    EXPECT_EQ(table(path).rowCount(), 3);
    EXPECT_TRUE(ui.said("Отличаются колонки"));

    xlsx::Workbook unknown = bookOf("объем использования", {{"1"}}, 4); // a Cyrillic name in another case
    import(unknown);
    EXPECT_TRUE(ui.said("Не обрабатывается лист (объем использования)."));
}

TEST_F(WorkbookImport, ObjectsRepeatTheirMergedBlockAndTakeTheDefaults) {
    open("ForestDeclaration");
    xlsx::Workbook book =
        bookOf("Создание объектов",
               {{"Линия\nэлектропередачи", "7", "Строительство", "", "Боровское", "", "1", "2", "0.5"},
                {"", "", "", "", "Боровское", "", "1", "3", "0.25"},
                {"", "", "", "", "Боровское", "", "1", "4", "0.25", "", "", "", "", "", "1.005"}},
               4);
    for (int column = 1; column <= 3; ++column)
        book.sheet(1).merge({4, column, 6, column});
    import(book);
    const QString path = "/forestDeclaration/otherUsageObjects";
    ASSERT_EQ(table(path).rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(cell(path, row, "object"), "Линия электропередачи");
        EXPECT_EQ(cell(path, row, "measure"), "100=Строительство объекта");
        EXPECT_EQ(cell(path, row, "cutting/formCutting"), "Сплошная рубка");
        EXPECT_THAT(cell(path, row, "cutting/typeCutting").toStdString(), ::testing::StartsWith("7=Рубка"));
    }
    EXPECT_EQ(cell(path, 2, "location/subforestry"), "G_U9902=Боровское");
    EXPECT_EQ(cell(path, 2, "cutting/volume"), "1");
}

TEST_F(WorkbookImport, TheForestryOfTheDeclarationIsKeptWhenTheSheetNamesNoneItKnows) {
    open("ForestDeclaration");
    TComplexControl& forestry = *document->ControlByXSDPath("/forestDeclaration/header/forestry");
    import(bookOf("Объем использования", {{ "Северное", "Сосновское" }}, 4));
    EXPECT_EQ(forestry.text(), "G_99001=Северное");
    import(bookOf("Объем использования", {{ "Неизвестное", "Сосновское" }}, 4));
    EXPECT_EQ(forestry.text(), "G_99001=Северное");
    EXPECT_THAT(session->errors().join('\n').toStdString(), ::testing::HasSubstr("(Неизвестное)"));
    EXPECT_EQ(cell("/forestDeclaration/otherUsageTypes", 0, "location/subforestry"), "G_U9901=Сосновское");
}

TEST_F(WorkbookImport, UsageReportSectionsStopAtTheFirstEmptyNumber) {
    open("ForestUsageReport");
    import(bookOf(
        "Раздел 1",
        {{"1", "Сосновское", "", "1", "2", "Л1", "3", "1.5", "Хвойное", "сплошная", "спелых", "", "Деловая", "", "12"},
         {"2", "", "", "", "", "", "", "", "", "Сплошная рубка"},
         {},
         { "4",
           "below the gap" }},
        5));
    const QString path = "/forestUsageReport/woodHarvesting";
    ASSERT_EQ(table(path).rowCount(), 2);
    EXPECT_EQ(cell(path, 0, "formCutting"), "Сплошная рубка");
    EXPECT_EQ(cell(path, 1, "formCutting"), "Сплошная рубка");
    EXPECT_EQ(cell(path, 0, "typeCutting"), "1=Рубка спелых и перестойных лесных насаждений");
    EXPECT_EQ(cell(path, 0, "location/cuttingArea"), "Л1");
    EXPECT_EQ(cell(path, 0, "value"), "12");
}

TEST_F(WorkbookImport, UsageReportMeasuresReadEveryPlaceColumnOfTheirSheet) {
    open("ForestUsageReport");
    import(bookOf("Раздел 3", {{ "1", "Склад", "", "Сосновское", "", "12", "5", "Л2", "0.05", "Хвойное" }}, 5));
    const QString path = "/forestUsageReport/measure";
    ASSERT_EQ(table(path).rowCount(), 1);
    const std::pair<const char*, const char*> cells[] = {
        {"location/quarter", "12"}, {"location/taxationUnit", "5"}, {"location/cuttingArea", "Л2"}, {"area", "0.05"},
        {"farm", "Хвойное"},
    };
    for (const auto& [column, text] : cells)
        EXPECT_EQ(cell(path, 0, column), text) << column;
}

TEST_F(WorkbookImport, MeasuresOfARateReportFindTheirLineByCodeAndUnit) {
    open("ForestFireSecurity");
    import(bookOf("Мероприятия",
                  {{"1", "", "12", "", "Сосновское", "", "5", "2", "км", "3.5"},
                   {"2", "", "20", "", "", "", "", "", "", "1"},
                   {"3", "", "999", "", "", "", "", "", "", "x"},
                   {"4", "", ""},
                   { "5",
                     "",
                     "12" }},
                  4));
    const QString path = "/forestFireSecurity/fireSecurity";
    ASSERT_EQ(table(path).rowCount(), 3); // the empty code of row 7 ends the sheet
    EXPECT_EQ(cell(path, 0, "codeLine"), "012");
    EXPECT_THAT(cell(path, 0, "reportRate").toStdString(), ::testing::StartsWith("103=Эксплуатация лесных дорог"));
    EXPECT_EQ(cell(path, 0, "unitType"), "008=Километр"); // the rate's unit, not the sheet's text
    EXPECT_EQ(cell(path, 0, "location/subforestry"), "G_U9901=Сосновское");
    EXPECT_EQ(cell(path, 0, "value"), "3.5");
    EXPECT_EQ(cell(path, 1, "unitType"), "796=Штука");
    EXPECT_EQ(cell(path, 2, "reportRate"), "");
    EXPECT_THAT(session->errors().join('\n').toStdString(),
                ::testing::HasSubstr("Мероприятия. Строка 6 колонка 10 нечисловое значение (x)"));

    open("ForestDeclaration"); // no report: nothing is read, nothing is said
    import(bookOf("Мероприятия", {{ "1", "", "12" }}, 4));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(WorkbookImport, TaxationUnitsOfAProjectFillTheirColumnsByPosition) {
    // The project's table of all taxation units, as the distribution reads it: by position.
    QString columns;
    for (int column = 0; column <= 28; ++column)
        columns +=
            QString(
                R"(<Column Caption="%1" ControlType="ctTextEdit" XPath="/forestDevelopmentProject/allTaxationUnits/row/c%1"/>)")
                .arg(column);
    const QString xml = R"(<Package Caption="Проект" PrintHeader="Проект"
        PrimaryXSDFile="xsd/forestDevelopmentProject/4.5/forestDevelopmentProject.xsd"><Designer><Interface>
        <Item Caption="Выделы"><Item Caption="Все"><Item Caption="Все выдела" ControlType="ctGrid"
        XPath="/forestDevelopmentProject/allTaxationUnits">)" +
                        columns + "</Item></Item></Item></Interface></Designer></Package>";
    const DocumentKind kind = DocumentKinds::shipped().bySchema("ForestDevelopmentProject.xml").value();
    document = makeDocument(TStorage::fromText(xml, kind.file), EditorSettings(), ui);
    session = std::make_unique<ImportSession>(document->description());

    QStringList first, second;
    for (int column = 0; column < 25; ++column)
        first << QString(), second << QString();
    first[0] = "1", first[1] = "12", first[3] = "С", first[4] = "10С", first[5] = "Защитные леса";
    first[6] = "Нет такой", first[9] = "3.5", first[10] = "0", first[15] = "1";
    first[17] = "Сосновское участковое лесничество, урочище Дача Боровая";
    second[0] = "2", second[5] = "Эксплуатационные леса", second[10] = "150",
    second[17] = "УЧАСТКОВОЕ ЛЕСНИЧЕСТВО Боровское";
    import(bookOf("Характеристики выделов", {first, second, {}, { "4" }}, 3));

    const Table& units = table("/forestDevelopmentProject/allTaxationUnits");
    ASSERT_EQ(units.rowCount(), 2);
    namespace u = unitColumns;
    EXPECT_EQ(units.text(0, u::landKind), "нелесной"); // a stock of 0
    EXPECT_EQ(units.text(0, u::volume), "0");
    EXPECT_EQ(units.text(1, u::landKind), "лесной");
    EXPECT_EQ(units.text(0, u::species), "100100=СОСНА");
    EXPECT_EQ(units.text(0, u::speciesGroup), "Хвойное");
    EXPECT_EQ(units.text(0, u::subforestry), "G_U9901=Сосновское");
    EXPECT_EQ(units.text(0, u::tract), "G_99103=Дача Боровая");
    EXPECT_EQ(units.text(1, u::subforestry), "G_U9902=Боровское");
    EXPECT_TRUE(units.cell(1, u::tract).isNull());
    EXPECT_EQ(units.text(0, u::area), "3.5");
    EXPECT_EQ(units.text(1, u::protectionCategory), ""); // not a protective forest
    EXPECT_THAT(session->errors().join('\n').toStdString(), ::testing::HasSubstr("(Нет такой)"));
}

TEST(ImportBook, IsToldByItsContent) {
    TempFolder folder;
    xlsx::Workbook book = bookOf("Раздел 2", {{"1", "x"}}, 4);
    book.save(folder.path("book.ods")); // an XLSX book, whatever its name says
    EXPECT_EQ(openImportBook(folder.path("book.ods")).sheet(1).text(4, 2), "x");

    const QString docx = folder.write("letter.xlsx", readFile(sourcePath("data/forest/templates/LDLoader.txt")));
    EXPECT_THAT([&] { openImportBook(docx); },
                ThrowsMessage<EgxCommonException>(::testing::HasSubstr("не является книгой")));
    const QString truncated = folder.write("cut.xlsx", readFile(folder.path("book.ods")).left(300));
    EXPECT_THROW(openImportBook(truncated), EgxCommonException);
}

TEST(ImportBook, OpenDocumentAndOldExcelBooksGiveTheSameCells) {
    if (office::findOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    TempFolder folder;
    xlsx::Workbook book = bookOf("Раздел 2", {{"1", "Заготовка", "12.5"}, {"2", "", "3"}}, 4);
    book.sheet(1).setFormula(6, 3, "C4+C5");
    book.save(folder.path("book.xlsx"));
    const xlsx::Workbook direct = openImportBook(folder.path("book.xlsx"));
    for (const char* format : {"ods", "fods", "xls"}) {
        const QString converted =
            office::convertWorkbook(folder.path("book.xlsx"), format, folder.path(format)).value(0);
        ASSERT_FALSE(converted.isEmpty()) << format;
        const xlsx::Workbook again = openImportBook(converted);
        for (int row = 1; row <= 6; ++row)
            for (int column = 1; column <= 11; ++column)
                EXPECT_EQ(again.sheet(1).text(row, column), direct.sheet(1).text(row, column))
                    << format << " " << row << ":" << column;
    }
}

TEST(ImportBook, APasswordProtectedBookIsRefusedWithItsName) {
    if (office::findOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const PrivateHome home;
    TempFolder folder;
    bookOf("Раздел 2", {{"1", "Заготовка", "12.5"}}, 4).save(folder.path("book.xlsx"));
    const QString profile = folder.path("profile");
    for (const char* name : {"С паролем.xlsx", "С паролем.xls", "С паролем.ods"}) {
        const QString locked = storedByOffice(folder.path("book.xlsx"), folder.path(name), profile, "secret");
        if (!locked.endsWith(".ods")) { // an encrypted Excel book is a compound file, not a zip
            ASSERT_TRUE(readFile(locked).startsWith("\xD0\xCF\x11\xE0")) << name;
        }
        EXPECT_THAT([&] { openImportBook(locked); },
                    ThrowsMessage<EgxCommonException>(::testing::AllOf(::testing::HasSubstr("защищена паролем"),
                                                                       ::testing::HasSubstr(name),
                                                                       ::testing::Not(::testing::HasSubstr("Error")))));
    }
    // Stored the same way without a password, either book reads.
    for (const char* name : {"Открытая.xlsx", "Открытая.xls", "Открытая.ods"})
        EXPECT_EQ(
            openImportBook(storedByOffice(folder.path("book.xlsx"), folder.path(name), profile)).sheet(1).text(4, 2),
            "Заготовка")
            << name;
}

} // namespace
