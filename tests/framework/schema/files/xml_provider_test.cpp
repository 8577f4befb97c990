#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/schema/application/settings.h"
#include "framework/schema/files/xml_provider.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/graph_schemas.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/rights.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/schema/objects/users.h"
#include "platform/crypto/secret_store.h"
#include "tests/support/test.h"

#include <QRandomGenerator>

namespace kivo::schema {
namespace {

class SchemaFile : public testing::Test {
protected:
    /// A copy of the shipped register, with `change` applied to its text.
    QString registerFile(const QString& name, const std::function<void(QString&)>& change = {}) const {
        QString text = fromAnsi(readFile(productPath("Examples/Словарь/Реестр участков.xml")));
        if (change)
            change(text);
        return folder.write(name, toAnsi(text));
    }

    static std::shared_ptr<TjzSchema> open(const QString& path) {
        auto schema = TjzSchema::createSchema(TjzSchemaWorkMode::wmSystem);
        schema->OpenFile(path);
        return schema;
    }

    static TjzOuterDataSource* source(TjzSchema& schema) {
        return static_cast<TjzOuterDataSource*>(static_cast<TjzObjects&>(schema.OuterDataSources()).GetItem(0));
    }

    test::PrivateHome home;
    test::TempFolder folder;
};

TEST_F(SchemaFile, ProtectsPasswordsAndReadsOlderClearOnes) {
    const QString file = registerFile("Реестр.xml", [](QString& text) {
        text.replace(text.indexOf(R"(Password="")"), 11, R"(Password="Секрет-1")");
        text.replace("<CoordSystems ",
                     "<OuterSource><TjzOuterDataSource ID=\"1\" BaseName=\"GIS\" ConnectionType=\"ocAdo\" "
                     "ConnectionStr=\"Provider=X;Password=&quot;Тай;на-2&quot;;Data Source=srv\" "
                     "UserPassword=\"Тайна-3\"/></OuterSource><CoordSystems ");
    });
    auto schema = open(file);
    ASSERT_TRUE(schema->LoadErrors().empty());
    EXPECT_EQ(schema->UserByBaseName("ivanov")->Password(), "Секрет-1");
    EXPECT_EQ(source(*schema)->UserPassword(), "Тайна-3");
    schema->Save(true);

    const QString stored = fromAnsi(readFile(file));
    for (const char* secret : {"Секрет-1", "Тай;на-2", "Тайна-3"})
        EXPECT_FALSE(stored.contains(QString::fromUtf8(secret))) << secret;
    auto reopened = open(file);
    EXPECT_EQ(reopened->UserByBaseName("ivanov")->Password(), "Секрет-1");
    EXPECT_EQ(reopened->UserByBaseName("petrova")->Password(), "") << "an unset password stays empty";
    EXPECT_EQ(source(*reopened)->UserPassword(), "Тайна-3");
    EXPECT_EQ(source(*reopened)->ConnectionStr(), "Provider=X;Password=\"Тай;на-2\";Data Source=srv");
}

TEST_F(SchemaFile, ReadsEachValueAsItWasWritten) {
    const QString file = registerFile("Реестр.xml", [](QString& text) {
        // A stored aspect and a stored authentication come before the flags derived from them.
        text.replace(R"(ID="2" Title="Собственники")", R"(ID="2" Title="Собственники")");
        text.replace(R"(AspectID="1" Visible="1" TreeFields="NAME")", R"(AspectID="2" Visible="1" TreeFields="NAME")");
        text.replace(R"(AuthenticationType="atOs" ExternalAuthentication="1")",
                     R"(AuthenticationType="atNetwork" ExternalAuthentication="1")");
    });
    auto schema = open(file);
    EXPECT_EQ(schema->Settings().GetSettingValue("Регион"), Variant("007"));
    EXPECT_EQ(schema->Settings().GetSettingValue("SortSchemaTableFields"), Variant(0));
    EXPECT_EQ(V2I(schema->TableByBaseName("OWNERS")->AspectID()), 2);
    EXPECT_EQ(schema->UserByBaseName("petrova")->AuthenticationType(), TAUTHENTICATION_Type::atNetwork);
    EXPECT_EQ(schema->TableByBaseName("PARCELS")->ID(), Variant(1));
    EXPECT_EQ(schema->Settings().GetSetting("Database", "FileName")->AsString(), file);
}

TEST_F(SchemaFile, ReadsTheSortOrderOfAnIndexFieldInAnyLetterCase) {
    const struct {
        QString written;
        TjzSortOrder read;
    } cases[] = {
        {"soDesc", TjzSortOrder::soDesc}, {"SODESC", TjzSortOrder::soDesc},    {"soasc", TjzSortOrder::soAsc},
        {"so.esc", TjzSortOrder::soAsc},  {"Descending", TjzSortOrder::soAsc}, {"", TjzSortOrder::soAsc},
    };
    for (const auto& [written, read] : cases) {
        const QString file = registerFile("Реестр.xml", [&](QString& text) {
            text.replace(R"(<fld id="2" order="soDesc" />)", Format(R"(<fld id="2" order="%s" />)", written));
        });
        auto schema = open(file);
        const auto* index = static_cast<TjzIndex*>(schema->Indices().GetItemByBaseName("PARCELS_cadnum"));
        ASSERT_NE(index, nullptr) << written;
        ASSERT_EQ(index->IndexFieldCount(), 1) << written;
        EXPECT_EQ(index->GetIndexField(0).SortOrder(), read) << written;
    }
}

TEST_F(SchemaFile, KeepsStoredFullNamesLineFeedsAndTheRightsThatNameThem) {
    const QString file = registerFile("Реестр.xml", [](QString& text) {
        text.replace(R"(BaseName="OWNERS" FullName="OWNERS")", R"(BaseName="OWNERS" FullName="Собственники_земли")");
        text.replace(R"(ObjectFullName="OWNERS)", R"(ObjectFullName="Собственники_земли)");
        text.replace(R"(Remarka="Физические и юридические лица" Hint="")",
                     R"(Remarka="Физические и юридические лица" Hint="Физические&#10;и юридические")");
    });
    for (int pass = 0; pass < 2; ++pass) {
        auto schema = open(file);
        ASSERT_TRUE(schema->LoadErrors().empty());
        const TjzTable* owners = schema->TableByBaseName("OWNERS");
        EXPECT_EQ(owners->GetFullName(), "Собственники_земли");
        EXPECT_EQ(owners->Hint(), "Физические\nи юридические");
        EXPECT_EQ(schema->Rights().GetCount(), 10);
        schema->Save(true);
    }
    const QString saved = fromAnsi(readFile(file));
    EXPECT_TRUE(saved.contains(R"(ObjectFullName="Собственники_земли" RightType="rtGrantUpdate")"));
    // The packages made at every load leave the tables' stored package keys alone.
    EXPECT_EQ(saved.count(R"(PackageID="-1")"), 2);
}

TEST_F(SchemaFile, AnOpenedTableHidesItsFirstGraphicFieldFromBothListsAndRightsFindTheirFields) {
    // T1's graphic field is in both lists and leaves them; T2's first graphic field is in neither, so that its
    // second stays; T3's is in one list only. The rights name fields of the tables, one a field that is not there.
    const auto table = [](int id, const char* tree, const char* detail) {
        return Format(R"(<TjzTable Name="" Tag="0" PackageID="-1" BaseName="T%d" FullName="T%d" ID="%d" )"
                      R"(Title="Таблица %d" Visible="1" TreeFields="%s" DetailFields="%s"/>)",
                      id, id, id, id, tree, detail);
    };
    const auto field = [](int id, int table, const char* name, const char* type) {
        return Format(R"(<TjzField Name="" Tag="0" ID="%d" BaseName="%s" Title="Поле %s" DataType="%s" )"
                      R"(FieldModeID="0" Length="4" Allownull="1" TableID="%d"/>)",
                      id, name, name, type, table);
    };
    const auto right = [](int id, const char* object) {
        return Format(R"(<TjzRight ID="%d" RoleID="1" ObjectFullName="%s" RightType="rtGrantSelect"/>)", id, object);
    };
    const QString text = "<?xml version=\"1.0\" encoding=\"cp1251\"?>\n<schema><tables>" + table(1, "G", "F,G") +
                         table(2, "B", "B") + table(3, "G", "F") + "</tables><fields>" + field(1, 1, "F", "fdInteger") +
                         field(2, 1, "G", "fdGraphic") + field(3, 2, "A", "fdGraphic") + field(4, 2, "B", "fdGraphic") +
                         field(5, 3, "F", "fdInteger") + field(6, 3, "G", "fdGraphic") + "</fields><Rights>" +
                         right(1, "T1.G") + right(2, "T2.b") + right(3, "T3.F") + right(4, "T3.Нет") + right(5, "T3") +
                         "</Rights><Roles><TjzRole ID=\"1\" BaseName=\"A\" Title=\"А\"/></Roles></schema>\n";
    auto schema = open(folder.write("Графика.xml", toAnsi(text)));
    ASSERT_TRUE(schema->LoadErrors().empty());

    struct Expected {
        const char* table;
        const char* graphic;
        QStringList fields;
        QStringList tree;
        QStringList detail;
    };
    for (const Expected& expected :
         {Expected{"T1", "G", {"F", "G"}, {}, {"F"}}, Expected{"T2", "A", {"A", "B"}, {"B"}, {"B"}},
          Expected{"T3", "G", {"F", "G"}, {"G"}, {"F"}}}) {
        SCOPED_TRACE(expected.table);
        TjzTable* opened = schema->TableByBaseName(expected.table);
        ASSERT_NE(opened, nullptr);
        ASSERT_NE(opened->PrimaryGraphicalField(), nullptr);
        EXPECT_EQ(opened->PrimaryGraphicalField()->GetBaseName(), expected.graphic);
        QStringList fields, tree, detail;
        for (int i = 0; i < opened->Fields().GetCount(); ++i) {
            const TjzField* field = opened->Fields().GetItem(i);
            fields << field->GetBaseName();
            if (opened->GetTreeFieldVisible(field))
                tree << field->GetBaseName();
            if (opened->GetDetailFieldVisible(field))
                detail << field->GetBaseName();
        }
        EXPECT_EQ(fields, expected.fields);
        EXPECT_EQ(tree, expected.tree);
        EXPECT_EQ(detail, expected.detail);
    }
    // The right on a missing field is gone; each other finds the very object it names.
    std::map<QString, const TjzObject*> rights;
    for (int i = 0; i < schema->Rights().GetCount(); ++i)
        if (const TjzRight* right = schema->Rights().GetItem(i))
            rights[right->ObjectFullName()] = right->SchemaObject();
    const std::map<QString, const TjzObject*> expected{
        {"T1.G", schema->TableByBaseName("T1")->Fields().FieldByBaseName("G")},
        {"T2.b", schema->TableByBaseName("T2")->Fields().FieldByBaseName("B")},
        {"T3.F", schema->TableByBaseName("T3")->Fields().FieldByBaseName("F")},
        {"T3", schema->TableByBaseName("T3")}};
    EXPECT_EQ(rights, expected);
}

TEST_F(SchemaFile, OpensANameWithQuotesAndAMissingFileAsEmpty) {
    const QString quoted = registerFile("Реестр \"главный\".xml");
    auto schema = open(quoted);
    EXPECT_TRUE(schema->LoadErrors().empty());
    EXPECT_EQ(schema->Tables().GetCount(), 2);

    const QString missing = folder.path("Новый.xml");
    auto empty = open(missing);
    EXPECT_EQ(empty->Tables().GetCount(), 0);
    empty->Save(true);
    EXPECT_TRUE(FileExists(missing));
    EXPECT_EQ(XmlDocument::load(missing).root().name(), "schema");
}

TEST_F(SchemaFile, TakesThePrefixIntoTheFileName) {
    registerFile("Север.xml");
    auto schema = TjzSchema::createSchema(TjzSchemaWorkMode::wmApplication);
    schema->SetPrefixName("Север");
    schema->OpenFile(folder.path("%s.xml"));
    EXPECT_EQ(schema->Tables().GetCount(), 2);
    EXPECT_TRUE(schema->Loaded()) << "a schema file passes the work-mode check in every mode";

    // Without a prefix a "%s" is part of the file's name.
    const QString literal = registerFile("Отчёт 100%s.xml");
    auto plain = open(literal);
    EXPECT_EQ(plain->Tables().GetCount(), 2);
    plain->Save(true);
    EXPECT_TRUE(FileExists(literal));
}

TEST_F(SchemaFile, OpensAndSavesInEveryWorkMode) {
    const QString file = registerFile("Реестр.xml");
    for (const TjzSchemaWorkMode mode :
         {TjzSchemaWorkMode::wmSystem, TjzSchemaWorkMode::wmProgrammer, TjzSchemaWorkMode::wmApplication}) {
        auto schema = TjzSchema::createSchema(mode);
        schema->OpenFile(file);
        ASSERT_TRUE(schema->Loaded()) << static_cast<int>(mode);
        const QString copy = folder.path(Format("Копия %d.xml", static_cast<int>(mode)));
        schema->SaveAs(GenXmlConnectionStr(copy), false);
        const XmlDocument saved = XmlDocument::load(copy);
        EXPECT_EQ(saved.root().select("tables/TjzTable").size(), 2u);
        EXPECT_EQ(saved.root().select("fields/TjzField").size(), 11u);
        EXPECT_EQ(saved.root().select("Rights/TjzRight").size(), 10u);
        EXPECT_TRUE(saved.root().select("fieldmodes/TjzFieldMode[contains(@BaseName,'_FM')]").empty())
            << "the temporary modes of bit and text fields are never stored";
    }
}

TEST_F(SchemaFile, TellsTableTypesBySourceAndHeader) {
    EXPECT_EQ(GetTableType("Леса.XLS"), TjzTableType::ttExcel);
    EXPECT_EQ(GetTableType("base.mdb"), TjzTableType::ttAccess);
    EXPECT_EQ(GetTableType("x.mapinfo"), TjzTableType::ttMapInfo);
    EXPECT_EQ(GetTableType("db.table"), TjzTableType::ttNormal);
    EXPECT_EQ(GetTableType(folder.path("нет.tab") + "?layer=1"), TjzTableType::ttMitab);
    EXPECT_EQ(miGetTableType("plan.xml"), 0);
    // A native table made by GDAL's own tool, and the header of a raster, as MapInfo writes it.
    const QString geojson = folder.write("участки.geojson", R"({"type":"FeatureCollection","features":[
        {"type":"Feature","properties":{"n":1},"geometry":{"type":"Point","coordinates":[1,2]}}]})");
    ASSERT_EQ(test::runTool("ogr2ogr", {"-f", "MapInfo File", folder.path("участки.tab"), geojson}).exitCode, 0);
    EXPECT_EQ(GetTableType(folder.path("участки.tab")), TjzTableType::ttMitab);
    folder.write("снимок.tab", "!table\n!version 300\n!charset WindowsCyrillic\n\nDefinition Table\n"
                               "  File \"снимок.png\"\n  Type \"RASTER\"\n"
                               "  (100,200) (0,0) Label \"Pt 1\",\n  (300,200) (10,0) Label \"Pt 2\",\n"
                               "  (300,100) (10,10) Label \"Pt 3\"\n"
                               "  CoordSys NonEarth Units \"m\"\n  Units \"m\"\n");
    EXPECT_EQ(GetTableType(folder.path("снимок.tab")), TjzTableType::ttMapInfoRaster);
}

TEST_F(SchemaFile, DamagedFilesGiveErrorsNotCrashes) {
    const QByteArray good = readFile(registerFile("Реестр.xml"));
    const QString damaged = folder.path("Повреждённая.xml");
    QRandomGenerator random(31);
    for (int i = 0; i < 150; ++i) {
        QByteArray bytes = good;
        if (i % 3 == 0) {
            bytes.truncate(random.bounded(bytes.size()));
        } else {
            for (int flips = 0; flips < 1 + i % 5; ++flips)
                bytes[random.bounded(bytes.size())] = "<>\"=&x0-1 \n\xC0"[random.bounded(12)];
        }
        writeFile(damaged, bytes);
        try {
            auto schema = TjzSchema::createSchema(TjzSchemaWorkMode::wmSystem);
            schema->OpenFile(damaged);
            schema->SaveAs(GenXmlConnectionStr(folder.path("Сохранённая.xml")), false);
        } catch (const EgxException& error) {
            EXPECT_FALSE(error.message().isEmpty());
        }
    }
}

TEST_F(SchemaFile, AFailingSectionLeavesTheOldFile) {
    const QString file = registerFile("Реестр.xml");
    const QByteArray before = readFile(file);
    auto schema = open(file);
    TjzSetting& setting = *schema->Settings().GetSetting("Common", "SortSchemaTableFields");
    setting.Edit();
    setting.SetDefaultValue(Variant(Variant::Array{1, 2}));
    setting.Post();
    EXPECT_THROW(schema->Save(true), EjzSchemaException);
    EXPECT_EQ(readFile(file), before);
    EXPECT_GT(schema->ModifitedObjects().GetCount(), 0) << "the changes are still to be saved";
}

TEST_F(SchemaFile, SavesOneCollectionIntoAnExistingFileWithoutDoubles) {
    const QString file = registerFile("Реестр.xml");
    auto schema = open(file);
    const QString other = registerFile("Роли.xml");
    schema->SaveObjects(schema->Roles(), GenXmlConnectionStr(other));
    schema->SaveObjects(schema->Roles(), GenXmlConnectionStr(other));
    EXPECT_EQ(XmlDocument::load(other).root().select("Roles/TjzRole").size(), 2u);
}

} // namespace
} // namespace kivo::schema

namespace kivo::schema {
namespace {

TEST_F(SchemaFile, ReadsTheFirstVersionByItsOwnRules) {
    const QString file =
        folder.write("Старая.xml", toAnsi(QString::fromUtf8(R"(<?xml version="1.0" encoding="windows-1251"?>
<root>
  <first/>
  <!-- сохранено VRMANAGER -->
  <tables>
    <t ID="1" BaseName="A" Name="Таблица А" outer="True" outersource="Внешняя">
      <tjzfield ID="1" BaseName="ID" Name="Код" DataType="INTEGER" table_id="1"/>
      <FIELD ID="3" BaseName="SKIPPED" Name="Не поле" DataType="integer" table_id="1"/>
      <field ID="2" BaseName="NAME" Name="Имя" DataType="string" Length="10" table_id="1"/>
      <index Name="A_pk" type="Constraint"><f id="1" order="Descending"/></index>
      <index Name="A_name" type="other"><f id="2" order="DESC"/></index>
      <indexes/>
    </t>
    <t ID="2" BaseName="B" Name="Таблица Б" outer="1" outersource="Внешняя"/>
  </tables>
  <Indices><TjzIndex ID="9" BaseName="IGNORED" TableID="1"/></Indices>
  <fieldmodes>
    <TjzFieldMode ID="1" name="Код" displaylabel="Код" represent="rpClassificator" ClassChapter="3"/>
  </fieldmodes>
  <relations>
    <r ID="1" BaseName="R1" Name="Связь" type="VISUAL" parent="1" child="2" ActionType="Query" DeleteRole="cascade"/>
    <r ID="2" BaseName="R2" Name="Другая" type="strange" parent="1" child="2"/>
  </relations>
</root>
)")));
    auto schema = open(file);
    TjzTable& a = *schema->TableByBaseName("A");
    EXPECT_EQ(a.Title(), "Таблица А");
    EXPECT_EQ(a.OuterSourceName(), "Внешняя");
    EXPECT_EQ(static_cast<TjzObjects&>(schema->OuterDataSources()).GetCount(), 1) << "one source for both tables";
    EXPECT_EQ(a.FieldCount(), 2) << "\"field\" exactly, or the class name in any letter case";
    ASSERT_EQ(a.Indices().GetCount(), 2) << "the Indices section of a first-version file is not read";
    TjzIndex& key = *a.Indices().GetItem(0);
    EXPECT_EQ(key.IndexType(), TjzIndexType::itConstraint);
    EXPECT_EQ(key.GetIndexField(0).SortOrder(), TjzSortOrder::soAsc) << "only \"desc\" is descending";
    EXPECT_EQ(key.GetIndexField(0).FieldID(), Variant(1));
    EXPECT_EQ(a.Indices().GetItem(1)->IndexType(), TjzIndexType::itPrimary);
    EXPECT_EQ(a.Indices().GetItem(1)->GetIndexField(0).SortOrder(), TjzSortOrder::soDesc);
    EXPECT_EQ(a.PrimaryKeyFieldName(), "NAME");
    auto* mode = static_cast<TjzFieldMode*>(static_cast<TjzObjects&>(schema->FieldModes()).GetItem(0));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->GetBaseName(), "Код");
    EXPECT_EQ(mode->Represent(), TjzRepresentation::rpClassificator);

    auto* visual = static_cast<TjzRelation*>(static_cast<TjzObjects&>(schema->Relations()).GetItemByBaseName("R1"));
    ASSERT_TRUE(visual);
    EXPECT_EQ(visual->RelationType(), TjzRelationType::rtVisual);
    EXPECT_EQ(visual->ActionType(), TjzActionType::atQuery);
    EXPECT_EQ(visual->DeleteRole(), TjzRelationRole::drCascade);
    auto* strange = static_cast<TjzRelation*>(static_cast<TjzObjects&>(schema->Relations()).GetItemByBaseName("R2"));
    ASSERT_TRUE(strange);
    EXPECT_EQ(strange->RelationType(), TjzRelationType::rtPhysical);
    auto* provider = dynamic_cast<TjzXMLProvider*>(schema->GetProvider());
    ASSERT_TRUE(provider && provider->IsOldXML());
    EXPECT_THAT(provider->ReadErrors().join('\n'),
                HasText("Ошибка чтения свойства RelationType - Неизвестная реляция"));

    // Saved, it is a file of the current version, read without the older rules.
    schema->Save(true);
    auto again = open(file);
    EXPECT_FALSE(dynamic_cast<TjzXMLProvider*>(again->GetProvider())->IsOldXML());
    EXPECT_EQ(again->TableByBaseName("A")->Indices().GetCount(), 2);
    EXPECT_EQ(again->TableByBaseName("A")->Title(), "Таблица А");
    EXPECT_EQ(XmlDocument::load(file).root().name(), "root") << "the root element stays as it was";
    EXPECT_EQ(static_cast<TjzFieldMode*>(static_cast<TjzObjects&>(again->FieldModes()).GetItem(0))->Represent(),
              TjzRepresentation::rpClassificator);
    const QByteArray saved = readFile(file);
    again->Save(true);
    EXPECT_EQ(readFile(file), saved) << "saved again, the file is the same";
}

/// A table with a picture whose bytes cannot be had, as when the file behind them has gone.
class TableWithLostPicture : public TjzTable {
public:
    const ClassDescriptor& descriptor() const override {
        static const ClassDescriptor descriptor("TableWithLostPicture", &TjzTable::staticDescriptor(), nullptr,
                                                {Property{.name = "LostPicture",
                                                          .kind = PropertyKind::Picture,
                                                          .stream = [](TgxPropertyObject& of) -> StreamProperty* {
                                                              return &static_cast<TableWithLostPicture&>(of).picture_;
                                                          }}});
        return descriptor;
    }

private:
    struct LostBytes : StreamProperty {
        QByteArray content() const override { throw EgxException("файл рисунка недоступен"); }
        void setContent(const QByteArray&) override {}
    } picture_;
};

TEST_F(SchemaFile, FailsAWriteThatWouldLeaveAStreamOut) {
    auto schema = open(registerFile("Реестр.xml"));
    auto* handler = dynamic_cast<TjzXMLCustomHandler*>(schema->GetProvider()->GetHandlerByObjects(schema->Tables()));
    ASSERT_TRUE(handler);
    TableWithLostPicture table;
    table.SetBaseName("PHOTOS");
    XmlDocument document("Table");
    try {
        handler->WriteXmlProperties(table, document.root());
        ADD_FAILURE() << "a table written without its picture";
    } catch (const EgxException& error) {
        EXPECT_THAT(error.message(), HasText("свойство LostPicture не записано"));
        EXPECT_THAT(error.message(), HasText("PHOTOS"));
        EXPECT_THAT(error.message(), HasText("файл рисунка недоступен"));
    }
}

} // namespace
} // namespace kivo::schema
