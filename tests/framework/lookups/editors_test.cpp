#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/database/connection.h"
#include "framework/database/data_manager.h"
#include "framework/database/dataset.h"
#include "framework/database/generate.h"
#include "framework/database/metadata.h"
#include "framework/lookups/addresses.h"
#include "framework/lookups/field_editors.h"
#include "framework/lookups/klasses.h"
#include "framework/lookups/lookup_edits.h"
#include "framework/lookups/lookup_service.h"
#include "framework/lookups/lookups.h"
#include "framework/lookups/units.h"
#include "framework/schema/core/extended.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/ui/cell_editors.h"
#include "tests/framework/database/servers.h"
#include "tests/support/office.h"
#include "tests/support/test.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <functional>

namespace kivo::lookups {
namespace {

constexpr qint64 twelveDigits = 123456789012;

/// The shipped example's file, whose owner column refers to the owners' rows.
QByteArray exampleText() {
    schema::registerDictionary();
    QFile source(test::sourcePath("dictionary/examples/Реестр участков.xml"));
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    return source.readAll();
}

/// The shipped example on SQLite, with owners, a classifier code of twelve digits and a small address tree.
struct Registry {
    Registry() {
        const QByteArray text = exampleText();
        QFile copy(folder.path("registry.xml"));
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(text);
        copy.close();

        auto example = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
        example->OpenFile(copy.fileName());
        settings = test::sqliteSettings(folder.path("registry.sqlite"));
        settings.realMode = true;
        db::generateSchema(*example, settings);
        db::Connection writer(settings);
        for (const char* statement : {
                 "INSERT INTO OWNERS (ID, NAME, INN) VALUES (1, 'Иванов Иван', '6901'), (2, 'ООО «Лес''ной»', '6902'), "
                 "(3, 'Петров Пётр', '6903')",
                 "INSERT INTO KLASSELEMENTS (SEQ_NO, ID, KLASS_ID, IDK, PARENT_ID, NAME, SHORTNAME) VALUES "
                 "(900, 900, 1, 123456789012, 3, 'малоэтажная многоквартирная застройка', 'Малоэтажка')",
                 "CREATE TABLE adrTypes (ID integer, SubType_Id1 integer, Name text)",
                 "CREATE TABLE adrSubTypes (Id1 integer, Id2 integer, Name text, ShortName text)",
                 "CREATE TABLE adrLinks (Type_Id integer, Child_Id integer)",
                 "CREATE TABLE adrElements (ID integer, PARENT_ID integer, TYPE_ID integer, SUBTYPE_ID integer, "
                 "SUBTYPE_POS integer, NAME text, HIDE smallint)",
                 "INSERT INTO adrTypes VALUES (0, 0, 'Верхний уровень'), (1, 0, 'Регион'), (2, 5, 'Город')",
                 "INSERT INTO adrSubTypes VALUES (5, 1, 'город', 'г.')",
                 "INSERT INTO adrLinks VALUES (0, 1), (1, 2)",
                 "INSERT INTO adrElements VALUES (1, 0, 1, 0, 0, 'Тверская область', 0), (2, 1, 2, 1, 1, 'Тверь', 0)",
                 "INSERT INTO PARCELS (ID, CADNUM, AREA, LANDUSE, ADDRESS, OWNER_ID) VALUES "
                 "(1, '69:40:0100001:1', 123456.7, 1000, 2, 2), (2, '69:40:0100001:2', NULL, NULL, NULL, NULL)",
             })
            writer.exec(statement);
        dictionary = db::openSchema(settings.connectionString());
        service = std::make_unique<TgxLookupService>(dictionary.get());
        parcels = dictionary->TableByBaseName("PARCELS");
        connection = std::make_unique<db::Connection>(settings);
    }

    schema::TjzField& field(const QString& name) const { return *parcels->Fields().FieldByBaseName(name); }
    /// The parcels' rows as a window opens them, editable.
    db::DataSet rows() const {
        db::DataSet set;
        set.open(*connection, "SELECT * FROM PARCELS ORDER BY ID");
        db::SchemaDataManager(*dictionary, nullptr).ApplyProperties(set, parcels, db::DataMode::Other);
        return set;
    }

    test::TempFolder folder;
    db::ConnectionSettings settings;
    std::shared_ptr<schema::TjzSchema> dictionary;
    std::unique_ptr<TgxLookupService> service;
    schema::TjzTable* parcels = nullptr;
    std::unique_ptr<db::Connection> connection;
};

/// Types as a user does, one key at a time (the test library knows only Latin keys).
void type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &key);
    }
}

void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(widget, key, modifiers);
}

TEST(Lookups, ReferencesReadTheParentRowsAndShowTheirTexts) {
    Registry registry;
    TgxLookupList& list = registry.service->LookupList();
    const schema::TjzField* owner = &registry.field("OWNER_ID");
    EXPECT_EQ(list.GetLookupStr(owner, 2), "ООО «Лес'ной»");
    EXPECT_EQ(list.Count(), 1);
    TgxLookup& lookup = list.Lookups(list.FindLookup(owner));
    EXPECT_EQ(lookup.CommandText(), "Select ID,NAME From OWNERS  Order By NAME");
    EXPECT_EQ(lookup.DataSet()->rowCount(), 3);
    // A key that is no row shows itself; nothing shows nothing and makes no look-up.
    EXPECT_EQ(list.GetLookupStr(owner, 77), "77");
    EXPECT_EQ(list.GetLookupStr(&registry.field("CADNUM"), 0), "");
    EXPECT_EQ(list.Count(), 1);
    // Any other field offers the distinct values of its own column.
    const int index = list.AddLookup(&registry.field("CADNUM"));
    EXPECT_EQ(list.Lookups(index).CommandText(), "Select CADNUM From PARCELS Group By CADNUM Order By CADNUM");
    EXPECT_EQ(list.Lookups(index).DataSet()->rowCount(), 2);

    // Rows narrowed to a value with a quote in it, compared as a value; the key search still sees every row.
    lookup.SetFilter("NAME", "ООО «Лес'ной»");
    EXPECT_EQ(lookup.DataSet()->rowCount(), 1);
    EXPECT_EQ(lookup.DataSet()->locate(0, 2), 0);
    EXPECT_EQ(lookup.DataSet()->locate(0, 1), -1);
    EXPECT_EQ(list.GetLookupStr(owner, 1), "Иванов Иван");
    lookup.SetFilter({}, Variant::null());
    EXPECT_EQ(lookup.DataSet()->rowCount(), 3);
    EXPECT_EQ(lookup.DataSet()->locate(0, 1), 0);

    // A column list from the file enters the statement only when the parent table has those columns.
    schema::TjzRelation* relation = owner->Relations().GetItem(0);
    relation->ExtendedProperties()->SetTempValueByName("LookupDisplayFieldList", "NAME, INN; DROP TABLE OWNERS");
    list.Clear();
    EXPECT_THROW(list.AddLookup(owner), EgxLookup);
    // The look-up stays with its field and shows keys as themselves rather than failing on every text.
    EXPECT_EQ(list.GetLookupStr(owner, 2), "2");
    relation->ExtendedProperties()->SetTempValueByName("LookupDisplayFieldList", "NAME, INN");
    list.Clear();
    EXPECT_EQ(list.GetLookupStr(owner, 2), "ООО «Лес'ной», 6902");
    EXPECT_THROW(TgxLookupList(nullptr), EgxLookup);
}

TEST(LookupService, TextsButtonsAndChoicesByTheFieldsMode) {
    Registry registry;
    TgxLookupService& service = *registry.service;
    const struct {
        const char* field;
        Variant value;
        QString text;
    } texts[] = {
        {"LANDUSE", Variant(qint64(1000)), "Сельскохозяйственное использование"},
        {"LANDUSE", Variant(twelveDigits), "малоэтажная многоквартирная застройка"},
        {"LANDUSE", "не код", "не код"},
        {"LANDUSE", Variant::null(), ""},
        {"ADDRESS", 2, "Тверская область, г. Тверь"},
        {"OWNER_ID", 1, "Иванов Иван"},
        {"PLAN", Variant(QByteArray(2048, 'x')), FormatBytes(2048)},
        {"PLAN", Variant(QByteArray()), ""},
        {"PLAN", 0, ""},
        {"PLAN", "путь", "(Файл)"},
        {"GEOMETRY", 5, "(Графика)"},
        {"CADNUM", "69:40", "69:40"},
    };
    for (const auto& row : texts)
        EXPECT_EQ(service.GetDisplayLookupText(&registry.field(row.field), row.value), row.text) << row.field;

    // Buttons: the full set for an editable look-up on a form; the list alone in a grid, when read-only, or for a
    // plain field; no dialog for a field that forbids it.
    db::DataSet rows = registry.rows();
    db::DataField& landuse = rows.field(rows.fieldIndex("LANDUSE"));
    const auto tags = [](const std::vector<LookupButton>& buttons) {
        std::vector<int> found;
        for (const LookupButton& button : buttons)
            found.push_back(button.tag);
        return found;
    };
    EXPECT_EQ(tags(service.CreateButtons(&landuse, false)), std::vector<int>({1, 2, 3}));
    EXPECT_EQ(tags(service.CreateButtons(&landuse, true)), std::vector<int>({3}));
    EXPECT_EQ(tags(service.CreateButtons(&rows.field(rows.fieldIndex("CADNUM")), false)), std::vector<int>({3}));
    registry.field("LANDUSE").SetFieldProperties(10001);
    EXPECT_EQ(tags(service.CreateButtons(&landuse, false)), std::vector<int>({2, 3}));
    landuse.readOnly = true;
    EXPECT_EQ(tags(service.CreateButtons(&landuse, false)), std::vector<int>({3}));
    landuse.readOnly = false;
    // The owner is chosen in the owners' form, offered only where a caller shows one; elsewhere the button is
    // there, disabled, and its hint says why.
    db::DataField& owner = rows.field(rows.fieldIndex("OWNER_ID"));
    std::vector<LookupButton> withheld = service.CreateButtons(&owner, false);
    EXPECT_EQ(tags(withheld), std::vector<int>({1, 2, 3}));
    EXPECT_FALSE(withheld[0].enabled);
    EXPECT_THAT(withheld[0].hint, HasText("форма таблицы, на которую ссылается поле, здесь не открывается"));
    EXPECT_FALSE(service.DoButtonClick(nullptr, &owner, LookupButton::ShowForm, 1));
    service.OnCreateMasterForm = [](QWidget*, const db::DataField*) {};
    EXPECT_EQ(tags(service.CreateButtons(&owner, false)), std::vector<int>({1, 2, 3}));
    EXPECT_TRUE(service.CreateButtons(&owner, false)[0].enabled);
    service.OnCreateMasterForm = {};

    // "Выбрать в диалоге" asks the classifier's chooser, and the twelve-digit code comes back whole.
    qint64 shownOn = -2;
    TgxKlassList::SetKlassChooser([&](TgxKlassList&, const Variant&, qint64 current) {
        shownOn = current;
        return twelveDigits;
    });
    const std::optional<Variant> chosen = service.DoButtonClick(nullptr, &landuse, LookupButton::ShowForm, 1000);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(V2I64(*chosen), twelveDigits);
    EXPECT_EQ(shownOn, 1000);
    TgxKlassList::SetKlassChooser([](TgxKlassList&, const Variant&, qint64) { return qint64(-1); });
    EXPECT_FALSE(service.DoButtonClick(nullptr, &landuse, LookupButton::ShowForm, 1000));
    TgxKlassList::SetKlassChooser({});
    EXPECT_TRUE(service.DoButtonClick(nullptr, &landuse, LookupButton::SetNull, 1000)->isNull());
    EXPECT_FALSE(service.DoButtonClick(nullptr, &landuse, LookupButton::DropDown, 1000));

    // A change announced on the bus reads the owners again; a table the schema lacks changes nothing.
    registry.connection->exec("INSERT INTO OWNERS (ID, NAME) VALUES (4, 'Новый владелец')");
    EXPECT_EQ(service.GetDisplayLookupText(&registry.field("OWNER_ID"), 4), "4");
    DataChangedMessage unknown;
    unknown.tableName = "NOWHERE";
    gxMessageManager().SendMessage(unknown);
    EXPECT_EQ(service.GetDisplayLookupText(&registry.field("OWNER_ID"), 4), "4");
    DataChangedMessage owners;
    owners.tableName = "owners";
    gxMessageManager().SendMessage(owners);
    EXPECT_EQ(service.GetDisplayLookupText(&registry.field("OWNER_ID"), 4), "Новый владелец");

    // A data set keeps the text handler it was given; once the service is gone it shows the value itself, and the
    // schema holds no handler of it.
    const auto& ownerField = rows.field(rows.fieldIndex("OWNER_ID"));
    EXPECT_EQ(ownerField.getText(2), "ООО «Лес'ной»");
    registry.service.reset();
    EXPECT_FALSE(registry.dictionary->OnLookupFieldGetText);
    EXPECT_EQ(ownerField.getText(2), "2");
    EXPECT_THROW(TgxLookupService(nullptr), EgxLookupService);
}

TEST(ElementTreeModel, WordsFindTheirElementsInAnyAlphabetAndLetterCase) {
    // Latin and Cyrillic names are searched one byte a letter, names with other letters as they are; a word finds
    // an element whichever way either is kept.
    TgxTreeElements elements;
    for (const char* name : {"Лесная улица", "Café Üst", "Әлем көше", "Ёлка", "Street 5"})
        elements.AddNew(nullptr).SetName(QString::fromUtf8(name));
    ElementTreeModel model;
    model.setElements(&elements);
    const std::pair<const char*, QStringList> cases[] = {
        {"лес УЛ", {"Лесная улица"}},    {"CAFÉ", {"Café Üst"}}, {"üst caf", {"Café Üst"}},
        {"ӘЛЕМ", {"Әлем көше"}},         {"ем", {"Әлем көше"}},  {"ЁЛ", {"Ёлка"}},
        {"t", {"Café Üst", "Street 5"}}, {"ә ул", {}},           {"\"лесная улица\"", {"Лесная улица"}},
    };
    for (const auto& [typed, expected] : cases) {
        model.narrow(searchWords(QString::fromUtf8(typed)));
        QStringList found;
        for (int row = 0; row < model.rowCount(); ++row)
            found << model.element(model.index(row, 0))->Name();
        found.sort();
        QStringList wanted = expected;
        wanted.sort();
        EXPECT_EQ(found, wanted) << typed;
    }
}

namespace {

/// What a narrowed tree shows: each row as its depth and Id, in the order shown, with whether it opens.
struct Shown {
    std::vector<std::tuple<int, qint64, bool>> rows;
    qint64 firstLeaf = -1;
    int foundCount = 0;
    bool operator==(const Shown&) const = default;
};

void collectRows(const ElementTreeModel& model, const QModelIndex& parent, int depth, Shown& shown) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        shown.rows.emplace_back(depth, model.element(index)->Id(), model.hasChildren(index));
        collectRows(model, index, depth + 1, shown);
    }
}

Shown shown(const ElementTreeModel& model) {
    Shown result;
    collectRows(model, {}, 0, result);
    result.firstLeaf = model.firstLeaf() ? model.firstLeaf()->Id() : -1;
    result.foundCount = model.foundCount();
    return result;
}

} // namespace

TEST(ElementTreeModel, TypingKeyByKeyShowsWhatTheWholeTextFindsAtOnce) {
    // A search that adds to the last looks only among what that one found; whatever was typed before, each text must
    // show what a model that sees it first shows.
    TgxTreeElements elements;
    elements.SetMaxIdLength(6);
    const std::pair<int, const char*> rows[] = {
        {0, "Земли населённых пунктов"},
        {1, "Жилая застройка"},
        {2, "Малоэтажная застройка"},
        {2, "Среднеэтажная ЗАСТРОЙКА"},
        {1, "Застройка 77"},
        {0, "Земли лесного фонда"},
        {1, "Ёлочный питомник"},
        {1, "Елово-пихтовый лес"},
        {1, "Әлем көше 707"},
        {0, "Café Üst"},
        {1, "Застройка участка 7"},
        {2, "Застройка"},
    };
    std::vector<TgxTreeElement*> path;
    for (const auto& [depth, name] : rows) {
        path.resize(depth);
        TgxTreeElement& element = elements.AddNew(path.empty() ? nullptr : path.back());
        element.SetName(QString::fromUtf8(name));
        path.push_back(&element);
    }
    ElementTreeModel typed;
    typed.setElements(&elements);
    // Letters added and taken back, words added, changed and reordered, letter case, ё apart from е, codes, quotes.
    const char* texts[] = {"з",
                           "за",
                           "заС",
                           "застр",
                           "застройка",
                           "застройка ",
                           "застройка 7",
                           "застройка 77",
                           "застройка 7",
                           "застройка",
                           "застр",
                           "з",
                           "",
                           "0",
                           "00",
                           "000007",
                           "7",
                           "77",
                           "707",
                           "ё",
                           "ёл",
                           "е",
                           "ел",
                           "ело",
                           "ә",
                           "әлем 7",
                           "әлем 70",
                           "лем әлем",
                           "caf",
                           "café",
                           "üst café",
                           "\"жилая застройка\"",
                           "\"жилая застройка",
                           "застройка застройка",
                           "7 7",
                           "лес",
                           "лес е",
                           "лес ел",
                           "е лес",
                           "x",
                           "xy",
                           ""};
    for (const char* text : texts) {
        typed.narrow(searchWords(QString::fromUtf8(text)));
        ElementTreeModel fresh;
        fresh.setElements(&elements);
        fresh.narrow(searchWords(QString::fromUtf8(text)));
        EXPECT_EQ(shown(typed), shown(fresh)) << text;
    }
    // Nor do the two agree on nothing: a word in the code and one in the name keep two leaves and their groups.
    typed.narrow(searchWords("застройка 7"));
    const Shown found = shown(typed);
    using Row = std::tuple<int, qint64, bool>;
    EXPECT_EQ(found.rows, (std::vector<Row>{{0, 1, true}, {1, 5, false}, {0, 10, true}, {1, 11, false}}));
    EXPECT_EQ(found.firstLeaf, 5);
    EXPECT_EQ(found.foundCount, 4);
}

TEST(TgxLookupTree, TypingNarrowsTheTreeAndOnlyAChoiceSetsTheValue) {
    Registry registry;
    db::DataSet rows = registry.rows();
    QWidget window;
    TgxLookupTree* tree = static_cast<TgxLookupTree*>(
        createFieldEditor(rows, rows.fieldIndex("LANDUSE"), 1, {registry.service.get()}, &window));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->objectName(), "LookupTree");
    window.show();
    QApplication::setActiveWindow(&window);
    tree->setFocus();
    EXPECT_EQ(tree->lineEdit()->text(), "");
    ASSERT_NE(tree->button(LookupButton::ShowForm), nullptr);

    // Two words, each in the code or the name: the twelve-digit leaf and its ancestor remain, the leaf selected.
    type(tree->lineEdit(), "мало 1234");
    ASSERT_TRUE(tree->droppedDown());
    EXPECT_EQ(tree->treeType(), TgxLookupTree::TreeType::ttKlass);
    ElementTreeModel& model = tree->model();
    EXPECT_EQ(model.rowCount(), 1);
    const QModelIndex top = model.index(0, 0);
    EXPECT_EQ(model.rowCount(top), 1);
    EXPECT_EQ(model.element(tree->Tree()->currentIndex())->Id(), twelveDigits);
    EXPECT_TRUE(model.data(model.index(0, 0, top), Qt::FontRole).value<QFont>().bold());
    // Escape closes the list and leaves the value as it was.
    press(tree->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(tree->droppedDown());
    EXPECT_TRUE(rows.value(1, rows.fieldIndex("LANDUSE")).isNull());

    // Opened again by typing, Enter chooses the leaf, and its code reaches the row whole.
    tree->lineEdit()->clear();
    type(tree->lineEdit(), "малоэтажная");
    press(tree->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(tree->droppedDown());
    EXPECT_EQ(tree->value().toLongLong(), twelveDigits);
    EXPECT_EQ(rows.value(1, rows.fieldIndex("LANDUSE")).toLongLong(), twelveDigits);
    EXPECT_EQ(tree->lineEdit()->text(), "малоэтажная многоквартирная застройка");

    // Alt+Down shows the whole tree on the current value; a quoted phrase is one word, blanks included.
    press(tree->lineEdit(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(tree->droppedDown());
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.element(tree->Tree()->currentIndex())->Id(), twelveDigits);
    tree->ApplySearchFilter("\"жилая застройка\"");
    EXPECT_EQ(model.rowCount(), 1);
    tree->ApplySearchFilter("\"жилая  застройка");
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(searchWords("\"жилая застройка"), QStringList({"жилая", "застройка"}));
    EXPECT_EQ(searchWords("\"a b\" c"), QStringList({"a b", "c"}));

    // With only leaves allowed, Enter on a branch keeps the list open; losing the focus closes it without a value.
    registry.field("LANDUSE").SetFieldProperties(10002);
    tree->ApplySearchFilter("");
    tree->Tree()->setCurrentIndex(model.index(0, 0));
    press(tree->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(tree->droppedDown());
    QLineEdit other(&window);
    other.show();
    other.setFocus();
    EXPECT_FALSE(tree->droppedDown());
    EXPECT_EQ(rows.value(1, rows.fieldIndex("LANDUSE")).toLongLong(), twelveDigits);
    // So does a click elsewhere, whatever has the focus.
    tree->setFocus();
    press(tree->lineEdit(), Qt::Key_F4);
    ASSERT_TRUE(tree->droppedDown());
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(5, window.height() - 5));
    EXPECT_FALSE(tree->droppedDown());
    EXPECT_EQ(rows.value(1, rows.fieldIndex("LANDUSE")).toLongLong(), twelveDigits);

    // Ctrl+Del clears to nothing; a text typed and never chosen is no value.
    tree->setFocus();
    press(tree->lineEdit(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(rows.value(1, rows.fieldIndex("LANDUSE")).isNull());
    tree->setValue(qint64(1000));
    EXPECT_EQ(tree->PrepareEditValue().toLongLong(), 1000);
    tree->lineEdit()->setText("что-то своё");
    EXPECT_TRUE(tree->PrepareEditValue().isNull());

    // A refresh reads the classifier anew, as new elements: the next drop-down shows them, not the ones it had.
    registry.field("LANDUSE").SetFieldProperties(0);
    registry.connection->exec("INSERT INTO KLASSELEMENTS (SEQ_NO, ID, KLASS_ID, IDK, PARENT_ID, NAME, SHORTNAME) "
                              "VALUES (901, 901, 1, 3000, NULL, 'земли запаса', '')");
    registry.service->Refresh(&registry.field("LANDUSE"));
    tree->setValue(QVariant());
    press(tree->lineEdit(), Qt::Key_F4);
    ASSERT_TRUE(tree->droppedDown());
    EXPECT_EQ(model.rowCount(), 3);
    press(tree->lineEdit(), Qt::Key_Escape);
}

TEST(TgxLookupTree, ADatabaseWithoutTheClassifierTablesIsToldInRussian) {
    Registry registry;
    registry.connection->exec("DROP TABLE KLASSELEMENTS");
    registry.connection->exec("DROP TABLE adrElements");
    db::DataSet rows = registry.rows();
    QWidget window;
    for (const char* column : {"LANDUSE", "ADDRESS"}) {
        auto* tree = static_cast<TgxLookupTree*>(
            createFieldEditor(rows, rows.fieldIndex(column), 0, {registry.service.get()}, &window));
        window.show();
        press(tree->lineEdit(), Qt::Key_F4);
        EXPECT_FALSE(tree->droppedDown()) << column;
        EXPECT_TRUE(tree->lastError().contains(QRegularExpression("[а-яА-Я]"))) << tree->lastError().toStdString();
    }
    // The cell still shows a text: the error's own.
    EXPECT_FALSE(rows.text(0, rows.fieldIndex("LANDUSE")).isEmpty());
}

TEST(TgxLookupGrid, TheOwnersNarrowByWordsAndTheKeyIsChosen) {
    Registry registry;
    db::DataSet rows = registry.rows();
    QWidget window;
    auto* grid = static_cast<TgxLookupGrid*>(
        createFieldEditor(rows, rows.fieldIndex("OWNER_ID"), 1, {registry.service.get()}, &window));
    ASSERT_NE(grid, nullptr);
    window.show();
    grid->setFocus();
    type(grid->lineEdit(), "пётр");
    ASSERT_TRUE(grid->droppedDown());
    // The narrowing waits for the typing to pause.
    EXPECT_TRUE(QTest::qWaitFor([grid] { return grid->shownRows() == 1; }));
    // The key column is hidden by its mode: the name alone is the list.
    EXPECT_EQ(grid->listFieldIndex(), 0);
    EXPECT_TRUE(grid->Grid()->isColumnHidden(0));
    press(grid->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(rows.value(1, rows.fieldIndex("OWNER_ID")).toInt(), 3);
    EXPECT_EQ(grid->lineEdit()->text(), "Петров Пётр");
    // An empty text shows every row again.
    press(grid->lineEdit(), Qt::Key_F4);
    ASSERT_TRUE(grid->droppedDown());
    EXPECT_EQ(grid->shownRows(), 3);
    press(grid->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(grid->droppedDown());
    EXPECT_EQ(rows.value(1, rows.fieldIndex("OWNER_ID")).toInt(), 3);

    // The owners read anew after a change on the bus: the editor shows the chosen owner's new name at once, and the
    // next drop-down shows the new row.
    registry.connection->exec("INSERT INTO OWNERS (ID, NAME) VALUES (4, 'Новый владелец')");
    registry.connection->exec("UPDATE OWNERS SET NAME = 'Петрова Анна' WHERE ID = 3");
    DataChangedMessage owners;
    owners.tableName = "OWNERS";
    gxMessageManager().SendMessage(owners);
    EXPECT_EQ(grid->lineEdit()->text(), "Петрова Анна");
    press(grid->lineEdit(), Qt::Key_F4);
    ASSERT_TRUE(grid->droppedDown());
    EXPECT_EQ(grid->shownRows(), 4);
    press(grid->lineEdit(), Qt::Key_Escape);
}

/// A text typed in hectares into `line`: whether `accept` takes it, and what the area column then holds (null apart
/// from 0).
struct TypedArea {
    const char* typed;
    bool accepted;
    QVariant stored;
};

void expectTypedAreas(const db::DataSet& rows, int area, QLineEdit* line, const std::function<bool()>& accept,
                      std::initializer_list<TypedArea> entries) {
    for (const TypedArea& entry : entries) {
        line->setText(entry.typed);
        line->setModified(true);
        EXPECT_EQ(accept(), entry.accepted) << entry.typed;
        EXPECT_EQ(rows.value(0, area), entry.stored) << entry.typed;
        EXPECT_EQ(rows.value(0, area).isNull(), entry.stored.isNull()) << entry.typed;
    }
}

TEST(TgxUnitEdit, AreasAreTypedInTheUnitAndStoredInSquareMetres) {
    Registry registry;
    TgxUnits units(registry.dictionary.get());
    addAreaUnits(units);
    registry.field("AREA").FieldMode()->SetClassChapter(2);
    db::DataSet rows = registry.rows();
    const int area = rows.fieldIndex("AREA");
    QWidget window;
    auto* edit = static_cast<TgxUnitEdit*>(createFieldEditor(rows, area, 0, {registry.service.get(), &units}, &window));
    ASSERT_NE(edit, nullptr);
    window.show();
    EXPECT_EQ(edit->GetUnitButton()->text(), "га");
    EXPECT_EQ(edit->lineEdit()->text(), "12,3457");
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    EXPECT_EQ(edit->lineEdit()->text(), "12,34567");

    expectTypedAreas(rows, area, edit->lineEdit(), [edit] { return edit->acceptText(); },
                     {
                         {"1,5", true, 15000.0},
                         {"2.25", true, 22500.0},
                         {"полтора", false, 22500.0},
                         {"", true, QVariant()},
                     });
    EXPECT_EQ(edit->lastError(), "");
    edit->lineEdit()->setText("полтора");
    edit->acceptText();
    EXPECT_EQ(edit->lastError(), "Значение «полтора» не является числом.");

    // The button steps past the last unit to the first, for every editor of the field, and renames the column.
    QTest::mouseClick(edit->GetUnitButton(), Qt::LeftButton);
    EXPECT_EQ(V2I(registry.field("AREA").FieldMode()->ClassChapter()), 0);
    EXPECT_EQ(edit->GetUnitButton()->text(), "м²");
    EXPECT_EQ(rows.field(area).caption, "Площадь, м², м²");
    TgxUnitEdit bare;
    EXPECT_EQ(bare.GetButtonCaption(), "нет ед.изм.");
    EXPECT_EQ(bare.GetLabelCaption(), "Нет поля");
}

TEST(TgxEditUnit, TheValueIsShownInTheChosenUnitAndStoredInTheBaseOne) {
    Registry registry;
    TgxUnits units(registry.dictionary.get());
    addAreaUnits(units);
    db::DataSet rows = registry.rows();
    const int area = rows.fieldIndex("AREA");
    QWidget window;
    auto* panel = new TgxEditUnit(&window);
    panel->SetUnits(&units);
    panel->SetDataSource(&rows, 0);
    panel->SetDataField("AREA");
    panel->Init();
    ASSERT_EQ(panel->Combo()->count(), 3);
    EXPECT_EQ(panel->UnitType(), 0);
    panel->SetUnitType(2);
    EXPECT_EQ(panel->Combo()->currentText(), "га");
    EXPECT_EQ(panel->Display()->text(), "12,3457");
    EXPECT_EQ(panel->Edit()->text(), "123456.7") << "the hidden line holds the stored value";
    EXPECT_EQ(panel->Display()->toolTip(), rows.field(area).caption + ", га");

    QSignalSpy changes(panel, &TgxEditUnit::OnChange);
    expectTypedAreas(rows, area, panel->Display(), [panel] { return panel->acceptDisplay(); },
                     {
                         {"1,5", true, 15000.0},
                         {"2 000,5", true, 20005000.0},
                         {"полтора", false, 20005000.0},
                         {"", true, QVariant()},
                     });
    EXPECT_EQ(changes.count(), 3) << "a refused text writes nothing";
    panel->Display()->setText("полтора");
    panel->Display()->setModified(true);
    EXPECT_FALSE(panel->acceptDisplay());
    EXPECT_EQ(panel->lastError(), "Значение «полтора» не является числом.");
    EXPECT_EQ(panel->Display()->text(), "полтора") << "the typing stays to be mended";

    // A value written elsewhere is shown after the data changed; another unit shows it anew.
    rows.setValue(0, area, 25000.0);
    panel->DataChanged();
    EXPECT_EQ(panel->Display()->text(), "2,5000");
    panel->SetUnitType(0);
    EXPECT_EQ(panel->Display()->text(), QString("25\u00A0000,00"));

    // A double click steps to the next unit, past the last to the first, and hands the focus to the list.
    window.show();
    QApplication::setActiveWindow(&window);
    panel->SetUnitType(2);
    QTest::mouseDClick(panel->Display(), Qt::LeftButton);
    EXPECT_EQ(panel->UnitType(), 0);
    EXPECT_TRUE(panel->Combo()->hasFocus());

    rows.field(area).readOnly = true;
    panel->SetDataField("AREA");
    EXPECT_TRUE(panel->Display()->isReadOnly());
}

TEST(FieldEditors, AUserWhoMayOnlyReadGetsReadOnlyEditorsAndAnEngineerEditableOnes) {
    Registry registry;
    TgxUnits units(registry.dictionary.get());
    addAreaUnits(units);
    const EditorContext context{registry.service.get(), &units};
    const char* const columns[] = {"CADNUM", "AREA", "LANDUSE", "ADDRESS", "OWNER_ID", "PLAN"};
    for (const char* name : {"sidorov", "ivanov"}) {
        const bool reader = QString(name) == "sidorov";
        db::DataSet rows;
        rows.open(*registry.connection, "SELECT * FROM PARCELS ORDER BY ID");
        db::SchemaDataManager(*registry.dictionary, registry.dictionary->UserByBaseName(name))
            .ApplyProperties(rows, registry.parcels, db::DataMode::Browse);
        db::DataSetModel model(rows);
        QWidget window;
        for (const char* column : columns) {
            const int index = rows.fieldIndex(column);
            EXPECT_EQ(bool(model.flags(model.index(0, index)) & Qt::ItemIsEditable), !reader) << name << column;
            BoundEdit* edit = createFieldEditor(rows, index, 0, context, &window);
            if (!edit)
                continue;
            EXPECT_EQ(edit->lineEdit()->isReadOnly(), reader) << name << column;
            // Clearing from the keyboard writes nothing for the reader.
            const QVariant before = rows.value(0, index);
            edit->lineEdit()->setFocus();
            press(edit->lineEdit(), Qt::Key_Delete, Qt::ControlModifier);
            if (reader) {
                EXPECT_EQ(rows.value(0, index), before) << column;
            }
            // Its buttons, pressed, say why nothing happens.
            const auto changing = [](const QToolButton* each) {
                return !each->property("tag").isValid() && each->isVisibleTo(each->window());
            };
            const QList<QToolButton*> buttons = edit->findChildren<QToolButton*>();
            if (const auto button = std::ranges::find_if(buttons, changing); button != buttons.end() && reader) {
                QSignalSpy told(edit, &BoundEdit::refused);
                window.show();
                QTest::mouseClick(*button, Qt::LeftButton);
                ASSERT_EQ(told.size(), 1) << column;
                // The right that the user lacks is the cause, and so it is named.
                EXPECT_THAT(told[0][0].toString(), HasText("нет права изменять")) << column;
            }
        }
    }
}

TEST(FieldEditors, ATableViewEditsLookupCellsAndTheCodeReachesTheDatabaseWhole) {
    Registry registry;
    db::DataSet rows = registry.rows();
    db::DataSetModel model(rows);
    QTableView view;
    view.setModel(&model);
    installFieldDelegates(view, rows, {registry.service.get()});
    const int landuse = rows.fieldIndex("LANDUSE");
    EXPECT_NE(dynamic_cast<CellDelegate*>(view.itemDelegateForColumn(landuse)), nullptr);
    EXPECT_EQ(view.itemDelegateForColumn(rows.fieldIndex("CADNUM")), nullptr);
    EXPECT_EQ(editorNameOf(rows.field(rows.fieldIndex("PLAN"))), "vrDBBlobEdit");
    EXPECT_EQ(editorNameOf(rows.field(rows.fieldIndex("AREA"))), "vrDBUnitEdit");
    EXPECT_EQ(editorNameOf(rows.field(rows.fieldIndex("OWNER_ID"))), "vrDBLookupGrid");
    EXPECT_EQ(editorNameOf(rows.field(rows.fieldIndex("ADDRESS"))), "vrLookupTree");
    view.resize(1000, 300);
    view.show();
    QApplication::setActiveWindow(&view);
    EXPECT_EQ(model.index(0, landuse).data().toString(), "Сельскохозяйственное использование");

    const QModelIndex cell = model.index(1, landuse);
    view.setCurrentIndex(cell);
    view.edit(cell);
    auto* tree = view.findChild<TgxLookupTree*>("LookupTreeCell");
    ASSERT_NE(tree, nullptr);
    // In a cell the list is the only button, and the editor is bound to the cell's column.
    EXPECT_EQ(tree->button(LookupButton::ShowForm), nullptr);
    EXPECT_EQ(GetFieldName(tree), "LANDUSE");
    type(tree->lineEdit(), "мало");
    ASSERT_TRUE(tree->droppedDown());
    press(tree->lineEdit(), Qt::Key_Return);
    press(tree->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows.value(1, landuse).toLongLong() == twelveDigits; }));
    rows.post(*registry.connection, "PARCELS", "ID");
    QSqlQuery stored = registry.connection->select("SELECT LANDUSE FROM PARCELS WHERE ID = 2");
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toLongLong(), twelveDigits);

    // Binding: a column of a view over rows is bound to its field; any other model is no binding we know.
    EXPECT_EQ(GetField(ViewColumn{&view, landuse}), &rows.field(landuse));
    EXPECT_EQ(GetColumnByFieldName(view, "landuse"), landuse);
    QLineEdit plain;
    EXPECT_FALSE(SetFieldName(&plain, "AREA"));
    setFieldTag(plain, &rows.field(0));
    EXPECT_EQ(GetFieldName(&plain), "ID");
    QStandardItemModel foreign;
    QTableView other;
    other.setModel(&foreign);
    const auto bindingError = [](const ViewColumn& column) {
        try {
            GetField(column);
        } catch (const EgxException& error) {
            return error.message();
        }
        return QString();
    };
    EXPECT_EQ(bindingError({&other, 0}), "Неизвестный тип биндинга [QStandardItemModel] у объекта [QTableView]");
    QTableView empty;
    EXPECT_EQ(bindingError({&empty, 0}), "Не назначен биндинг для объекта [QTableView]");

    using F = FilterOperator;
    EXPECT_EQ(GetSupportedFilterOperators("vrLookupTree", true, false),
              std::vector<F>({F::fcoEqual, F::fcoNotEqual, F::fcoBlanks, F::fcoNonBlanks}));
    EXPECT_EQ(GetSupportedFilterOperators("vrDBLookupGrid", true, true),
              std::vector<F>({F::fcoEqual, F::fcoNotEqual, F::fcoBlanks, F::fcoNonBlanks, F::fcoLike, F::fcoNotLike,
                              F::fcoInList, F::fcoNotInList}));
    EXPECT_EQ(GetSupportedFilterOperators("vrDBUnitEdit", false, false).size(), 10u);
}

TEST(FieldEditors, AnAreaCellRefusesATextThatIsNoNumberAndKeepsItsValue) {
    Registry registry;
    registry.service.reset();
    // What a window keeps for its schema: the service and the units of area.
    SchemaEditors editors(registry.dictionary.get());
    registry.field("AREA").FieldMode()->SetClassChapter(2);
    db::DataSet rows = registry.rows();
    db::DataSetModel model(rows);
    QTableView view;
    view.setModel(&model);
    installFieldDelegates(view, rows, editors.context());
    view.show();
    QApplication::setActiveWindow(&view);
    const int area = rows.fieldIndex("AREA");
    EXPECT_EQ(model.index(0, area).data().toString(), "12,3457");
    // A text that is no number keeps the editor open with what was typed; Escape leaves the cell as it was.
    view.edit(model.index(0, area));
    auto* refused = view.findChild<TgxUnitEdit*>("UnitEditCell");
    ASSERT_NE(refused, nullptr);
    refused->lineEdit()->setText("полтора");
    refused->lineEdit()->setModified(true);
    press(refused->lineEdit(), Qt::Key_Return);
    QTest::qWait(20);
    ASSERT_EQ(view.findChild<TgxUnitEdit*>("UnitEditCell"), refused);
    EXPECT_EQ(refused->lineEdit()->text(), "полтора");
    EXPECT_EQ(refused->lastError(), "Значение «полтора» не является числом.");
    press(refused->lineEdit(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.findChild<TgxUnitEdit*>("UnitEditCell"); }));
    EXPECT_EQ(rows.value(0, area).toDouble(), 123456.7);

    const struct {
        const char* typed;
        QVariant stored;
    } entries[] = {{"1,5", 15000.0}, {"", QVariant()}};
    for (const auto& entry : entries) {
        view.edit(model.index(0, area));
        auto* edit = view.findChild<TgxUnitEdit*>("UnitEditCell");
        ASSERT_NE(edit, nullptr) << entry.typed;
        edit->lineEdit()->setText(entry.typed);
        edit->lineEdit()->setModified(true);
        press(edit->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view.findChild<TgxUnitEdit*>("UnitEditCell"); }));
        EXPECT_EQ(rows.value(0, area), entry.stored) << entry.typed;
        EXPECT_EQ(rows.value(0, area).isNull(), entry.stored.isNull()) << entry.typed;
    }
}

TEST(TgxBlobEdit, APictureLoadedShowsItsSize) {
    Registry registry;
    db::DataSet rows = registry.rows();
    const int plan = rows.fieldIndex("PLAN");
    QWidget window;
    auto* blob = static_cast<TgxBlobEdit*>(createFieldEditor(rows, plan, 0, {registry.service.get()}, &window));
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->lineEdit()->text(), "");
    QFile picture(registry.folder.path("plan.png"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(QByteArray(3000, '\x89'));
    picture.close();
    blob->loadFile(picture.fileName());
    EXPECT_EQ(rows.value(0, plan).toByteArray().size(), 3000);
    EXPECT_EQ(blob->lineEdit()->text(), FormatBytes(3000));
    blob->saveFile(registry.folder.path("copy.png"));
    EXPECT_EQ(QFileInfo(registry.folder.path("copy.png")).size(), 3000);
    EXPECT_THROW(blob->loadFile(registry.folder.path("missing.png")), EgxException);
    EXPECT_EQ(rows.value(0, plan).toByteArray().size(), 3000);

    // A column that the user may not change offers only to save the file: loading and clearing would do nothing.
    rows.field(plan).readOnly = true;
    auto* kept = static_cast<TgxBlobEdit*>(createFieldEditor(rows, plan, 0, {registry.service.get()}, &window));
    const auto enabled = [kept](const char* name) { return kept->findChild<QToolButton*>(name)->isEnabled(); };
    EXPECT_FALSE(enabled("LoadBtn"));
    EXPECT_FALSE(enabled("ClearBtn"));
    EXPECT_TRUE(enabled("SaveBtn"));
}

/// The example read from its file, with no database behind it, whose owners' table lives in the workbook or Access
/// file `file` under the column names `columns` (key, name, tax number).
std::shared_ptr<schema::TjzSchema> ownersInFile(const test::TempFolder& folder, const QString& file,
                                                const QStringList& columns) {
    QByteArray text = exampleText();
    const int owners = text.indexOf("BaseName=\"OWNERS\"");
    const QByteArray local = "Outer=\"0\" OuterSourceName=\"\"";
    text.replace(text.indexOf(local, owners), local.size(), "Outer=\"1\" OuterSourceName=\"" + toAnsi(file) + "\"");
    // An outer table's full name is made from its source and title when the file stores none.
    text.replace("FullName=\"OWNERS\"", "FullName=\"\"");
    text.replace(text.indexOf("TreeFields=\"NAME\"", owners), 17, "TreeFields=\"" + columns[1].toUtf8() + "\"");
    const char* const ids[] = {"9", "10", "11"};
    const char* const names[] = {"ID", "NAME", "INN"};
    for (int i = 0; i < 3; ++i)
        text.replace(QByteArray("ID=\"") + ids[i] + "\" BaseName=\"" + names[i] + "\"",
                     QByteArray("ID=\"") + ids[i] + "\" BaseName=\"" + columns[i].toUtf8() + "\"");
    const QString copy = folder.write(QFileInfo(file).fileName() + ".xml", text);
    auto dictionary = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    dictionary->OpenFile(copy);
    return dictionary;
}

/// An owner's name through the reference, and the distinct tax numbers, read from the owners' file.
void expectOwnersRead(schema::TjzSchema& dictionary, const QString& name, const QString& inn) {
    TgxLookupService service(&dictionary);
    TgxLookupList& list = service.LookupList();
    const schema::TjzField* owner = dictionary.TableByBaseName("PARCELS")->Fields().FieldByBaseName("OWNER_ID");
    const schema::TjzTable* owners = dictionary.TableByBaseName("OWNERS");
    EXPECT_EQ(list.GetLookupStr(owner, 2), "ООО «Лес'ной»");
    EXPECT_EQ(list.GetLookupStr(owner, 77), "77");
    TgxLookup& reference = list.Lookups(list.FindLookup(owner));
    ASSERT_NE(reference.DataSet(), nullptr);
    EXPECT_EQ(reference.DataSet()->rowCount(), 3);
    // The table's properties reach the rows without a database: each column knows its field.
    const int nameColumn = reference.DataSet()->fieldIndex(name);
    ASSERT_GE(nameColumn, 0);
    EXPECT_EQ(reference.DataSet()->field(nameColumn).tag, owners->Fields().FieldByBaseName(name));
    EXPECT_EQ(reference.DataSet()->value(0, nameColumn).toString(), "Иванов Иван") << "ordered by the name";
    TgxLookup& numbers = list.Lookups(list.AddLookup(owners->Fields().FieldByBaseName(inn)));
    EXPECT_EQ(numbers.CommandText(), Format("Select %0:s From OWNERS Group By %0:s Order By %0:s", inn));
    ASSERT_NE(numbers.DataSet(), nullptr);
    ASSERT_EQ(numbers.DataSet()->rowCount(), 2);
    EXPECT_EQ(numbers.DataSet()->value(1, 0).toString(), "6902");
}

TEST(Lookups, ATableNamesItsSheetAsTheWorkbookListsIt) {
    for (const auto& [name, sheet] : std::vector<std::pair<QString, QString>>{
             {"'Лист 1$'", "Лист 1"}, {"Лист1$", "Лист1"}, {"Лист1$A1:C9", "Лист1"}, {"OWNERS", "OWNERS"}})
        EXPECT_EQ(workbookSheetName(name), sheet) << name;
}

TEST(Lookups, WorkbookAndAccessTablesAreReadFromTheFileTheTableNames) {
    test::TempFolder folder;
    const QByteArray owners = "1,Иванов Иван,6901\n2,ООО «Лес'ной»,6902\n3,Петров Пётр,6901\n";
    // A workbook written by Calc; its columns are named as a sheet's are, its first row is data.
    const ProcessResult converted =
        test::runOffice(folder, {"--infilter=CSV:44,34,76", "--convert-to", "xls", "--outdir", folder.path(),
                                 folder.write("OWNERS.csv", owners)});
    const QString book = folder.path("OWNERS.xls");
    ASSERT_TRUE(FileExists(book)) << QString::fromUtf8(converted.errors);
    auto workbook = ownersInFile(folder, book, {"F1", "F2", "F3"});
    ASSERT_EQ(workbook->TableByBaseName("OWNERS")->TableType(), schema::TjzTableType::ttExcel);
    expectOwnersRead(*workbook, "F2", "F3");
    TgxLookupList list(workbook.get());
    list.AddLookup(workbook->TableByBaseName("PARCELS")->Fields().FieldByBaseName("OWNER_ID"));
    // The sheet is the table's base name; the command names the table by its full name, an outer table's own.
    EXPECT_EQ(list.Lookups(0).CommandText(), "Select F1,F2 From СОБСТВЕННИКИ  Order By F2");

    // An Access table keeps its columns' names. mdbtools cannot write a file, so tools of the same output stand in.
    const QString access = folder.write("owners.mdb", QByteArray(4096, '\0'));
    const QString tables = folder.write("tools/mdb-tables", "#!/bin/sh\necho OWNERS\n");
    const QString export_ =
        folder.write("tools/mdb-export", "#!/bin/sh\ncat \"" + folder.path("export.csv").toUtf8() + "\"\n");
    folder.write("export.csv", "ID,NAME,INN\n" + QByteArray(owners).replace("Иванов Иван", "\"Иванов Иван\""));
    for (const QString& tool : {tables, export_})
        QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folder.path("tools").toUtf8() + ":" + path);
    auto database = ownersInFile(folder, access, {"ID", "NAME", "INN"});
    expectOwnersRead(*database, "NAME", "INN");

    // A file that is missing, or that lacks the table, is told with the look-up's name; its keys show as themselves.
    struct Case {
        QString file;
        QString says;
    };
    for (const Case& broken : {Case{folder.path("нет.xls"), "не найден"}, Case{access, "нет листа или таблицы"}}) {
        if (broken.file == access)
            folder.write("tools/mdb-tables", "#!/bin/sh\necho PARCELS\n");
        auto dictionary = ownersInFile(folder, broken.file, {"ID", "NAME", "INN"});
        TgxLookupService service(dictionary.get());
        const schema::TjzField* owner = dictionary->TableByBaseName("PARCELS")->Fields().FieldByBaseName("OWNER_ID");
        try {
            service.LookupList().AddLookup(owner);
            ADD_FAILURE() << broken.file.toStdString();
        } catch (const EgxException& error) {
            EXPECT_TRUE(error.message().startsWith("Ошибка при загрузке справочника [")) << error.message();
            EXPECT_TRUE(error.message().contains(broken.says)) << error.message();
        }
        EXPECT_EQ(service.LookupList().GetLookupStr(owner, 2), "2");
    }
    qputenv("PATH", path);
}

} // namespace
} // namespace kivo::lookups
