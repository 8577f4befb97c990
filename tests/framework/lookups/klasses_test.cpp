#include "framework/database/generate.h"
#include "framework/database/metadata.h"
#include "framework/lookups/klasses.h"
#include "framework/schema/application/klasses.h"
#include "framework/schema/objects/schema.h"
#include "tests/framework/database/servers.h"
#include "tests/support/test.h"

namespace kivo::lookups {
namespace {

TEST(Classifiers, TheDatabasesClassifiersGiveTextsCodesAndAttributes) {
    test::TempFolder folder;
    schema::registerDictionary();
    auto example = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    example->OpenFile(test::sourcePath("dictionary/examples/Реестр участков.xml"));
    db::ConnectionSettings settings = test::sqliteSettings(folder.path("klass.sqlite"));
    settings.realMode = true;
    db::generateSchema(*example, settings);
    auto* uses = static_cast<schema::TjzKlass*>(example->Klasses().GetItem(0));
    const qint64 code = uses->KlassElements().GetItem(0)->IDK();
    const qint64 row = V2I64(uses->KlassElements().GetItem(0)->ID());
    {
        db::Connection writer(settings);
        writer.exec(
            "INSERT INTO KLASSFIELDDEFS (ID, KLASS_ID, NAME, DESCRIPT, DATATYPE) VALUES (1, ?, 'Площадь', '', 2)",
            {V2I(uses->ID())});
        writer.exec("INSERT INTO klassFields (ID, ELEMENT_ID, FIELDDEF_ID, DATAVALUE) VALUES (7, ?, 1, '12,5')", {row});
        writer.exec("INSERT INTO KLASSNAMES (ID, NAME, DESCRIPT) VALUES (50, 'Пустой', ''), (51, 'О''Нил', '')");
        writer.exec("INSERT INTO KLASSELEMENTS (SEQ_NO, ID, KLASS_ID, IDK, PARENT_ID, NAME, SHORTNAME) VALUES "
                    "(900, 900, 51, 123456789012, NULL, 'двенадцать цифр', '')");
    }
    const auto opened = db::openSchema(settings.connectionString());
    TgxKlassList list(opened.get());
    EXPECT_EQ(list.ItemCount(), 4);
    TgxKlass* found = list.FindKlass(uses->GetBaseName().toUpper());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(list.GetKlassString(uses->ID(), code), uses->KlassElements().GetItem(0)->GetBaseName());
    EXPECT_EQ(list.GetKlassString(uses->ID(), 0), "");
    EXPECT_EQ(list.GetKlassString(uses->ID(), 987654), "987654");
    EXPECT_EQ(list.GetKlassStr(uses->ID(), 987654), "");
    EXPECT_EQ(list.GetKlassString(Variant(999), code), "");
    auto* element = list.FindElement(uses->ID(), code);
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->FieldCount(), 1);
    EXPECT_EQ(element->FindField("площадь")->AsString(), "12,5");
    EXPECT_DOUBLE_EQ(element->FindField(1)->AsFloat(), 12.5);
    // A twelve-digit code stays whole; a short name left empty is the name; a name with an apostrophe is found.
    EXPECT_EQ(list.GetKlassStr(QString("О'Нил"), 123456789012), "двенадцать цифр");
    EXPECT_EQ(list.GetKlassId("о'нил"), 51);
    try {
        list.FindKlass(QString("Пустой"))->Load();
        ADD_FAILURE();
    } catch (const EgxKlass& error) {
        EXPECT_EQ(error.message(), "Классификатор [Пустой] не содержит элементов.");
    }
    list.RefreshKlass(0);
    EXPECT_THROW(list.RefreshKlass(77), EgxKlass);
    EXPECT_THROW(TgxKlassList(nullptr), EgxKlass);
}

} // namespace
} // namespace kivo::lookups
