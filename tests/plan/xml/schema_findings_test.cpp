// What the schema holds against a document is told on the form's field that holds the element, in the user's words.

#include "framework/core/dates.h"
#include "plan/document/check/schema_rules.h"
#include "plan/xml/export.h"
#include "plan/xml/validation/export_check.h"
#include "plan/xml/validation/xsd_validator.h"
#include "tests/plan/xml/written.h"
#include "tests/support/example.h"

namespace kivo::test {
namespace {

QStringList told(const Document& document, const std::vector<SchemaFinding>& found) {
    QStringList lines;
    for (const CheckFinding& finding : schemaFindingsByCaption(document, found))
        lines << finding.where() + ": " + finding.text;
    return lines;
}

TEST(SchemaFindings, NameTheFieldByItsCaptionsAndWhatIsWrongInWords) {
    Example example("MPFormParcels_v08");
    const QString works = "/MP/GeneralCadastralWorks";
    const struct {
        SchemaFinding finding;
        QString expected;
    } cases[] = {
        {{7, works + "/Contractor/SNILS", "",
          "Element 'SNILS': [facet 'pattern'] The value '12' is not accepted by "
          "the pattern '\\d{11}'."},
         "Общие сведения → Кадастровый инженер: Строка 1 колонка СНИЛС (11 цифр): Значение «12» не подходит. Нужны "
         "только "
         "цифры, и их должно быть 11."},
        {{3, works, "DateCadastral",
          "Element 'GeneralCadastralWorks', attribute 'DateCadastral': 'x' is not a valid "
          "value of the atomic type 'xs:date'."},
         "Общие сведения → Дата завершения работ: Значение «x» не подходит: нужна дата."},
        {{9, works + "/Clients", "",
          "Element '{urn://x}Clients': Missing child element(s). Expected is ( {urn://x}Client )."},
         "Общие сведения → Заказчики: Не заполнен обязательный элемент."},
        {{9, works + "/Reason", "", "Element 'Reason': This element is not expected. Expected is ( Contractor )."},
         "Общие сведения → Кадастровый инженер: Не заполнен обязательный элемент."},
        // The survey's area is filed below an element of its own name, with its unit beside it.
        {{11, "/MP/Survey/TochnAreaParcels/TochnAreaParcel/Area/Area", "",
          "Element 'Area': '12.4' is not a valid value of the atomic type 'p20'."},
         "Измерения и расчёты → Участки: Строка 1 колонка Площадь, кв. м: Значение «12.4» не подходит: такое значение "
         "здесь недопустимо."},
    };
    for (const auto& [finding, expected] : cases)
        EXPECT_EQ(told(example.document(), {finding}), QStringList{expected});

    // And so the export tells it: no path, no element's name.
    example.document().setCell(works + "/Contractor/SNILS", 0, Cell("12"));
    const ExportResult result = exportDocument(example.document(), {}, example.ui);
    EXPECT_THAT(result.errors.join('\n'),
                HasText("Кадастровый инженер: Строка 1 колонка СНИЛС (11 цифр): Значение «12»"));
    EXPECT_THAT(result.errors.join(QChar(10)), testing::Not(HasText("/MP/")));
}

TEST(SchemaFindings, TheCheckForTheExportListsWhatTheSchemaRefusesAllAtOnce) {
    Example example("ForestDeclaration");
    Document& document = example.document();
    EXPECT_EQ(CheckForExport(document, example.ui).lines().join('\n'), "");
    document.ControlByXSDPath("/forestDeclaration/header/signerData")->table()->setRowCount(0);
    document.ControlByXSDPath("/forestDeclaration/header/usageTypes")->table()->setRowCount(0);
    const QString said = CheckForExport(document, example.ui).lines().join('\n');
    EXPECT_THAT(said, HasText("Подписант документа: "));
    EXPECT_THAT(said, HasText("Виды использования лесов: "));
}

// A value that its writer cannot write is a finding of the check, on its field; the export names the field too.
TEST(SchemaFindings, AValueThatCannotBeWrittenIsNamedByTheCheck) {
    Example example("MapPlanTerritory");
    Document& document = example.document();
    ASSERT_EQ(CheckForExport(document, example.ui).lines().join('\n'), "");
    // The parcel's area is typed, and so is what the registry holds; their difference is taken on the digits, and
    // this area has too many of them for it.
    Table& area = *document.ControlByXSDPath("/MapPlanTerritory/SpecifyParcel/ExistParcel/Area")->table();
    area.setCell(0, 0, Cell(QString("93").repeated(20) + ".5"));
    const CheckReport report = CheckForExport(document, example.ui);
    EXPECT_EQ(std::ranges::count_if(report.findings,
                                    [](const CheckFinding& finding) {
                                        return finding.control &&
                                               finding.control->Caption == "Площадь по сведениям ЕГРН, кв. м" &&
                                               finding.text.contains("слишком велико");
                                    }),
              1)
        << report.lines().join('\n').toStdString();
    EXPECT_THAT(exportDocument(document, {}, example.ui).errors.join('\n'), HasText("Площадь по сведениям ЕГРН"));

    // A registered area of twenty-one digits is filed as typed, and the schema judges it.
    area.setCell(0, 0, Cell("1510"));
    document.ControlByXSDPath("/MapPlanTerritory/SpecifyParcel/ExistParcel/AreaInGKN")
        ->setText("777777777777777777777");
    const QString said = CheckForExport(document, example.ui).lines().join('\n');
    EXPECT_THAT(said, HasText("Площадь по сведениям ЕГРН"));
}

// A wrong value in a table is named though the form's own check found something else in the same table.
TEST(SchemaFindings, EveryCellThatTheSchemaRefusesIsNamed) {
    Example example("ForestDeclaration");
    Document& document = example.document();
    Table& table = *document.ControlByXSDPath("/forestDeclaration/harvestingWood")->table();
    const int farm = table.columnIndex("/forestDeclaration/harvestingWood/row/farm");
    const int area = table.columnIndex("/forestDeclaration/harvestingWood/row/area");
    ASSERT_GE(std::min(farm, area), 0);
    table.setCell(0, farm, Cell("ХвойноеZ"));
    table.setCell(0, area, Cell(""));
    const QString said = CheckForExport(document, example.ui).lines().join('\n');
    EXPECT_THAT(said, HasText("«ХвойноеZ»"));
    EXPECT_THAT(said, HasText("Строка 1 колонка Площадь, га"));
    // The unit of the second row is the writer's, and not asked.
    EXPECT_THAT(said, testing::Not(HasText("Единица измерения")));
}

} // namespace
} // namespace kivo::test

namespace kivo::test {
namespace {

TEST(SchemaFindings, AnEmptyPickIsLeftOutOfTheFile) {
    Example example("ForestDeclaration");
    example.document().ControlByXSDPath("/forestDeclaration/header/forestry")->setText({});
    const ExportResult result = exportDocument(example.document(), {}, example.ui);
    ASSERT_FALSE(result.document.isEmpty()) << result.errors.join('\n').toStdString();
    EXPECT_THAT(QString::fromUtf8(readFile(result.document)), testing::Not(HasText(R"(id="")")));
    // The rows' places need it, and so the check asks for it.
    EXPECT_THAT(CheckForExport(example.document(), example.ui).lines().join('\n'),
                HasText("Общие сведения → Лесничество: Не заполнен обязательный элемент."));
}

} // namespace
} // namespace kivo::test

namespace kivo::test {
namespace {

/// The check judges the form by the schema that the export writes and validates by: "Test.xsd" asks for the code,
/// "Chosen.xsd" lets it be left out.
TEST(SchemaFindings, TheCheckGoesByTheSchemaThatTheExportValidatesBy) {
    const struct {
        QString items;
        bool chosen;
    } cases[] = {
        {"<Item Case='#CurDate' Value='" + DateToStr(QDate::currentDate()) + "' File='Chosen.xsd'/>", true},
        {"<Item Case='/R/@Kind' Value='1' File='Chosen.xsd'/>", true},
        {"<Item Value='' File='Chosen.xsd'/><Item Case='/R/@Code' File='Chosen.xsd'/>", false}, // no case, no value
        {"<Item Case='/R/@Kind' Value='2' File='Chosen.xsd'/>", false},
        {"", false},
    };
    for (const auto& [items, chosen] : cases) {
        SCOPED_TRACE(items.toStdString());
        TestDocument form{TestDocument::Later()};
        for (const auto& [file, use] : {std::pair{"Test.xsd", "required"}, std::pair{"Chosen.xsd", "optional"}})
            form.schemaFile(file, Format("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='R'>"
                                         "<xs:complexType><xs:attribute name='Code' use='%s'/>"
                                         "<xs:attribute name='Kind'/></xs:complexType></xs:element></xs:schema>",
                                         use)
                                      .toUtf8());
        const QString controls = workPath + field("ctTextEdit", "/R/@Code") + field("ctTextEdit", "/R/@Kind");
        form.build(TestDocument::package("<Item Caption='Страница'>" + section(controls) + "</Item>",
                                         "<XMLDocument PrimaryXSDNodeName='/R' MainFilePrefix='R_'>"
                                         "<SkipItem Source='/R/@Code'/><SkipItem Source='/R/@Kind'/></XMLDocument>"
                                         "<PrimaryXSDFiles>" +
                                             items + "</PrimaryXSDFiles>"));
        const TempFolder work;
        form->setWorkFolder(work.path());
        form->setValue("/R/@Kind", "1");
        const SchemaScope scope(*form, {}, {"/r", "/r/@kind"});
        EXPECT_EQ(SchemaRequires(form["/R/@Code"]), !chosen);
        EXPECT_EQ(exportDocument(*form, {}, form.ui).schemaFindings > 0, !chosen);
    }
}

} // namespace
} // namespace kivo::test
