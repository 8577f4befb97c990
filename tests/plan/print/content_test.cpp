#include "plan/print/content/work_path_files.h"
#include "tests/plan/print/print_fixture.h"

using namespace kivo;
using namespace kivo::test;

namespace {

QString columnsAt(const QString& path, const QStringList& steps) {
    QString xml;
    for (const QString& step : steps)
        xml += Format("<Column XPath='%s/%s'/>", path, step);
    return xml;
}

QString control(const QString& type, const QString& path, const QString& content = {}) {
    return Format("<Item Caption='Поле' ControlType='%s' XPath='%s'>%s</Item>", type, path, content);
}

QString grid(const QString& path, const QStringList& steps) {
    return control("ctGrid", path, columnsAt(path, steps));
}

/// What one bookmark with these attributes prints.
QString printedValue(const QString& controls, const QString& attributes,
                     const std::function<void(PrintedForm&)>& fill) {
    PrintedForm form(controls, definition(Format("<Bookmark MarkName='М' %s/>", attributes), {}));
    fill(form);
    form.layout.appendParagraph().addBookmark("М");
    return Trim(form.print().text());
}

} // namespace

TEST(PartyTexts, NameTheClientAndContractorOfAMapPlan) {
    const QString client = "/MapPlan/Title/Clients/Client";
    const QString contractor = "/MapPlan/Title/Contractor";
    const QString warrant = "OrganisationContractor/Agent/AttorneyDocument/";
    const QString controls =
        grid(client, {"Person/FamilyName", "Person/FirstName", "Organization/Name", "Governance/Name",
                      "Governance/Agent/FamilyName", "Governance/Agent/FirstName", "Governance/Agent/Patronymic",
                      "Governance/Agent/Appointment", "Governance/Agent/AttorneyDocument/Date"}) +
        grid(contractor, {"PersonContractor/FamilyName", "OrganisationContractor/Agent/FamilyName",
                          warrant + "CodeDocument", warrant + "Number", warrant + "IssueOrgan"});
    const std::pair<const char*, const char*> cases[] = {
        {"#MapPlanClientP", "Орлов Пётр"},
        {"#MapPlanClientJ", "ООО Луг"},
        {"#MapPlanDirector", "Зуева Анна Ильинична глава   05.03.2021"},
        {"#MapPlanPred", "Зуева А И"},
        {"#MapPlanFIOIP", "Котов"},
        {"#MapPlanAgent", "Белов Доверенность 7 выдан нотариусом"},
    };
    for (const auto& [source, expected] : cases) {
        const auto fill = [&](PrintedForm& form) {
            form.setRows(client,
                         {{"Орлов", "Пётр", "ООО Луг", "Управа", "Зуева", "Анна", "Ильинична", "глава", "2021-03-05"}});
            form.setRows(contractor, {{"Котов", "Белов", "558=Доверенность", "7", "нотариусом"}});
        };
        EXPECT_EQ(printedValue(controls, Format("Source='%s'", source), fill), expected);
    }
}

TEST(PartyTexts, NameTheClientAndObjectOfAnInspectionAct) {
    const QString client = "/InspectionAct/Client";
    const QString type = "/InspectionAct/Object/ObjectType";
    const struct {
        QStringList steps;
        Row row;
        const char* expected;
    } kinds[] = {
        {{"Person/FamilyName", "Person/SNILS"}, {"Орлов", "12345678901"}, "Орлов СНИЛС 123-456-789 01"},
        {{"Organization/Name"}, {" ООО Луг"}, "ООО Луг"},
        {{"ForeignOrganization/Name", "ForeignOrganization/Country"}, {"Wiese", "Австрия"}, "Wiese, Австрия"},
        {{"Governance/Name"}, {"Управа"}, "Управа"},
    };
    QString choices;
    for (const auto& kind : kinds)
        choices += Format("<Choice Caption='%s'>%s</Choice>", kind.steps[0], columnsAt(client + "/Client", kind.steps));
    for (int index = 0; index < int(std::size(kinds)); ++index) {
        const auto fill = [&](PrintedForm& form) {
            form[client].setItemIndex(index);
            form.setRows(client, {kinds[index].row});
        };
        EXPECT_EQ(printedValue(control("ctChoice", client, choices), "StyleSource='actClient'", fill),
                  kinds[index].expected);
    }
    EXPECT_EQ(printedValue(control("ctKlass", type), "StyleSource='actObjectType'",
                           [&](PrintedForm& form) { form[type].setText("002001004000=Сооружение"); }),
              "сооружения");
}

TEST(BookmarkGroups, ShowEitherTheDataOrTheRowWithoutIt) {
    for (const bool ticked : {true, false}) {
        PrintedForm form(
            "</Item><Item Caption='Необязательный' SectionPrompt='true'>" + control("ctTextEdit", "/v"),
            definition("<Group MarkName='Г' Source='/v'><Bookmark MarkName='М' Source='/v'/></Group>", {}));
        form->setValue("/v", "значение");
        form->GroupByIndex(form["/v"].GroupNumber)->setChecked(ticked);
        appendTable(form.layout, "@Г|нет данных/имя|@М/ещё|");
        EXPECT_EQ(tableText(form.print().table(1)), ticked ? "имя|значение/ещё|" : "|нет данных");
    }
}

TEST(AgreementAct, JoinsItsHeadingWithTheFirstTwoColumnsAsOne) {
    PrintedForm form({}, definition({}, {}, "<Procedures><Procedure Style='stAktSogl'/></Procedures>"));
    appendTable(form.layout, "Акт");
    appendTable(form.layout, "1-2|лишнее|/||50:1");
    const docx::Document printed = form.print();
    ASSERT_EQ(printed.tables().size(), 1u);
    EXPECT_EQ(tableText(printed.table(1)), "Акт/1-2|-/-|50:1");
}

TEST(QftTable, LandThatIsNoForestIsLocatedByItsNumber) {
    PrintedForm form(
        grid("/t", {"a", "noForest", "cadastralNumber"}),
        definition({}, "<Table Style='QFTTable' Source='/t' Bookmark='Т' CheckLoc='2' Sum='7' Footer='Всего#'>" +
                           columns({"#ПорядковыйНомер", "/t/a", "", "", "", "/t/a", "/t/a"}) + "</Table>"));
    form.setRows("/t", {{"3", false, "50:1"}, {"4", true, " 50:2"}, {"5", true, ""}});
    appendTable(form.layout, "@Т||||||");
    EXPECT_THAT(tableText(form.print().table(1)), HasText("1|3||||3|3/2|50:2|4/3|5||||5|5/Всего||||||12"));
}

TEST(CellMacros, ListOtherSectionsAndDescribeParts) {
    const QString controls = grid("/t", {"kind", "value"}) + grid("/old", {"type", "number"}) +
                             grid("/realty", {"number", "others", "name", "flats"});
    const std::pair<const char*, const char*> cases[] = {
        {"#РанееПрисвоенныеНомера XSDPath='/old'", "Условный 7\rИнвентарный 8"},
        {"#ТаблицаСписком XSDPath='/old' ColSource='1'", "7,8"},
        {"#ТаблицаСпискомВся XSDPath='/old'", "02=Условный,7,01=Инвентарный,8"},
        {"#ТаблицаОКС XSDPath='/realty'", "Многоквартирный дом КН 50:1 жилой\rКН 50:2"},
        {"#ПлощадьЧастиСооружения XSDPath='/t/kind'", "12.5"},
        {"#ХарактеристикаЧастиСооружения XSDPath='/t/kind'", "Площадь: 12.5"},
        {"#ФормулаПогрешности", "Mt=0.1"},
    };
    for (const auto& [macro, expected] : cases) {
        PrintedForm form(controls, definition({}, "<Table Style='VirtualGridTable' Source='NoGrid' TableSource='/t' "
                                                  "Combine='false' Bookmark='Т'>" +
                                                      columns({macro}) + "</Table>"));
        form->settings.fPogrVal = "Mt=0.1 ";
        form.setRows("/t", {{"05=Площадь", "12.5"}});
        form.setRows("/old", {{"02=Условный", "7"}, {"01=Инвентарный", "8"}});
        form.setRows("/realty", {{"50:1", "", "жилой", true}, {"50:2"}});
        appendTable(form.layout, "@Т");
        EXPECT_EQ(tableText(form.print().table(1)), expected) << macro;
    }
}

TEST(HandOffFiles, DescribeAServitudeInEachOfItsForms) {
    const QString root = "/DovoToGKN/";
    QString controls = grid(root + "GraphicData", {"name", "file", "colour"}) + grid(root + "Users", {"a", "b", "c"});
    const std::pair<const char*, const char*> values[] = {{"Title/ShortName", "Проезд"},
                                                          {"Title/Appointment", "50:12:0100304:ЗУ1"},
                                                          {"Appendix/Tolerance", "0.1"},
                                                          {"Appendix/Geopoint_opred", "1=Геодезический метод"}};
    for (const auto& [step, value] : values)
        controls += control("ctTextEdit", root + step);
    const struct {
        const char* name;
        const char* points;
        const char* legend;
    } forms[] = {
        {"СхемаСервитута", "1|н1|1.00|2.00|", "Проезд"},
        {"СхемаСервитутаПред", "1|н1|1.00|2.00|", ":0100304:ЗУ1 - обозначения образуемых земельных участков"},
        {"СхемаСервитутаТрактон2020", "2|1|А||н1|1.00|2.00|0.1|Геодезический|1|Б||н2|3.00|4.00|0.1|Геодезический|",
         "Проезд"},
    };
    for (const auto& each : forms) {
        PrintedForm form(controls, {});
        for (const auto& [step, value] : values)
            form->setValue(root + step, value);
        form.setRows(root + "GraphicData", {{"Дорога", "", 0x0A141E}, {"Река"}});
        form.setRows(root + "Users", {{"Орлов", "", "аренда"}});
        form.addParcel("А", "н1:1:2");
        form.addParcel("Б", "н2:3:4");
        TObjPrint print(*form, form.ui);
        print.formName = each.name;
        ASSERT_TRUE(WriteWorkPathFiles(print));
        EXPECT_EQ(handOff("ГеоданныеСервитута.ini"), each.points);
        EXPECT_EQ(handOff("ЛегендаСервитута.ini"), Format("3|255|0|0|%s|30|20|10|Дорога|0|0|0|Река|", each.legend));
        EXPECT_EQ(handOff("ПользователиСервитута.ini"), "1|Орлов||аренда|");
        EXPECT_EQ(handOff("ДанныеСервитута.ini").count('|'), 13);
    }
}
