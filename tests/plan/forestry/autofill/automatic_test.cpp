#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/forestry/autofill/automatic.h"
#include "plan/forestry/autofill/run.h"
#include "plan/forestry/autofill/templates.h"
#include "tests/support/example.h"
#include "tests/support/test_document.h"

using namespace kivo;
using namespace kivo::forest;
using namespace kivo::test;

namespace {

const QString root = "/forestDevelopmentProject";

class AutoFill : public ::testing::Test {
protected:
    Example example{"ForestDevelopmentProject"};
    Document& document = example.document();
    const Table& source = *document.tableByXSDPath(allUnitsPath);

    Table& table(const QString& path) { return *document.tableByXSDPath(root + path); }
    QString field(const QString& path) { return document.ControlByXSDPath(root + path)->text(); }

    double column(const QString& path, const QString& ending) {
        Table& t = table(path);
        double sum = 0;
        for (int row = 0; row < t.rowCount(); ++row)
            sum += cellNumber(t, row, columnEndingWith(t, ending)).value_or(0);
        return sum;
    }

    /// The areas of the units, summed here rather than by the code under test.
    double areas(bool forestOnly) {
        double sum = 0;
        const int area = source.columnIndex(allUnitsPath + QString("/row/area"));
        for (int row = 0; row < source.rowCount(); ++row)
            if (!forestOnly || source.text(row, 3) == "лесной")
                sum += source.text(row, area).toDouble();
        return sum;
    }

    void tick(const QString& use, bool ticked) {
        TSelectSection& list = *document.ControlByXSDPath(root + "/usageType")->oss;
        for (int row = 0; row < list.GetCount(); ++row)
            if (list.sections[size_t(row)].Title == use)
                list.SetValue(row, ticked);
    }

    int questions() const { return example.ui.messages.filter("уже есть информация").size(); }

    QString template_(const char* name) { return templateDocument(document.description(), name); }
};

TEST_F(AutoFill, YesToAllClearsEveryTargetAndFillsItFromTheUnitsAndTheTemplates) {
    example.ui.answers = {Button::YesToAll};
    AutomaticDistribution(document, {}, example.ui);
    EXPECT_EQ(questions(), 1) << example.ui.messages.join("\n");
    EXPECT_TRUE(example.ui.messages.last().startsWith("Автоматическая разноска завершена"));
    EXPECT_TRUE(example.ui.messages.last().contains("«Пожарная техника и оборудование»: наличие"));

    EXPECT_NEAR(column("/distributionSpecialPurpose", "area"), areas(false), 1e-9);
    EXPECT_NEAR(column("/measures/characteristicFireClasses", "row/area"), areas(false), 1e-9);
    double classes = 0;
    for (const char* c : {"I", "II", "III", "IV", "V"})
        classes += column("/measures/characteristicFireClasses", QString("areaFireClasses_") + c);
    EXPECT_NEAR(classes, areas(false), 1e-9);

    EXPECT_EQ(table("/measures/characteristicWaterObjects").rowCount(), 2);
    EXPECT_EQ(table("/objects/locationObject").rowCount(), 2);
    EXPECT_EQ(table("/listQuartersTaxationUnit").rowCount(), source.rowCount());
    EXPECT_NEAR(column("/forestUse/geology/volumeCuttings", "area"), areas(true), 1e-9);

    // The groups: two subforestries with one tract each; the first lists its quarters and their units.
    const Table& fire = table("/measures/characteristicFireClasses");
    ASSERT_EQ(fire.rowCount(), 2);
    EXPECT_EQ(fire.text(0, 0), "G_U9901=Сосновское#G_99101=Урочище Светлое#12,14#12(3,4,5,6,7),14(1,2)#;");

    // The linear objects are ticked: the second table of the equipment, in its own cells.
    const Table& equipment = table("/measures/fireEquipment");
    const std::optional<std::vector<QStringList>> rows =
        ReadBookmarkTable(template_(equipmentDocument), "Вид2", example.ui);
    ASSERT_TRUE(rows);
    ASSERT_EQ(equipment.rowCount(), int(rows->size()));
    EXPECT_EQ(equipment.text(0, columnEndingWith(equipment, "name")), "Ранцевый лесной огнетушитель");
    EXPECT_EQ(equipment.text(0, columnEndingWith(equipment, "unitType")), "796=Штука");
    EXPECT_EQ(equipment.text(0, columnEndingWith(equipment, "need")), (*rows)[0][3]);
    EXPECT_EQ(equipment.text(0, columnEndingWith(equipment, "availability")), ""); // "-" in the template
    EXPECT_EQ(equipment.text(0, columnEndingWith(equipment, "position")), "ПСПИ");

    const QString laws = QString::fromUtf8(readFile(sourcePath("data/forest/templates/laws.txt")));
    const QString regulations = textAfter(laws.mid(laws.indexOf("ГеологияКонец:")), ":").section('\n', 0, 0);
    // A memo keeps its lines with "\n".
    EXPECT_EQ(Trim(field("/general/regulations")), Trim(regulations).replace("$$", "\n"));
    EXPECT_TRUE(field("/preamble/location").contains("Сосновское УЛ, Урочище Светлое ур.,12(3,4,5,6,7),14(1,2)"));

    // The plan's totals are the groups' areas of the units of kind 5.
    double felled = 0;
    for (int row = 0; row < source.rowCount(); ++row)
        if (source.text(row, columnContaining(source, "row/col_name")) == "5")
            felled += source.text(row, source.columnIndex(allUnitsPath + QString("/row/area"))).toDouble();
    ASSERT_GT(table("/measures/reforestationPlan/forLandCategory").rowCount(), 0);
    EXPECT_NEAR(column("/measures/reforestationPlan/forLandCategory", "row/total"), felled, 1e-9);
    EXPECT_GT(felled, 0);

    const Table& works = table("/forestUse/linearObjects/characteristicsWork");
    ASSERT_EQ(works.rowCount(), 2);
    EXPECT_EQ(works.text(0, columnEndingWith(works, "volume")), numberText(areas(true)));
    EXPECT_EQ(works.text(1, columnEndingWith(works, "volume")), numberText(areas(false)));
}

TEST_F(AutoFill, NoToEveryQuestionKeepsWhatWasThere) {
    const QStringList paths = {"/distributionSpecialPurpose",
                               "/measures/characteristicFireClasses",
                               "/measures/characteristicWaterObjects",
                               "/objects/locationObject",
                               "/measures/designedFirePrevention",
                               "/measures/fireEquipment",
                               "/measures/areaNeedReforestation",
                               "/measures/listProtection",
                               "/listQuartersTaxationUnit",
                               "/measures/reforestationPlan/forLandCategory",
                               "/forestUse/linearObjects/characteristicsWork"};
    std::map<QString, std::vector<Row>> before;
    for (const QString& path : paths)
        before[path] = table(path).rows();
    const QString location = field("/preamble/location"), regulations = field("/general/regulations");
    example.ui.answers = std::deque<Button>(40, Button::No);

    AutomaticDistribution(document, {}, example.ui);

    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const std::vector<Row>& rows = table(path).rows();
        ASSERT_GT(rows.size(), before[path].size());
        EXPECT_TRUE(std::equal(before[path].begin(), before[path].end(), rows.begin()));
    }
    EXPECT_TRUE(field("/preamble/location").startsWith(location));
    EXPECT_GT(field("/preamble/location").size(), location.size());
    EXPECT_TRUE(field("/general/regulations").startsWith(regulations));
}

TEST_F(AutoFill, CancelAndIgnoreLeaveTheirTargetsAsTheyWere) {
    const QString location = field("/preamble/location");
    const std::vector<Row> purposes = table("/distributionSpecialPurpose").rows();
    example.ui.answers = {Button::Cancel};
    AutomaticDistribution(document, {}, example.ui);
    EXPECT_EQ(field("/preamble/location"), location);
    EXPECT_EQ(table("/distributionSpecialPurpose").rows(), purposes);
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(example.ui.messages.last().startsWith(
        "Автоматическая разноска прервана на таблице «Описание местоположения лесного участка»"));

    // Ignore the location, then Cancel at the special purposes (the first filled table after it).
    const size_t after = table("/measures/fireEquipment").owner().XSDgr->frecArrayAfter().size();
    example.ui.answers = {Button::Ignore, Button::Cancel};
    AutomaticDistribution(document, {}, example.ui);
    EXPECT_EQ(field("/preamble/location"), location);
    EXPECT_EQ(table("/distributionSpecialPurpose").rows(), purposes);
    EXPECT_EQ(table("/measures/fireEquipment").owner().XSDgr->frecArrayAfter().size(), after);
}

TEST_F(AutoFill, RefusesAFormWithoutUnitsOrWithAnEmptyTable) {
    document.tableByXSDPath(allUnitsPath)->setRowCount(0);
    AutomaticDistribution(document, {}, example.ui);
    EXPECT_TRUE(example.ui.said("Не заполнена таблица Все выдела."));

    TestDocument other(R"(<Item Caption="Имя" ControlType="ctTextEdit" XPath="/a/name"/>)");
    AutomaticDistribution(*other, {}, other.ui);
    DistributeTaxationUnits(*other, {0}, other.ui);
    EXPECT_EQ(other.ui.messages, QStringList({"Недозволенная схема для функции.", "Недозволенная схема для функции."}));
}

TEST_F(AutoFill, FirePreventionMeasuresFollowTheKindOfUse) {
    struct Case {
        bool geology, linear;
        int perGroup;
        const char* extra;
    };
    const Case cases[] = {{false, false, 6, nullptr},
                          {true, false, 7, "Регулярное проведение очистки используемых лесов"},
                          {true, true, 7, "Регулярное проведение очистки просеки"},
                          {false, true, 7, "Регулярное проведение очистки просеки"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perGroup);
        tick("Геология", c.geology);
        tick("Линейные объекты", c.linear);
        example.ui.answers = {Button::YesToAll};
        AutomaticDistribution(document, {}, example.ui);
        const Table& measures = table("/measures/designedFirePrevention");
        ASSERT_EQ(measures.rowCount(), c.perGroup * 2); // two groups
        // Measure first, then group.
        EXPECT_EQ(measures.text(0, columnEndingWith(measures, "typeEvent")),
                  measures.text(1, columnEndingWith(measures, "typeEvent")));
        const QString fifth = measures.text(8, columnEndingWith(measures, "typeEvent"));
        if (c.extra) {
            EXPECT_TRUE(fifth.startsWith(c.extra)) << fifth.toStdString();
        }
    }
}

TEST_F(AutoFill, SelectedUnitsMakeTheGroupsAndAllUnitsTheRowCopies) {
    example.ui.answers = {Button::YesToAll};
    AutomaticDistribution(document, {7, 8}, example.ui); // two stands of the second subforestry
    EXPECT_EQ(table("/measures/characteristicFireClasses").rowCount(), 1);
    EXPECT_EQ(table("/measures/listProtection").rowCount(), 1);
    EXPECT_EQ(table("/listQuartersTaxationUnit").rowCount(), source.rowCount());
}

TEST_F(AutoFill, FireClassesOfAGroup) {
    struct Unit {
        const char* kind;
        const char* area;
        const char* fireClass;
    };
    struct Case {
        const char* name;
        std::vector<Unit> units;
        int setting;
        QStringList classes; ///< I to V
        QString middle;
    };
    const Case cases[] = {
        {"2 ha in I and 2 in IV: 5/2 to the even neighbour",
         {{"лесной", "2", "1"}, {"лесной", "2", "4"}},
         4,
         {"2", "0", "0", "2", "0"},
         "2"},
        {"2 ha in I and 4 in IV", {{"лесной", "2", "1"}, {"лесной", "4", "4"}}, 4, {"2", "0", "0", "4", "0"}, "3"},
        {"an empty class of a stand is V",
         {{"лесной", "2.5", "2"}, {"лесной", "1.5", ""}},
         4,
         {"0", "2.5", "0", "0", "1.5"},
         "3"},
        {"other land takes the setting", {{"нелесной", "1", "4"}}, 0, {"1", "0", "0", "0", "0"}, "1"},
        {"other land from the table, empty is V", {{"нелесной", "1", ""}}, 5, {"0", "0", "0", "0", "1"}, "5"},
    };
    Table& units = *document.tableByXSDPath(allUnitsPath);
    Table& target = table("/measures/characteristicFireClasses");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        units.setRowCount(0);
        for (const Unit& unit : c.units) {
            const int row = units.appendRow();
            units.setCell(row, 3, unit.kind);
            units.setCell(row, columnContaining(units, "row/area"), unit.area);
            units.setCell(row, columnContaining(units, "row/fire_class"), unit.fireClass);
        }
        document.settings.fCmbFireClass = c.setting;
        target.setRowCount(0);
        const FillRun run{document, example.ui, units, {}};
        fillFireClasses(run, target, rowsOrAll(units, {}), false);
        ASSERT_EQ(target.rowCount(), 1);
        QStringList classes;
        for (const char* roman : {"I", "II", "III", "IV", "V"})
            classes << target.text(0, columnEndingWith(target, QString("areaFireClasses_") + roman));
        EXPECT_EQ(classes, c.classes);
        EXPECT_EQ(target.text(0, columnEndingWith(target, "middleClass")), c.middle);
    }
}

TEST_F(AutoFill, AMissingOrDamagedTemplateIsNamedAndTheStepGoesOn) {
    TempFolder folder;
    const QString missing = folder.path("нет.docx");
    const QString damaged = folder.write("испорчен.docx", "не архив");
    for (const QString& path : {missing, damaged}) {
        example.ui.messages.clear();
        EXPECT_FALSE(ReadBookmarkRange(path, "ГеологияНачало", "ГеологияКонец", example.ui));
        EXPECT_FALSE(ReadBookmarkTable(path, "Вид1", example.ui));
        ASSERT_EQ(example.ui.messages.size(), 2);
        EXPECT_TRUE(example.ui.messages[0].contains(path));
    }
    EXPECT_TRUE(ReadBookmarkTable(template_(equipmentDocument), "Вид9", example.ui)->empty());
}

TEST_F(AutoFill, DistributionAppendsARowPerSelectedUnitToEachTickedTableByItsColumnRules) {
    DistributeTaxationUnits(document, {3, 4, 0}, example.ui); // the user closes the list
    const QStringList offered = example.ui.offered;
    EXPECT_FALSE(offered.filter("Все выдела").size());
    const int water = offered.indexOf("Охрана, защита и воспроизводство Водные объекты");
    const int harmful = offered.indexOf("Охрана, защита и воспроизводство Очаги вредных организмов");
    ASSERT_GE(water, 0);
    ASSERT_GE(harmful, 0);
    const size_t waterBefore = table("/measures/characteristicWaterObjects").rows().size();

    example.ui.ticks = {{water, harmful}};
    example.ui.answers = {Button::No, Button::Yes}; // keep the water objects, clear the harmful organisms
    DistributeTaxationUnits(document, {3, 4, 0}, example.ui);

    const Table& objects = table("/measures/characteristicWaterObjects");
    ASSERT_EQ(objects.rows().size(), waterBefore + 3);
    const int first = int(waterBefore);
    EXPECT_EQ(objects.text(first, columnEndingWith(objects, "/location")), RowLocationRecord(source, 3));
    // "name": the unit's object, else the name of its land category.
    const int name = columnEndingWith(objects, "waterObject");
    EXPECT_EQ(objects.text(first, name), "Лесная дорога");
    EXPECT_EQ(objects.text(first + 2, name), "Лесные земли, покрытые лесной растительностью");
    EXPECT_EQ(objects.text(first + 1, columnEndingWith(objects, "area")), "0.4"); // "field"

    const Table& foci = table("/measures/fociHarmfulOrganisms");
    ASSERT_EQ(foci.rowCount(), 3);
    EXPECT_EQ(foci.text(2, columnEndingWith(foci, "specialPurpose")),
              source.text(0, columnContaining(source, "row/specialPurpose")));

    example.ui.ticks = {{}};
    DistributeTaxationUnits(document, {0}, example.ui);
    EXPECT_TRUE(example.ui.said("Не выбраны разделы."));
    DistributeTaxationUnits(document, {}, example.ui);
    EXPECT_TRUE(example.ui.said("Не выбраны записи на вкладке \"Все выдела\"."));
}

TEST_F(AutoFill, TextsThatNameAPickListItemAreWrittenAsThatItem) {
    example.ui.answers = {Button::YesToAll};
    AutomaticDistribution(document, {}, example.ui);
    // "Лесная дорога" is an item of the objects' list, "Просека", "Пашня" and the fixed measure are not.
    const struct {
        const char* table;
        const char* column;
        int row;
        const char* text;
    } cases[] = {
        {"/objects/locationObject", "row/object", 0, "1028=Лесная дорога"},
        {"/objects/locationObject", "row/object", 1, "Просека"},
        {"/forestUse/linearObjects/locationObject", "row/object", 0, "Пашня"},
        {"/forestUse/linearObjects/locationObject", "row/measure", 0, "Пересечение с арендуемым участком"},
        {"/forestUse/linearObjects/volumeCuttings", "row/object", 0, "ВЛ-1"},
        {"/measures/fireEquipment", "row/name", 0, "Ранцевый лесной огнетушитель"}, // a column without a list
    };
    for (const auto& c : cases) {
        const Table& target = table(c.table);
        ASSERT_GT(target.rowCount(), c.row) << c.table;
        EXPECT_EQ(target.text(c.row, columnEndingWith(target, c.column)), c.text) << c.table << ' ' << c.column;
    }

    // The column rules of the distribution likewise.
    DistributeTaxationUnits(document, {0}, example.ui);
    const int objects = example.ui.offered.indexOf("Лесная инфраструктура Объекты лесной инфраструктуры");
    ASSERT_GE(objects, 0) << example.ui.offered.join("\n").toStdString();
    example.ui.ticks = {{objects}};
    example.ui.answers = {Button::Yes};
    DistributeTaxationUnits(document, {3, 0}, example.ui);
    const Table& target = table("/objects/locationObject");
    ASSERT_EQ(target.rowCount(), 2);
    EXPECT_EQ(target.text(0, columnEndingWith(target, "row/object")), "1028=Лесная дорога");
    EXPECT_EQ(target.text(1, columnEndingWith(target, "row/object")), "Лесные земли, покрытые лесной растительностью");
}

TEST_F(AutoFill, SectionPassesTouchOnlyTheRowsOfTheirRun) {
    DistributeTaxationUnits(document, {0}, example.ui);
    const int fireClasses =
        example.ui.offered.indexOf("Охрана, защита и воспроизводство Классы природной пожарной опасности");
    const int equipment =
        example.ui.offered.indexOf("Охрана, защита и воспроизводство Пожарная техника и оборудование");
    ASSERT_GE(fireClasses, 0);
    ASSERT_GE(equipment, 0);
    const std::vector<Row> classesBefore = table("/measures/characteristicFireClasses").rows();
    const std::vector<Row> equipmentBefore = table("/measures/fireEquipment").rows();
    document.settings.checkPol = true;
    Table& units = *document.tableByXSDPath(allUnitsPath);
    units.setCell(4, columnContaining(units, "row/fire_class"), Cell()); // the middle unit has no class

    example.ui.ticks = {{fireClasses, equipment}};
    example.ui.answers = {Button::NoToAll};
    DistributeTaxationUnits(document, {0, 4, 1}, example.ui);

    const Table& classes = table("/measures/characteristicFireClasses");
    ASSERT_EQ(classes.rows().size(), classesBefore.size() + 3);
    EXPECT_TRUE(std::equal(classesBefore.begin(), classesBefore.end(), classes.rows().begin()));
    const int k = int(classesBefore.size()), middle = columnEndingWith(classes, "middleClass");
    EXPECT_EQ(classes.text(k, middle), "2");
    EXPECT_EQ(classes.text(k + 1, middle), "");
    EXPECT_EQ(classes.text(k + 2, middle), "3");
    EXPECT_EQ(classes.text(k + 2, columnEndingWith(classes, "areaFireClasses_III")), "3.2");

    // The user's equipment stays; the units' rows give way to the template's list.
    const Table& kit = table("/measures/fireEquipment");
    EXPECT_TRUE(std::equal(equipmentBefore.begin(), equipmentBefore.end(), kit.rows().begin()));
    ASSERT_EQ(kit.rows().size(), equipmentBefore.size() + 7);
    EXPECT_EQ(kit.text(0, columnEndingWith(kit, "position")), V2S(equipmentBefore[0][5]));
    EXPECT_EQ(kit.text(int(equipmentBefore.size()), columnEndingWith(kit, "position")), "ПСПИ");
}

TEST_F(AutoFill, TaxationRatesAreTotalsByCategoryAndSpeciesGroup) {
    example.ui.answers = {Button::YesToAll};
    AutomaticDistribution(document, {}, example.ui);
    const Table& rates = table("/averageTaxationRates");
    QStringList captions;
    for (int row = 0; row < rates.rowCount(); ++row)
        captions << (rates.text(row, 1).isEmpty() ? "·" + rates.text(row, 8).section('=', 1) : rates.text(row, 1));
    // Each species group: its heading, one row per dominant species, its total.
    const QStringList pine = {"Хвойное", "·СОСНА", "Хвойное итого:"};
    const QStringList birch = {"Мягколиственное", "·БЕРЕЗА", "Мягколиственное итого:"};
    const QStringList expected = QStringList{"Защитные леса"} + pine +
                                 QStringList{"Защитные леса всего:", "Эксплуатационные леса"} + pine + birch +
                                 QStringList{"Эксплуатационные леса всего:", "Всего на лесном участке"} + pine + birch +
                                 QStringList{"ВСЕГО"};
    EXPECT_EQ(captions, expected);
    const int total = captions.indexOf("Всего на лесном участке");
    EXPECT_EQ(rates.text(total, 9), numberText(areas(true)));
    EXPECT_EQ(rates.text(captions.size() - 1, 9), numberText(areas(true)));
    EXPECT_EQ(rates.text(total, 10), "85"); // every stand is 85 years old
    // The means are the classifiers' items, as a pick writes them: the check takes them as chosen.
    EXPECT_EQ(rates.text(total, 11), "2=2");
    EXPECT_EQ(rates.text(total, 12), "7=0.7");
    EXPECT_EQ(rates.text(2, 6), "Защитные леса");
    EXPECT_FALSE(rates.isColumnVisible(0));
    EXPECT_EQ(rates.columnCaption(1), "Название группы");
}

TEST_F(AutoFill, InventoryCommandSaysFirstThatItCannotLoad) {
    const std::vector<Row> rows = source.rows();
    LoadFromInventoryDatabase(document, example.ui);
    ASSERT_EQ(example.ui.messages.size(), 1);
    EXPECT_THAT(example.ui.messages[0].toStdString(), testing::StartsWith("Выдела из базы данных ТАВО не загружаются"));
    EXPECT_TRUE(example.ui.messages[0].contains("«Все выдела» осталась как была"));
    EXPECT_EQ(source.rows(), rows);

    TestDocument plan(R"(<Item Caption="Имя" ControlType="ctTextEdit" XPath="/MP/name"/>)", "MP/v06/MP.xml");
    LoadFromInventoryDatabase(*plan, plan.ui);
    EXPECT_EQ(plan.ui.messages, QStringList("Недозволенная схема для загрузки данных из ТАВО."));
}

} // namespace
