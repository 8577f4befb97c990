#include "plan/document/check/check.h"
#include "plan/document/check/pattern_words.h"
#include "plan/document/forestry/extension.h"
#include "plan/parcels/plan_geometry.h"
#include "tests/support/test.h"
#include "tests/support/test_document.h"

namespace kivo::test {
namespace {

QString grid(const QString& columns, const QString& attributes = {}) {
    return R"(<Item Caption="Таблица" ControlType="ctGrid" XPath="/t" )" + attributes + '>' + columns + "</Item>";
}

QString messages(const TestDocument& doc) {
    QStringList texts;
    for (const CheckFinding& finding : TestControls(*doc).findings)
        texts << finding.text;
    return texts.join('\n');
}

const QByteArray categories = R"(<xs:schema><xs:simpleType><xs:restriction><xs:enumeration value="01">
    <xs:annotation><xs:documentation>Лес</xs:documentation></xs:annotation></xs:enumeration>
    </xs:restriction></xs:simpleType></xs:schema>)";

TEST(Check, TellsAPatternInWords) {
    const struct {
        const char* pattern;
        const char* words;
    } cases[] = {
        {R"(^\d{1,10}(\.\d{1,6})?$)", "Должно быть число не меньше нуля, до 10 цифр в целой части и до 6 после точки."},
        {R"(^-?\d+(\.\d{1,2})?$)", "Должно быть число, до 2 после точки."},
        {R"(^\d+(\.\d+)?$)", "Должно быть число не меньше нуля."},
        {R"(^\d+(\.\d)?$)", "Должно быть число не меньше нуля, одна цифра после точки."},
        {R"(^\d+$)", "Должно быть целое число не меньше нуля."},
        {R"(^\d{1,40}$)", "Нужны только цифры, от 1 до 40."},
        {R"((?i)\.(pdf|xml|zip)$)", "Нужен файл .pdf, .xml или .zip."},
        {R"((?i)\.pdf$)", "Нужен файл .pdf."},
        {R"(^\d{2}:\d{2}:\d{6,7}:\d+$)", "Должен быть кадастровый номер вида 69:40:0100001:15."},
        {R"(^\d{2}-\d{2}-\d+$)", "Текст не соответствует формату поля."},
    };
    for (const auto& [pattern, words] : cases)
        EXPECT_EQ(patternInWords(pattern), words) << pattern;
}

TEST(Check, ACellAndAFieldGetTheSameMessages) {
    const struct {
        QString keywords, value, message;
    } cases[] = {
        {R"(ControlType="ctTextEdit" required="true")", "", "Не заполнен обязательный элемент."},
        {R"(ControlType="ctTextEdit" MinLength="3" Pattern="x")", "", ""},
        {R"(ControlType="ctTextEdit" MinLength="3")", "аб", "Длина строки меньше разрешенной 3 ."},
        {R"(ControlType="ctMemo" MaxLength="2")", "абв", "Длина строки больше разрешенной 2 ."},
        {R"(ControlType="ctTextEdit" Pattern="\d{3}")", "1234", ""},
        {R"(ControlType="ctTextEdit" Pattern="^\d{3}$")", "1234", "Нужны только цифры, и их должно быть 3."},
        {R"(ControlType="ctTextEdit" Pattern="\d*")", "а", "Текст не соответствует формату поля."},
        {R"(ControlType="ctTextEdit" required="true" Pattern="^\d+(\.\d{1,6})?$")", "",
         "Не заполнен обязательный элемент."},
        {R"(ControlType="ctTextEdit" Pattern="a" Pattern2="b")", "b", ""},
        {R"(ControlType="ctTextEdit" Pattern="a" Pattern2="b")", "c", "Текст не соответствует формату поля."},
        {R"(ControlType="ctTextEdit" Pattern="special:noEmpty")", "", "Должен быть не пустой строкой."},
        {R"(ControlType="ctTextEdit" Pattern="special:Unknown")", "а", "Текст не соответствует формату."},
        {R"(ControlType="ctTextEdit" Pattern="special:ZoneAccountNumber")", "50:12", "Текст не соответствует формату."},
        {R"(ControlType="ctTextEdit" Pattern="special:ZoneAccountNumber" MaxLength="5")", "50.12.2.7",
         "Длина строки больше разрешенной 5 ."},
        {R"(ControlType="ctDateEdit" required="true")", "31.02.2024", "Не заполнен обязательный элемент."},
        {R"(ControlType="ctKlass" Source="d.xsd")", "01=Лес", ""},
        {R"(ControlType="ctKlass" Source="d.xsd")", "02=Поле", "Код не найден в классификаторе: 02 ."},
        {R"(ControlType="ctKlass" Source="d.xsd")", "Лес", "Некорректный формат строки: Лес ."},
    };
    for (const auto& [keywords, value, message] : cases) {
        SCOPED_TRACE(keywords + ' ' + value);
        TestDocument doc{TestDocument::Later()};
        doc.schemaFile("d.xsd", categories);
        doc.build(R"(<Item Caption="Поле" XPath="/f" )" + keywords + "/>" +
                  grid(R"(<Column XPath="/t/a"/><Column Caption="Б" XPath="/t/b" )" + keywords + "/>"));
        doc->setValue("/f", value);
        doc->setCell("/t/b", 0, value);
        EXPECT_EQ(TestControls(*doc).passed(), message.isEmpty());
        EXPECT_EQ(doc["/f"].ErrText(), message);
        EXPECT_EQ(doc["/t"].ErrText(), message.isEmpty() ? message : "Строка 1 колонка Б: " + message);
        EXPECT_EQ(doc["/t"].table()->TestError(0, 1), !message.isEmpty());
        EXPECT_FALSE(doc["/t"].table()->TestError(0, 0));
    }
}

TEST(Check, RulesOfAWholeSection) {
    const QString columns = R"(<Column Caption="А" XPath="/t/row/cutting/formCutting" required="true"/>
        <Column XPath="/t/row/cutting/typeCutting"/><Column XPath="/t/row/cutting/farm"/><Column XPath="/t/row/cutting/tree"/>)";
    const struct {
        QString attributes;
        std::vector<Row> rows;
        QString message;
    } cases[] = {
        {R"(required="true")", {}, "Не заполнен обязательный раздел. Должна быть добавлена хотя бы одна запись."},
        {R"(Pattern="special:oneRecord")", {{}, {}}, "Должна быть только одна запись."},
        {R"(Pattern="special:Coordinations")",
         {},
         "В схеме не определен обязательный элемент согласования с организацией."},
        {R"(Pattern="notEmpty:farm")",
         {{"", "", " "}, {"", "", "хв"}},
         "Строка 2 колонка А: Не заполнен обязательный элемент."},
        {R"(Pattern="special:Cutting")",
         {{"а", "б"}},
         "Строка 1 рубка. Заполнены колонки Форма рубки, Вид рубки,. Не заполнены Хозяйство, Порода,. "
         "Должны быть все заполнены или все не заполнены."},
    };
    for (const auto& [attributes, rows, message] : cases) {
        TestDocument doc(grid(columns, attributes));
        doc["/t"].table()->setRows(rows);
        EXPECT_EQ(messages(doc), message);
    }
}

TEST(Check, OneCompleteGroupExcusesTheOthersExceptInForestry) {
    const QString description = grid(R"(<Column Caption="СНИЛС" XPath="/t/a" required="true" CheckGroup="1"/>
        <Column Caption="Паспорт" XPath="/t/b" required="true" CheckGroup="2"/>)") +
                                R"(
        <Item Caption="А" ControlType="ctTextEdit" XPath="/a" required="true" MaxLength="3" CheckGroup="1"/>
        <Item Caption="Б" ControlType="ctTextEdit" XPath="/b" required="true" CheckGroup="2"/>)";
    TestDocument doc(description);
    doc["/t"].table()->setRows({{"1"}, {}});
    EXPECT_EQ(TestControls(*doc).findings.size(), 3u);
    doc->setValue("/b", "есть");
    EXPECT_EQ(messages(doc), "Строка 2 колонка СНИЛС: Не заполнен обязательный элемент.\n"
                             "Строка 2 колонка Паспорт: Не заполнен обязательный элемент.");
    EXPECT_FALSE(doc["/a"].TestError());
    doc->setValue("/a", "слишком длинно"); // it would be filed along with the complete group
    EXPECT_THAT(messages(doc), HasText("Длина строки больше"));

    TestDocument forest(description, "ForestDeclaration/a.xml");
    forest->setCell("/t/a", 0, "1");
    EXPECT_THAT(messages(forest), HasText("Строка 1 колонка Паспорт"));
}

// A forest plot is filed by its cadastral number outside the forest fund and by its forest place inside it: the check
// names the cell whose value the other way of filing loses.
TEST(Check, AForestCellThatItsPlotLosesIsNamed) {
    const QString columns = R"(<Column Caption="№" XPath="/t/row/number"/>
        <Column Caption="Вне фонда" XPath="/t/row/location/noForest" ControlType="ctCheckBox"/>
        <Column Caption="Квартал" XPath="/t/row/location/quarter"/>
        <Column Caption="Номер" XPath="/t/row/location/cadastralNumber"/>)";
    const struct {
        Row row;
        QString message;
    } cases[] = {
        {{"1", false, "12", ""}, ""},
        {{"1", true, "", "50:01:0101010:1"}, ""},
        {{"1", true, "12", "50:01:0101010:1"},
         R"(Таблица "Раздел", строка 1, колонка "Квартал": участок с отметкой «Вне фонда» записывается только )"
         "кадастровым номером, это значение будет потеряно. Снимите отметку или очистите ячейку."},
        {{"1", false, "12", "50:01:0101010:1"},
         R"(Таблица "Раздел", строка 1, колонка "Номер": кадастровый номер записывается только для участка вне )"
         "лесного фонда, без отметки «Вне фонда» он будет потерян. Отметьте «Вне фонда» или очистите ячейку."},
    };
    for (const auto& [row, message] : cases) {
        SCOPED_TRACE(message);
        TestDocument doc(grid(columns), "ForestDeclaration/a.xml");
        doc["/t"].table()->setRows({row});
        EXPECT_EQ(messages(doc), message);
    }
}

// A report files a place's forestry by its subforestry from the document's lists: a subforestry that they lack, as a
// file brings it, leaves the place without a forestry, and the check names it; a declaration's places take the
// header's.
TEST(Check, AReportsSubforestryThatTheListsLackIsNamed) {
    const struct {
        const char* kind;
        const char* table;
        bool named;
    } kinds[] = {{"ForestUsageReport/a.xml", "/forestUsageReport/woodHarvesting", true},
                 {"ForestUsageReport/a.xml", "/forestUsageReport/measure", true},
                 {"ForestReproduction/a.xml", "/forestReproduction/reproduction", true},
                 {"ForestDeclaration/a.xml", "/forestDeclaration/harvestingWood", false}};
    for (const auto& [kind, table, named] : kinds) {
        SCOPED_TRACE(table);
        const QString path = table;
        TestDocument doc(QString(R"(<Item Caption="Таблица" ControlType="ctGrid" XPath="%1">
            <Column Caption="№" XPath="%1/row/number"/>
            <Column Caption="Вне фонда" XPath="%1/row/location/noForest" ControlType="ctCheckBox"/>
            <Column Caption="Участковое лесничество" XPath="%1/row/location/subforestry"/></Item>)")
                             .arg(path),
                         kind);
        forestPart(*doc)->fForestrys = {{"1", "Северное", "11", "Лесное", 0}};
        doc[path].table()->setRows({{"1", false, "11=Лесное"}, {"2", false, "99=Дальнее"}, {"3", false, ""}});
        EXPECT_EQ(messages(doc),
                  named ? QString::fromUtf8(R"(Таблица "Раздел", строка 2, колонка "Участковое лесничество": )"
                                            "участкового лесничества «99=Дальнее» нет в списке лесничеств документа, "
                                            "лесничество места не будет записано. Выберите участковое лесничество "
                                            "из списка.")
                        : QString());
    }
}

TEST(Check, RequiredRulesFollowOtherValuesAndMarkTheChosenAlternative) {
    TestDocument doc(R"(
        <Item Caption="Вид" ControlType="ctComboBox" XPath="/kind"><Item Value="7" Name_="иное"/></Item>
        <Item Caption="По коду" ControlType="ctTextEdit" XPath="/a" required="/kind:7"/>
        <Item Caption="По имени" ControlType="ctTextEdit" XPath="/b" required="/kind:иное"/>
        <Item Caption="Кто" ControlType="ctChoice" XPath="/c" DefaultValue="1">
          <Choice Caption="Лицо"><Column XPath="/c/name" required="true"/></Choice>
          <Choice Caption="Фирма"><Column XPath="/c/foreign" ControlType="ctCheckBox"/>
            <Column Caption="Страна" XPath="/c/country" required="/c/foreign"/></Choice></Item>)");
    EXPECT_EQ(messages(doc), "");
    doc->setValue("/kind", "7");
    doc->setCell("/c/foreign", 0, true);
    EXPECT_EQ(TestControls(*doc).lines(),
              (QStringList{"Страница → По коду: Не заполнен обязательный элемент.",
                           "Страница → По имени: Не заполнен обязательный элемент.",
                           "Страница → Кто: Строка 1 колонка Страна: Не заполнен обязательный элемент."}));
    EXPECT_TRUE(doc["/c"].table(1)->TestError(0, 1));
}

TEST(Check, SkipsUntickedSectionsUnusedPagesAndOtherVersions) {
    TestDocument doc(TestDocument::package(R"(
        <Item Caption="Общие"><Item Caption=".">
          <Item Caption="Разделы" ControlType="ctSelectSection" XPath="/pages"><Section Caption="Части"/></Item>
          <Item Caption="Версия" ControlType="ctComboBox" XPath="/v" OnChange="SetVersion" Default="07">
            <Item Value="7" Name_="07"/><Item Value="9" Name_="09"/></Item></Item>
          <Item Caption="Новое"><Item Caption="Т" ControlType="ctGrid" XPath="/new" Version="08,09" required="true"/></Item>
          <Item Caption="Иное" SectionPrompt="false"><Item Caption="П" ControlType="ctMemo" XPath="/m" required="true"/></Item>
        </Item>
        <Item Caption="Части"><Tested Item1="Части"/>
          <Item Caption="."><Item Caption="Г" ControlType="ctGraphic" GraphicName="G" XPath="/g" required="true"/></Item>
        </Item>)"));
    const auto failures = [&] { return TestControls(*doc).findings.size(); };
    EXPECT_EQ(failures(), 0u);
    EXPECT_FALSE(doc->GroupByCaption("Новое")->visible());
    doc->setValue("/v", "09");
    EXPECT_TRUE(doc->GroupByCaption("Новое")->visible());
    EXPECT_EQ(failures(), 1u);
    doc["/pages"].oss->SetValue(0, true);
    EXPECT_EQ(failures(), 2u);
    doc->settings.checkEmpty = true;
    EXPECT_EQ(failures(), 3u);
}

TEST(Check, EveryRecordIsCheckedAgainstItsOwnValuesAndTheGraphics) {
    TestDocument doc(R"(
        <Item Caption="Графика" ControlType="ctGraphic" GraphicName="NewParcel" XPath="/g"/>
        <Item Caption="Участки" ControlType="ctVirtualGrid" ControlName="Parcels" XPath="/p" required="">
          <RequiredSpatial required="true" Source="/g" ObjectType="Земельный участок" ParentField="/p/id" ChildField="Definition"/>
          <Item Caption="."><Item Caption="Обозначение" ControlType="ctTextEdit" XPath="/p/id"/>
            <Item Caption="Площадь" ControlType="ctTextEdit" XPath="/p/area" required="true"/></Item></Item>)");
    EXPECT_THAT(messages(doc), HasText("хотя бы одна запись"));
    doc.fill(
        R"(<Item XSDPath="/p"><Record><Item XSDPath="/p/id" Text=":ЗУ1"/><Item XSDPath="/p/area" Text="5"/></Record>
        <Record><Item XSDPath="/p/id" Text=":ЗУ2"/></Record></Item>)");
    doc->geometryByName("NewParcel")->parcels.emplace_back().setAttr("Definition", ":ЗУ1");
    doc->setModified(false);

    EXPECT_EQ(TestControls(*doc).lines().join('|'),
              "Страница → Участки, запись 2: Не найдена графика объекта типа «Земельный участок».|"
              "Страница → Площадь, запись 2: Не заполнен обязательный элемент.");
    TVirtualGrid& list = *doc["/p"].ovg;
    EXPECT_TRUE(!list.hasError(0) && list.hasError(1));
    EXPECT_FALSE(doc["/p/area"].TestError());
    list.DrawRecord(1);
    EXPECT_TRUE(doc["/p/area"].TestError());
    EXPECT_FALSE(doc->isModified());

    doc->setValue("/p/id", ":ЗУ1");
    doc->setValue("/p/area", "7");
    EXPECT_EQ(messages(doc), "");
    EXPECT_FALSE(list.hasError(1) || doc["/p/area"].TestError() || doc["/p"].TestError());
}

TEST(Check, NestedTablesAndForestLocations) {
    TestDocument doc{TestDocument::Later(), "ForestDevelopmentProject47.xml"};
    doc.schemaFile("ForestDevelopmentProject/forestry.xml",
                   R"(<l><row subjectId="50" id="F" name="Дмитровское"/></l>)");
    doc.schemaFile("ForestDevelopmentProject/subforestry.xml", R"(<l><row subjectId="77" id="S" forestryId="X"/>
        <row subjectId="50" id="S" forestryId="F" tractCount="2"/></l>)");
    doc.build(
        R"(<Item Caption="Субъект" ControlType="ctKlass" XPath="/forestDevelopmentProject/general/subject"/>)" +
        grid(
            R"(<Column Caption="Место" XPath="/forestDevelopmentProject/row/location" ControlType="ctGrid" required="true">
                <Column XPath="/l/subforestry"/><Column XPath="/l/tract"/>
                <Column Caption="Квартал" XPath="/l/quarter" required="true" Pattern="^\d+$"/></Column>)"));
    doc->setValue("/forestDevelopmentProject/general/subject", "50=Московская");
    LoadForestrys(*doc);
    EXPECT_EQ(ForestryBySubForestryId(*doc, "s").forestryName, "Дмитровское");

    const std::pair<QString, QString> cases[] = {
        {"S=а#У#1;S=а#У#2#;", ""},
        {"без точки с запятой", "Строка 1 колонка Место: В списке должна быть хотя бы одна запись."},
        {"S=а#У#;S=а#У#x;", "Строка 1 колонка Место: строка 1 колонка Квартал: Не заполнен обязательный элемент; "
                            "строка 2 колонка Квартал: Должно быть целое число не меньше нуля."},
        {"S=а#У#1;S=а#У#2;S=а#Ф#3;",
         "Строка 1 колонка Место: Строка 3. Указаны несколько разных участковых лесничеств и "
         "урочищ. Допустимо только одно. Разделите на несколько строк во внешней таблице."},
        {"S=а##1;", "Строка 1 Не заполнено урочище, хотя у этого участкового лесничества они есть."},
        // A record that ends at its tract has one.
        {"S=а#У;", "Строка 1 колонка Место: строка 1 колонка Квартал: Не заполнен обязательный элемент."},
    };
    for (const auto& [cell, message] : cases) {
        doc["/t"].table()->setRows({{cell}});
        EXPECT_EQ(messages(doc), message);
    }
}

TEST(Check, AddressesAndTheForestUsersRepresentativeHaveChecksOfTheirOwn) {
    TestDocument doc(R"(<Item Caption="Адрес" ControlType="ctAddress" XPath="/a" required="true"/>
        <Item Caption="Представитель" ControlType="ctGrid" XPath="/d/partner/signerData"/>)");
    TestControls(*doc);
    EXPECT_THAT(doc["/a"].ErrText(), HasText("Структурированный адрес — "));
    EXPECT_EQ(doc["/d/partner/signerData"].ErrText(),
              "Ошибки в описании представителя лесопользователя\nНе описан представитель лесопользователя.");
}

} // namespace
} // namespace kivo::test
