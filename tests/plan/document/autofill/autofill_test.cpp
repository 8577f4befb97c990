#include "plan/document/autofill/count_words.h"
#include "plan/document/autofill/recalc.h"
#include "plan/document/autofill/work_title.h"
#include "plan/parcels/editing.h"
#include "tests/support/parcels.h"
#include "tests/support/test.h"
#include "tests/support/test_document.h"

namespace kivo::test {
namespace {

constexpr auto pages = R"(<Item Caption="Страница">
  <Item Caption="Анализировать точки Росреестра" SectionPrompt="false">
    <Item Caption="Выписка" ControlType="ctOpenDialog" ControlName="Extract" XPath="/extract"/>
  </Item>
  <Item Caption="Раздел">
    <Item Caption="Графика" ControlType="ctGraphic" GraphicName="NewParcel" XPath="/new"/>
    <Item Caption="Графика" ControlType="ctGraphic" GraphicName="ExistParcel" XPath="/old"/>
    <Item Caption="Вид" ControlType="ctMemo" XPath="/MP/GeneralCadastralWorks/Reason"/>
    <Item Caption="Способ" ControlType="ctTextEdit" XPath="/MP/FormParcels/@Method"/>
    <Item Caption="Метод" ControlType="ctTextEdit" XPath="/method"/>
    <Item Caption="Итог" ControlType="ctTextEdit" XPath="/total"/>
    <Item Caption="Источник" ControlType="ctGrid" XPath="/in"><Column Caption="Имя" XPath="/in/name"/>
      <Column Caption="Площадь" XPath="/in/area"/></Item>
    <Item Caption="Результат" ControlType="ctGrid" XPath="/out"><Column Caption="А" XPath="/out/a"/>
      <Column Caption="Б" XPath="/out/b"/><Column Caption="В" XPath="/out/c"/></Item>
    <Item Caption="Выбор" ControlType="ctChoice" XPath="/choice">
      <Choice Caption="Первый"><Column Caption="А" XPath="/choice/a"/></Choice>
      <Choice Caption="Второй"><Column Caption="Б" XPath="/choice/b"/></Choice>
    </Item>
    <Item Caption="Участки" ControlType="ctVirtualGrid" ControlName="Parcels" XPath="/MP/FormParcels">
      <Item Caption="Участок">
        <Item Caption="Обозначение" ControlType="ctTextEdit" XPath="/MP/NewParcel/@Definition"/>
        <Item Caption="Исходные" ControlType="ctGrid" XPath="/MP/NewParcel/PrevCadastralNumbers">
          <Column Caption="Номер" XPath="/prev/number"/></Item>
        <Item Caption="Площадь" ControlType="ctGrid" XPath="/area"><Column Caption="Значение" XPath="/area/value"/></Item>
      </Item>
    </Item>
  </Item></Item>)";

constexpr auto byName =
    R"( ObjectType="Земельный участок" ChildField="Definition" ParentField="/MP/NewParcel/@Definition")";

QString textOf(const Table& table) {
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells << table.text(row, column);
        rows << cells.join('|');
    }
    return rows.join('/');
}

/// Two records and their parcels: ":v1" of two contours, and ":v2".
struct Plan : TestDocument {
    explicit Plan(const QString& rules = {}, const QString& kind = "MP/Plan.xml")
        : TestDocument(package(pages, "<Recalc XPath=\"/Recalc\">" + rules + "</Recalc>"), kind) {
        formed().parcels = {parcelOf(":v1", {box(0, 0, 20, 20), box(30, 0, 40, 10)}),
                            parcelOf(":v2", {box(20, 0, 30, 20)})};
        records().setRecordCount(0);
        for (const char* name : {":v1", ":v2"}) {
            records().appendRecord();
            (*this)->setValue("/MP/NewParcel/@Definition", name);
        }
        (*this)->setValue("/method", "геодезия");
        (*this)->settings.fPogrVal = "Mt=0.1";
    }
    PlanGeometry& formed() { return *(*this)["/new"].geometry(); }
    PlanGeometry& existing() { return *(*this)["/old"].geometry(); }
    TVirtualGrid& records() { return *(*this)["/MP/FormParcels"].ovg; }
    QString run(const QString& table = "/out") {
        recalculate(**this, {.links = true, .survey = true}, ui);
        return textOf(*(*this)[table].table());
    }
};

QString rule(const QString& attributes, const QStringList& mappings) {
    QString text = "<Item " + attributes + ">";
    for (const QString& mapping : mappings)
        text += QString(R"(<Column Source="%1" Dest="%2" Style="%3" SourceType="stValue"/>)")
                    .arg(mapping.section('>', 0, 0), mapping.section('>', 1, 1), mapping.section('>', 2, 2));
    return text + "</Item>";
}

TEST(Autofill, EachKindOfRuleFillsItsTable) {
    const QString fromTable = R"( ObjectType="Земельный участок" ChildField="Definition" ParentField="/in/name")";
    const struct {
        QString attributes;
        QStringList mappings;
        QString result;
        QString table = "/out";
    } cases[] = {
        {R"(Source="NoGrid" Dest="/out")",
         {"#/method>/out/a", "/method>/out/b>stFormula", "/none>/out/c"},
         "геодезия|Mt=0.1|"},
        {R"(Source="NoGrid" Dest="/out" Style="stSpatialArea")",
         {"Area>/out/a", "#055#>/out/b", "None>/out/c"},
         "500|055|"},
        {R"(Source="NoGrid" Dest="/in" Style="stSpatialAreaParts")" + fromTable,
         {"Area>/in/area"},
         ":v2|200/:нет|/|",
         "/in"},
        {R"(Source="/MP/FormParcels" Dest="/out")",
         {"/MP/NewParcel/@Definition>/out/a", "/method>/out/c>stFormula"},
         ":v1||Mt=0.1/:v2||Mt=0.1"},
        {R"(Source="/in" Dest="/out")",
         {"/in/name>/out/a", "#/method>/out/b"},
         ":v2|геодезия|/:нет|геодезия|/|геодезия|"},
        {R"(Source="/MP/FormParcels" Dest="/out" Style="stSpatial")" + QString(byName),
         {"Definition>/out/a", "Area>/out/b", "Formula>/out/c"},
         // A contour's error is computed as its parcel's, so that its row passes the schema.
         ":v1|500|∆P=√500/:v1(1)|400|∆P=2.5*0.1*√400.00=5.00/:v1(2)|100|∆P=2.5*0.1*√100.00=2.50/:v2|200|"},
        {R"(Source="/in" Dest="/out" Style="stSpatial")" + fromTable,
         {"Area>/out/a", "#/method>/out/b"},
         "200|геодезия|"},
        {R"(Source="/in" Dest="/out" Style="stSpatial" ObjectType="ОКС")", {"Area>/out/a"}, "было||/было||"},
        {R"(Source="/MP/FormParcels" Dest="/out" Style="stSpatial" ObjectType="ОКС")", {"Area>/out/a"}, ""},
        {R"(Source="/none" Dest="/out")", {}, "было||/было||"},
        {R"(Source="NoGrid" Dest="/none" Style="stSpatialArea")", {}, "было||/было||"},
    };
    for (const auto& fill : cases) {
        Plan plan(rule(fill.attributes, fill.mappings));
        plan.formed().parcels[0].setAttr("Formula", "?P=v500");
        plan["/in"].table()->setRows({{":v2"}, {":нет"}, {}});
        plan["/out"].table()->setRows({{fill.result.contains("было") ? "было" : ""}, {"было"}});
        if (fill.attributes == R"(Source="/in" Dest="/out")")
            plan["/out"].table()->setRowCount(0);
        EXPECT_EQ(plan.run(fill.table), fill.result) << fill.attributes;
    }
}

// The survey's table takes a contour's area in whole metres: rounded on its digits, halves to even, never to 0.
TEST(Autofill, AnAreaInWholeMetresIsRoundedOnItsDigits) {
    Plan plan(rule(R"(Source="/MP/FormParcels" Dest="/out" Style="stSpatial")" + QString(byName),
                   {"Definition>/out/a", "Area>/out/b>stWholeArea", "Area>/out/c"}));
    plan.formed().parcels = {parcelOf(":v1", {box(0, 0, 2.5, 1), box(10, 0, 13.5, 1)}),
                             parcelOf(":v2", {box(20, 0, 20.4, 1), box(30, 0, 31, 1)})};
    EXPECT_EQ(plan.run(), ":v1|6|6/:v1(1)|2|2.5/:v1(2)|4|3.5/:v2|1|1/:v2(1)|1|0.4/:v2(2)|1|1");
}

TEST(Autofill, FillsRecordsFieldsAndAlternatives) {
    Plan plan(
        rule(R"(Source="NoGrid" Dest="/area" Style="stSpatialArea" VirtualGrid="/MP/FormParcels")" + QString(byName),
             {"Area>/area/value"}) +
        rule(R"(Source="NoGrid" Dest="/total" Style="stSpatialArea")" + QString(byName), {"Area>/total"}) +
        rule(R"(Source="NoGrid" Dest="/choice" Style="stSpatialArea" Choice="1")", {"Area>/choice/b"}) +
        rule(R"(Source="NoGrid" Dest="/choice" Style="stSpatialArea" Choice="2")", {"#x>/choice/b"}));
    EXPECT_EQ(plan.run("/area"), "200");
    EXPECT_EQ(plan["/total"].text(), "200");
    EXPECT_EQ(textOf(*plan["/choice"].table(1)), "500");
    plan.records().DrawRecord(0);
    EXPECT_EQ(textOf(*plan["/area"].table()), "500");
}

TEST(Autofill, ATechnicalPlanListsPointsByContourInRowsOfLimitedLength) {
    Plan plan(
        rule(R"(Source="/MP/FormParcels" Dest="/out" Style="stSpatial")" + QString(byName),
             {"/method>/out/a>stGraphContour", "/method>/out/b>stGraphPoints", "/MP/NewParcel/@Definition>/out/c"}),
        "TP/Building.xml");
    Corners many;
    for (int point = 0; point < 300; ++point)
        many.push_back({100.0 + point, point % 2 - 100.0});
    plan.formed().parcels[1].contours = {contourOf({many}, " 3 ")};
    plan.existing().parcels = {parcelOf("1:1", {box(0, 0, 20, 20)})};

    const QStringList rows = plan.run().split('/');
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], "1|н1,н2,н3,н4,н1|:v1");
    EXPECT_EQ(rows[1], "2|н5,н6,н7,н8,н5|:v1");
    EXPECT_EQ(rows[2].section('|', 1, 1).size(), 997);
    EXPECT_THAT(rows[2] + "/" + rows[3], HasText(",н226|:v2/3|н227,"));
}

TEST(Autofill, ALoneParcelTakesItsNameFromALoneRecord) {
    Plan plan(rule(R"(Source="/MP/FormParcels" Style="stSetGraphicLink")",
                   {"/MP/NewParcel/@Definition>Definition", "/method>Other"}));
    plan.formed().parcels = {parcelOf("", {box(0, 0, 1, 1)})};
    plan.run();
    EXPECT_EQ(plan.formed().parcels[0].attr("Definition"), "");
    plan.records().removeRecord(0);
    plan.run();
    EXPECT_EQ(plan.formed().parcels[0].attr("Definition"), ":v2");
    EXPECT_FALSE(plan.formed().parcels[0].hasAttr("Other"));
}

TEST(Recalculation, TakesRegistryPointsOnlyWhenAskedAndMarksLiquidatedOnes) {
    Plan plan({}, "MP/MPSpecifyParcels.xml");
    plan.existing().parcels = {parcelOf("1:1", {box(0, -5, 20, 20)})};
    plan->setValue("/extract", plan.folder.write("extract.xml", R"(<KPT><SpatialElement><SpelementUnit SuNmb="77">
        <Ordinate X="537820.33" Y="1345300.17"/></SpelementUnit></SpatialElement></KPT>)"));
    plan.run();
    EXPECT_EQ(labelsOf(plan.existing().parcels[0]), "1 2 3 4 1");
    EXPECT_EQ(plan.existing().parcels[0].contours[0].rings[0].ordinates[2].Symbol, PointSymbol::Liquidated);

    plan->GroupByCaption("Анализировать точки Росреестра")->setChecked(true);
    QStringList steps;
    recalculate(*plan, {.status = [&](const QString& step) { steps << step; }}, plan.ui);
    EXPECT_THAT(labelsOf(plan.formed().parcels[0]), HasText("77 78 н1 н2 77|"));
    EXPECT_EQ(steps.join('|'), "Загрузка точек Росреестра...|Проверка существующих точек...|Проверка новых точек...|");
}

TEST(Recalculation, ALandCategoryBringsItsMt) {
    Plan plan;
    EXPECT_EQ(GetMt(*plan, "003001"), 0);
    plan.folder.write("Apps64/MP/Tolerance.xml", R"(<ToleranceSettings><Methods><Item Value="2.5">
        <Item Value1="0.1" Category="003002#"/><Item Value1="2.5" Category="003005#003001#"/></Item></Methods>
        </ToleranceSettings>)");
    changeLandCategory(*plan, "003001", plan.ui);
    EXPECT_TRUE(plan.ui.said("по формуле \"∆P=2.5*2.5*√P\"?"));
    EXPECT_EQ(plan->settings.fCategory, 0);

    plan.ui.answers = {Button::Yes};
    changeLandCategory(*plan, "003001", plan.ui);
    const Parcel parcel = plan.formed().parcels[0];
    EXPECT_EQ(plan->settings.fCategory, 1);
    EXPECT_EQ(parcel.attr("Formula") + " " + parcel.contours[1].attr("Inaccuracy"), "∆P=2.5*2.5*√500=140 62.5");
    EXPECT_EQ(parcel.contours[1].rings[0].ordinates[0].attr("Tolerance"), "2.5");

    plan->settings.fMethod = 3;
    plan->settings.fKv = 0;
    EXPECT_THAT(errorOf([&] { RecalcArea(*plan, 0.3); }), HasText("равен нулю"));
    EXPECT_TRUE(plan.formed().parcels[0] == parcel);
    plan->settings.fKv = 1;
    RecalcArea(*plan, 0);
    EXPECT_EQ(plan.formed().parcels[0].attr("Inaccuracy"), "1");
}

TEST(Recalculation, NewTolerancesRecomputeWhatTheOldOnesGaveAndAskBeforeReplacingWhatWasTyped) {
    Plan plan;
    plan->settings.fK0 = 2.5;
    RecalcArea(*plan, 0.1);
    const auto formulas = [&] {
        QStringList texts;
        for (const Parcel& parcel : plan.formed().parcels) {
            texts << parcel.attr("Inaccuracy") + " " + parcel.attr("Formula");
            for (const Contour& contour : parcel.contours)
                texts << contour.attr("Inaccuracy");
        }
        return texts.join('|');
    };
    const auto pointErrors = [&] {
        QStringList errors;
        for (const Ordinate& point : plan.formed().parcels[0].contours[1].rings[0].ordinates)
            errors << point.attr("Tolerance");
        return errors.join(' ');
    };
    const auto change = [&](auto&& edit) {
        const EditorSettings before = plan->settings;
        edit(plan->settings);
        plan.ui.messages.clear();
        applyToleranceSettings(*plan, before, plan.ui);
        return plan.ui.messages.join('\n');
    };
    const auto type = [&] {
        plan.formed().parcels[1].setAttr("Inaccuracy", "12039");
        plan.formed().parcels[1].setAttr("Formula", "∆P=3.5*2.5*√1893012=12039");
        plan.formed().parcels[0].contours[1].rings[0].ordinates[0].other.setAttr("Tolerance", "2.50");
    };
    type();

    // A visit that changes no tolerance leaves everything as it stands.
    EXPECT_EQ(change([](EditorSettings& settings) { settings.fTol = 0.05; }), "");
    EXPECT_EQ(formulas(), "6 ∆P=2.5*0.1*√500=6|5|2.5|12039 ∆P=3.5*2.5*√1893012=12039|4");

    // What the old Mt gave follows the new one; the typed values are named with the new formula, and kept on "No".
    const QString asked = change([](EditorSettings& settings) { settings.fPolPos = 0.2; });
    EXPECT_THAT(asked, HasText("по формуле \"∆P=2.5*0.2*√P\""));
    EXPECT_THAT(asked, HasText("Участок :v2: погрешность площади 12039 по формуле «∆P=3.5*2.5*√1893012=12039»"));
    EXPECT_THAT(asked, HasText("Участок :v1: средняя квадратическая погрешность точек 2.5 м (точек: 1)"));
    EXPECT_EQ(formulas(), "11 ∆P=2.5*0.2*√500=11|10|5|12039 ∆P=3.5*2.5*√1893012=12039|7");
    EXPECT_EQ(pointErrors(), "2.50 0.2 0.2 0.2 0.2");

    plan.ui.answers = {Button::Yes};
    EXPECT_THAT(change([](EditorSettings& settings) { settings.fPolPos = 0.3; }), HasText("Пересчитать и их?"));
    EXPECT_EQ(formulas(), "17 ∆P=2.5*0.3*√500=17|15|7.5|11 ∆P=2.5*0.3*√200=11|11");
    EXPECT_EQ(pointErrors(), "0.3 0.3 0.3 0.3 0.3");

    // A new coefficient leaves the points' errors alone, typed or not.
    type();
    plan.formed().parcels[1].setAttr("Inaccuracy", "0");
    plan.formed().parcels[1].setAttr("Formula", "");
    EXPECT_EQ(change([](EditorSettings& settings) { settings.fK0 = 2; }), "");
    EXPECT_EQ(formulas(), "13 ∆P=2*0.3*√500=13|12|6|8 ∆P=2*0.3*√200=8|8");
    EXPECT_EQ(pointErrors(), "2.50 0.3 0.3 0.3 0.3");
}

TEST(WorkTitle, NamesTheMethodTheSourcesAndTheContours) {
    Plan plan;
    plan["/MP/NewParcel/PrevCadastralNumbers"].table()->setRows({{"1:123"}, {" 1:12"}, {"1:123"}});
    plan->setValue("/MP/FormParcels/@Method", "4=Перераспределение");
    SetMPReason(*plan);
    const QString title =
        "образованием  двух земельных участков :v1,:v2, в т.ч. многоконтурного земельного участка "
        ":v1(2 контура), путем перераспределения земельных участков с кадастровыми номерами 1:123,1:12";
    EXPECT_EQ(plan["/MP/GeneralCadastralWorks/Reason"].text().trimmed(), title);
    EXPECT_THAT(MPWorkTitle(*plan, "без кода"), HasText("из земель, находящихся в государственной"));

    plan->setValue("/MP/FormParcels/@Method", "7=Иное");
    SetMPReason(*plan);
    EXPECT_EQ(plan["/MP/GeneralCadastralWorks/Reason"].text().trimmed(), title);
}

TEST(WorkTitle, CountsAreInTheGenitive) {
    const std::pair<int, const char*> cases[] = {
        {0, "земельных участков"},
        {10, " десяти земельных участков"},
        {81, " восьмидесяти  одного земельного участка"},
        {111, " ста  одиннадцати земельных участков"},
        {1000, " одной  тысячи  земельных участков"},
        {2000300, " двух  миллионов   трехсот земельных участков"},
    };
    for (const auto& [count, words] : cases)
        EXPECT_EQ(ParcelCountInWords(count), words);
    EXPECT_EQ(ContourCountText(21) + ContourCountText(12), "21 контур12 контуров");
}

} // namespace
} // namespace kivo::test
