#include "framework/database/generate.h"
#include "framework/database/metadata.h"
#include "framework/lookups/addresses.h"
#include "framework/schema/objects/schema.h"
#include "tests/framework/database/servers.h"
#include "tests/support/test.h"

namespace kivo::lookups {
namespace {

TEST(Addresses, TheTreeGivesAddressTextsWithTheirWordsAndFollowsEdits) {
    test::TempFolder folder;
    schema::registerDictionary();
    auto example = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    example->OpenFile(test::sourcePath("dictionary/examples/Реестр участков.xml"));
    db::ConnectionSettings settings = test::sqliteSettings(folder.path("address.sqlite"));
    settings.realMode = true;
    db::generateSchema(*example, settings);
    {
        db::Connection writer(settings);
        for (
            const char* statement : {
                "CREATE TABLE adrTypes (ID integer, SubType_Id1 integer, Name text)",
                "CREATE TABLE adrSubTypes (Id1 integer, Id2 integer, Name text, ShortName text)",
                "CREATE TABLE adrLinks (Type_Id integer, Child_Id integer)",
                "CREATE TABLE adrElements (ID integer, PARENT_ID integer, TYPE_ID integer, SUBTYPE_ID integer, "
                "SUBTYPE_POS integer, NAME text, HIDE smallint)",
                "INSERT INTO adrTypes VALUES (0, 0, 'Верхний уровень'), (1, 0, 'Регион'), (2, 5, 'Населённый пункт'), "
                "(3, 7, 'Улица')",
                "INSERT INTO adrSubTypes VALUES (7, 1, 'улица', 'ул.'), (7, 2, 'переулок', ' '), (5, 1, 'город', 'г.')",
                "INSERT INTO adrLinks VALUES (0, 1), (1, 2), (2, 3), (3, 99)",
                "INSERT INTO adrElements VALUES (1, 0, 1, 0, 0, 'Тверская область', 0), "
                "(2, 1, 2, 1, 1, 'Тверь', 0), (3, 2, 3, 1, 1, 'Ленина', 0), (4, 2, 3, 2, 2, 'Трёхсвятский', 0), "
                "(5, 3, 3, 1, 0, 'дом 5', 0)",
            })
            writer.exec(statement);
    }
    const auto opened = db::openSchema(settings.connectionString());
    TgxAddressList addresses(opened.get());
    EXPECT_EQ(addresses.GetAddressString(3), "Тверская область, город Тверь, улица Ленина");
    EXPECT_EQ(addresses.GetAddressStr(3), "Тверская область, г. Тверь, ул. Ленина");
    // The word after the name; a blank short word gives the full one; position 0 shows the plain name.
    EXPECT_EQ(addresses.GetElementString(4), "Трёхсвятский переулок");
    EXPECT_EQ(addresses.GetElementStr(4), "Трёхсвятский переулок");
    EXPECT_EQ(addresses.GetElementStr(5), "дом 5");
    EXPECT_EQ(addresses.GetAddressString(0), "");
    EXPECT_EQ(addresses.GetAddressString(404), "404");
    // Nesting: what the links allow, a link to a missing type ignored.
    TgxAddressType* street = addresses.AdrTypeList().FindType(3);
    ASSERT_NE(street, nullptr);
    EXPECT_EQ(street->TypeCount(), 0);
    EXPECT_EQ(addresses.AdrTypeList().FindType(0)->FindType(1)->Name(), "Регион");

    static_cast<TgxAddressElement*>(addresses.FindElement(2))->SetHide(true);
    EXPECT_EQ(addresses.GetAddressString(3), "Тверская область, улица Ленина");
    EXPECT_THROW(addresses.Add(3, 2), EgxAddress);
    EXPECT_THROW(addresses.Add(9, 77), EgxAddress);
    addresses.Add(9, 0).SetName("Москва");
    EXPECT_EQ(addresses.GetAddressString(9), "Москва");
    addresses.Move(3, 0);
    EXPECT_EQ(addresses.GetAddressString(5), "улица Ленина, дом 5");
    addresses.Delete(1);
    EXPECT_FALSE(addresses.AddressItemExists(2));
    EXPECT_FALSE(addresses.AddressItemExists(4));
    EXPECT_TRUE(addresses.AddressItemExists(3));
    EXPECT_EQ(addresses.DeletedCount(), 0);
    EXPECT_THROW(addresses.Delete(1), EgxAddress);
}

} // namespace
} // namespace kivo::lookups
