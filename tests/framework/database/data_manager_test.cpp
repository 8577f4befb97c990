#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "framework/database/data_manager.h"
#include "framework/database/generate.h"
#include "framework/schema/core/extended.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/schema/objects/users.h"
#include "tests/framework/database/servers.h"
#include "tests/support/test.h"

namespace kivo::test {
namespace {

using db::DataMode;

/// The example generated into a SQLite file and into a database of the cluster, with its dictionary open.
class DataManager : public testing::Test {
protected:
    void SetUp() override {
        schema::registerDictionary();
        dictionary = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
        dictionary->OpenFile(sourcePath("dictionary/examples/Реестр участков.xml"));
        sqliteFile = folder.path("данные.sqlite");
        databases.push_back(sqliteSettings(sqliteFile));
        database =
            QString("data_manager_%1").arg(testing::UnitTest::GetInstance()->current_test_info()->name()).toLower();
        databases.push_back(PgCluster::instance().createDatabase(database));
        for (const db::ConnectionSettings& settings : databases)
            db::generateSchema(*dictionary, settings);
    }

    db::DataSet owners(db::Connection& connection, const schema::TjzUser* user, DataMode mode = DataMode::Browse) {
        db::DataSet set;
        set.open(connection, "SELECT ID, NAME, INN FROM OWNERS ORDER BY ID");
        db::SchemaDataManager(*dictionary, user).ApplyProperties(set, "OWNERS", mode);
        return set;
    }

    schema::TjzUser* user(const QString& name) const { return dictionary->UserByBaseName(name); }

    PrivateHome home;
    TempFolder folder;
    std::shared_ptr<schema::TjzSchema> dictionary;
    QString sqliteFile;
    QString database;
    std::vector<db::ConnectionSettings> databases;
};

TEST_F(DataManager, FieldsTakeCaptionsRequiredFlagsAndTheRightsOfTheUser) {
    db::Connection connection(databases[0]);
    db::DataSet engineer = owners(connection, user("ivanov"));
    const int name = engineer.fieldIndex("NAME");
    // The field's own caption, not the title of its field mode ("Текст"), which names the mode.
    EXPECT_EQ(engineer.field(name).caption, "Наименование");
    EXPECT_EQ(engineer.field(engineer.fieldIndex("ID")).caption, "Идентификатор");
    EXPECT_TRUE(engineer.field(name).required);
    EXPECT_FALSE(engineer.field(engineer.fieldIndex("INN")).required);
    EXPECT_NE(engineer.field(name).tag, nullptr);
    EXPECT_FALSE(engineer.field(name).readOnly);

    // A viewer may read the owners' names but change nothing; nobody at all gets nothing either.
    for (const schema::TjzUser* reader : {user("sidorov"), static_cast<schema::TjzUser*>(nullptr)}) {
        db::DataSet viewer = owners(connection, reader);
        EXPECT_TRUE(viewer.field(viewer.fieldIndex("NAME")).readOnly);
        viewer.appendRow({1, "x"});
        EXPECT_THROW(viewer.setValue(0, viewer.fieldIndex("NAME"), "y"), EgxException);
    }

    // Reading follows the rights of the field and of its table; nobody at all reads nothing.
    const schema::TjzTable& table = *dictionary->TableByBaseName("OWNERS");
    for (const auto& [login, inn, name] : std::vector<std::tuple<QString, bool, bool>>{
             {"ivanov", true, true}, {"sidorov", false, true}, {"", false, false}}) {
        const db::SchemaDataManager manager(*dictionary, login.isEmpty() ? nullptr : user(login));
        EXPECT_EQ(manager.MayRead(*table.FieldByBaseName("INN")), inn) << login.toStdString();
        EXPECT_EQ(manager.MayRead(*table.FieldByBaseName("NAME")), name) << login.toStdString();
    }

    // Fields of two tables carry the table's title.
    db::DataSet joined;
    joined.open(connection,
                "SELECT p.CADNUM AS \"PARCELS#CADNUM\", o.NAME AS \"OWNERS#NAME\" FROM PARCELS p, OWNERS o");
    db::SchemaDataManager(*dictionary, user("ivanov")).ApplyProperties(joined, nullptr, DataMode::Browse);
    EXPECT_EQ(joined.field(0).caption, "Кадастровый номер (Земельные участки)");
    EXPECT_EQ(joined.field(1).caption, "Наименование (Собственники)");
}

TEST(DataManagerOnSqlite, AReservedWordsColumnIsItsFieldAndSqliteKeepsTheRights) {
    PrivateHome home;
    TempFolder folder;
    schema::registerDictionary();
    QString text = fromAnsi(readFile(sourcePath("dictionary/examples/Реестр участков.xml")));
    text.replace("<TjzField Name=\"\" Tag=\"0\" ID=\"11\"",
                 "<TjzField Name=\"\" Tag=\"0\" ID=\"12\" BaseName=\"ORDER\" Title=\"Порядок\" Hint=\"\" "
                 "DataType=\"fdInteger\" FieldModeID=\"0\" Formula=\"\" DefaultValue=\"\" Precision=\"0\" "
                 "Scale=\"0\" Length=\"4\" Allownull=\"0\" FieldProperties=\"0\" TableID=\"2\" />\n"
                 "\t\t<TjzField Name=\"\" Tag=\"0\" ID=\"11\"");
    // Here the engineers may change owners but not add them.
    text.remove(QRegularExpression("<TjzRight [^>]*ID=\"10\"[^>]*/>"));
    auto dictionary = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    dictionary->OpenFile(folder.write("порядок.xml", toAnsi(text)));
    ASSERT_TRUE(dictionary->LoadErrors().empty());
    const QString file = folder.path("данные.sqlite");
    db::generateSchema(*dictionary, sqliteSettings(file));
    sqliteRows(file, "INSERT INTO OWNERS (ID, NAME, ORDER_) VALUES (1, 'Иванов', 1)");
    db::Connection connection(sqliteSettings(file));
    const auto rows = [&](const QString& login) {
        db::DataSet set;
        set.open(connection, "SELECT ID, NAME, ORDER_ FROM OWNERS");
        db::SchemaDataManager(*dictionary, dictionary->UserByBaseName(login))
            .ApplyProperties(set, "OWNERS", DataMode::Browse);
        return set;
    };
    // A viewer has no right on the column: it is the field ORDER, captioned, required and read-only.
    db::DataSet viewer = rows("sidorov");
    const db::DataField& order = viewer.field(2);
    EXPECT_EQ(order.caption, "Порядок");
    EXPECT_TRUE(order.required);
    EXPECT_TRUE(order.readOnly);
    EXPECT_THROW(viewer.setValue(0, 2, 5), EgxException);
    // An engineer changes the owners but adds none: SQLite is told no grant, so the data set keeps it.
    db::DataSet engineer = rows("ivanov");
    engineer.setValue(0, 2, 7);
    engineer.post(connection, "OWNERS", "ID");
    engineer.appendRow({2, "Петров", 1});
    EXPECT_THROW(engineer.post(connection, "OWNERS", "ID"), EgxException);
    EXPECT_EQ(sqliteRows(file, "SELECT ID, ORDER_ FROM OWNERS"), QStringList({"1|7"}));
}

TEST_F(DataManager, TheServersLoginIsTheDictionarysUser) {
    const PgCluster& pg = PgCluster::instance();
    // The generation made the dictionary's users the server's logins, members of their roles, which hold the
    // dictionary's rights: ivanov reads OWNERS as an engineer.
    EXPECT_EQ(pg.rows(database, "SELECT has_table_privilege('ivanov', 'owners', 'SELECT')"), QStringList{"t"});
    db::ConnectionSettings asIvanov = databases[1];
    asIvanov.userName = "ivanov";
    db::Connection engineer(asIvanov);
    EXPECT_EQ(db::connectionUser(*dictionary, engineer, asIvanov), user("ivanov"));
    EXPECT_FALSE(owners(engineer, db::connectionUser(*dictionary, engineer, asIvanov)).field(1).readOnly);
    // The superuser of the cluster is nobody in the dictionary.
    db::Connection superuser(databases[1]);
    EXPECT_EQ(db::connectionUser(*dictionary, superuser, databases[1]), nullptr);
}

TEST_F(DataManager, ValuesReachBothDatabasesUnchangedAndAFailureChangesNothing) {
    const QString awkward = "O'Brien; \"ООО\" \\ Ёлки\nвторая строка";
    for (const db::ConnectionSettings& settings : databases) {
        db::Connection connection(settings);
        db::DataSet set = owners(connection, user("ivanov"), DataMode::Insert);
        set.appendRow({1, awkward, "7701"});
        set.appendRow({2, "Петров", QVariant()});
        set.post(connection, "OWNERS", "ID");
        EXPECT_FALSE(set.pending());

        // The same key again: refused by its row, and neither row is written.
        set.appendRow({3, "Сидоров", QVariant()});
        set.appendRow({1, "дубль", QVariant()});
        try {
            set.post(connection, "OWNERS", "ID");
            ADD_FAILURE() << "a duplicate key was written";
        } catch (const EgxException& error) {
            EXPECT_EQ(error.message(), "Новая строка 4: ключ 1 уже есть у другой строки таблицы.");
        }
        EXPECT_TRUE(set.pending());

        db::DataSet back = owners(connection, user("ivanov"));
        EXPECT_EQ(back.rowCount(), 2);
        EXPECT_EQ(back.value(back.locate(0, 1), 1).toString(), awkward);
    }
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT NAME FROM OWNERS WHERE ID = 1").join("\n"), awkward);
    EXPECT_EQ(PgCluster::instance().rows(database, "SELECT name FROM owners WHERE id = 1").join("\n"), awkward);
}

TEST_F(DataManager, TheFilterAndTheModelShowWhatTheDictionarySays) {
    db::Connection connection(databases[1]);
    db::DataSet set = owners(connection, user("sidorov"));
    set.appendRow({1, "Анна", QVariant()});
    set.appendRow({2, "борис", QVariant()});
    set.setFilter([](const db::DataRow& row) { return row.at(1).toString().toLower().startsWith("б"); });
    ASSERT_EQ(set.rowCount(), 1);
    EXPECT_EQ(set.value(0, 0).toInt(), 2);
    db::DataSetModel model(set);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Наименование");
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 1), "x", Qt::EditRole));
}

TEST_F(DataManager, TextHooksAndExtendedFieldPropertiesReachTheColumns) {
    schema::TjzTable& parcels = *dictionary->TableByBaseName("PARCELS");
    const schema::TjzField* area = nullptr;
    const schema::TjzField* lookup = nullptr;
    for (int i = 0; i < parcels.Fields().GetCount(); ++i) {
        const auto* field = static_cast<const schema::TjzField*>(parcels.Fields().GetItem(i));
        if (const schema::TjzFieldMode* mode = field->FieldMode()) {
            if (mode->Represent() == schema::TjzRepresentation::rpArea)
                area = field;
            else if (mode->Represent() == schema::TjzRepresentation::rpClassificator ||
                     mode->Represent() == schema::TjzRepresentation::rpAddress)
                lookup = field;
        }
    }
    ASSERT_NE(area, nullptr);
    ASSERT_NE(lookup, nullptr);
    // Without hooks the value itself is shown.
    db::DataField plain{.name = area->GetBaseName(), .type = QMetaType::Double};
    db::SchemaDataManager(*dictionary, user("ivanov")).ApplyProperty(plain, *area, DataMode::Browse, {});
    EXPECT_FALSE(plain.getText);

    dictionary->OnAreaFieldGetText = [](const schema::TjzField&, const QVariant& value) {
        return QString::number(value.toDouble() / 10000, 'f', 4) + " га";
    };
    dictionary->OnLookupFieldGetText = [](const schema::TjzField& field, const QVariant& value) {
        return field.GetBaseName() + ":" + value.toString();
    };
    auto& edited = const_cast<schema::TjzField&>(*area);
    edited.Edit();
    auto& extended = *edited.ExtendedProperties();
    extended.SetValueByName("Field.DisplayWidth", 20);
    extended.SetValueByName("Field.DisplayLabel", "Площадь участка");
    extended.SetValueByName("Field.Visible", "не число");
    edited.Post();
    db::DataField shown{.name = area->GetBaseName(), .type = QMetaType::Double};
    db::DataField looked{.name = lookup->GetBaseName(), .type = QMetaType::Int};
    const db::SchemaDataManager manager(*dictionary, user("ivanov"));
    manager.ApplyProperty(shown, *area, DataMode::Browse, {});
    manager.ApplyProperty(looked, *lookup, DataMode::Browse, {});
    ASSERT_TRUE(shown.getText);
    EXPECT_EQ(shown.getText(12500.0), "1.2500 га");
    ASSERT_TRUE(looked.getText);
    EXPECT_EQ(looked.getText(7), lookup->GetBaseName() + ":7");
    EXPECT_EQ(shown.displayWidth, 20);
    EXPECT_EQ(shown.caption, "Площадь участка");
    // A value that does not fit is skipped.
    EXPECT_TRUE(shown.visible);
}

} // namespace
} // namespace kivo::test
