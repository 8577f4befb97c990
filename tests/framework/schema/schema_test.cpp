#include "tests/framework/schema/parcels_dictionary.h"
#include "tests/support/test.h"

namespace kivo::schema::test {
namespace {

using kivo::test::errorOf;

/// Records the states that schemas announce on the bus.
class StateRecorder : public TgxMessageHandler {
public:
    void ProcessMessage(TgxMessage& message) override {
        if (const auto* state = dynamic_cast<const TjzSchemaStateMessage*>(&message))
            states << memberName(state->State());
    }
    QStringList states;
};

class SchemaLifeTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerParcelsDictionary();
        memoryStores().clear();
        MemoryStore& store = memoryStores()["main"];
        store.sections["TjzParcels"] = {{{"ID", 1}, {"BaseName", "Первый"}, {"Area", 10.5}},
                                        {{"ID", 2}, {"BaseName", "Второй"}}};
        store.sections["TjzOwners"] = {{{"ID", 1}, {"BaseName", "Иванов"}, {"ParcelID", 1}}};
    }

    static void rename(TjzObject& object, const QString& name) {
        object.Edit();
        object.SetTitle(name);
        object.Post();
    }
};

TEST_F(SchemaLifeTest, StatesAreAnnouncedInTheOrderOfTheSchemasLife) {
    StateRecorder recorder;
    {
        auto schema = TjzCustomSchema::create<ParcelsSchema>(TjzSchemaWorkMode::wmSystem);
        EXPECT_EQ(schema->GetRootObjectsCount(), 4);
        EXPECT_EQ(schema->GetRootObjectItem(0), schema->Packages());
        EXPECT_EQ(schema->GetRootObjectItem(1), schema->RootExtendedProperties());
        schema->Open(memoryConnection("main"), true);
        EXPECT_EQ(schema->Parcels().GetCount(), 2);
        EXPECT_EQ(static_cast<TjzParcel*>(schema->Parcels().GetItemByID(1))->Owners().GetCount(), 1);
        rename(*schema->Parcels().GetItem(0), "Изменён");
        schema->Save(true);
        EXPECT_FALSE(schema->GetModified());
        schema->SetState(schema->State()); // the same state again says nothing
    }
    EXPECT_EQ(recorder.states, (QStringList{"ssConnecting", "ssConnected", "ssLoading", "ssLoaded", "ssAnalizing",
                                            "ssOpen", "ssSave", "ssOpen", "ssDestroy"}));
    EXPECT_EQ(memoryStores()["main"].sections["TjzParcels"][0]["Title"], Variant("Изменён"));
    EXPECT_EQ(memoryStores()["main"].commits, 1);
}

TEST_F(SchemaLifeTest, ACollectionThatFailsToLoadLeavesTheSchemaOpenAndItsSourceUnwritten) {
    memoryStores()["main"].failLoading << "TjzOwners";
    auto schema = TjzCustomSchema::create<ParcelsSchema>(TjzSchemaWorkMode::wmSystem);
    schema->Open(memoryConnection("main"), true);
    EXPECT_EQ(schema->State(), TjzSchemaState::ssOpen);
    EXPECT_EQ(schema->Parcels().GetCount(), 2);
    ASSERT_EQ(schema->LoadErrors().size(), 1u);
    EXPECT_EQ(schema->LoadErrors()[0].collection, "TjzOwners");
    EXPECT_THAT(schema->LoadErrors()[0].message, HasText("Раздел TjzOwners повреждён."));

    rename(*schema->Parcels().GetItem(0), "Изменён");
    const QString refused = errorOf([&] { schema->Save(true); });
    EXPECT_THAT(refused, HasText("Схема загружена не полностью (не загружено: TjzOwners)"));
    EXPECT_EQ(memoryStores()["main"].commits, 0);
    EXPECT_EQ(memoryStores()["main"].sections["TjzOwners"].size(), 1u);
    EXPECT_TRUE(schema->GetModified());

    // Another source takes the save.
    TjzCustomProvider* other = jzProviderManager().GetProvider(memoryConnection("copy"), schema.get(), false, true);
    schema->Save(*other, true);
    EXPECT_EQ(memoryStores()["copy"].sections["TjzParcels"].size(), 2u);
    jzProviderManager().DeleteProvider(other);
}

TEST_F(SchemaLifeTest, ASaveThatFailsWhileWritingCommitsNothingAndKeepsTheModifiedObjects) {
    auto schema = TjzCustomSchema::create<ParcelsSchema>(TjzSchemaWorkMode::wmSystem);
    schema->Open(memoryConnection("main"), true);
    rename(*schema->Parcels().GetItem(0), "Изменён");
    rename(*schema->Parcels().GetItem(1), "Тоже");
    memoryStores()["main"].failWriting = true;
    EXPECT_EQ(errorOf([&] { schema->Save(true); }), "Нет места на диске.");
    EXPECT_EQ(memoryStores()["main"].commits, 0);
    EXPECT_EQ(schema->ModifitedObjects().GetCount(), 2);
    EXPECT_EQ(schema->State(), TjzSchemaState::ssOpen);
    EXPECT_EQ(memoryStores()["main"].sections["TjzParcels"][0]["BaseName"], Variant("Первый"));
    EXPECT_FALSE(memoryStores()["main"].sections["TjzParcels"][0].contains("Title"));

    memoryStores()["main"].failWriting = false;
    schema->Save(true);
    EXPECT_EQ(schema->ModifitedObjects().GetCount(), 0);
    EXPECT_EQ(memoryStores()["main"].sections["TjzParcels"][1]["Title"], Variant("Тоже"));
}

TEST_F(SchemaLifeTest, OpeningRefusesWhatNamesNoProviderWithoutShowingItsPassword) {
    auto schema = TjzCustomSchema::create<ParcelsSchema>(TjzSchemaWorkMode::wmSystem);
    const QString refused = errorOf([&] { schema->Open("jzProvider=nothing;User=admin;Password=\"se;cret\"", true); });
    EXPECT_THAT(refused, HasText("Не найден провайдер для строки соединения"));
    EXPECT_THAT(refused, HasText("User=admin"));
    EXPECT_FALSE(refused.contains("cret"));
    EXPECT_EQ(errorOf([&] { schema->Open(static_cast<TjzCustomProvider*>(nullptr), true); }),
              "Ошибка открытия схемы. Не назначен провайдер");
}

TEST_F(SchemaLifeTest, DestroyingTheSchemaLeavesEveryOutsideReferenceSafe) {
    // In each order: the schema goes first while views, caches, the modified list and our own references still
    // hold its objects, and they are used and released after.
    for (int order = 0; order < 3; ++order) {
        auto schema = TjzCustomSchema::create<ParcelsSchema>(TjzSchemaWorkMode::wmSystem);
        schema->Open(memoryConnection("main"), true);
        TjzParcels& parcels = schema->Parcels();
        ObjectPtr parcel = parcels.GetItemByID(1)->self();
        ObjectsPtr owners = static_cast<TjzParcel&>(*parcel).Owners().self();
        ObjectPtr owner = owners->GetItem(0)->self();
        rename(*owner, "Сидоров");
        parcel->Edit();
        parcel->ExtendedProperties()->SetValueByName("Color", "red");
        parcels.Edit();
        ObjectPtr fresh = parcels.GetNewObject(TjzObjectMode::omPersistent);
        parcels.Add(*fresh);
        ObjectsPtr root = parcels.self();
        if (order == 1)
            owner.reset();
        if (order == 2)
            root.reset();
        schema.reset();
        EXPECT_EQ(parcel->GetSchema(), nullptr);
        parcel->SetTitle("после");
        parcel->Cancel();
        for (int i = 0; i < owners->GetCount(); ++i)
            owners->GetItem(i);
        if (root) {
            EXPECT_NO_THROW(root->Post());
        }
        parcel.reset();
        owners.reset();
        fresh.reset();
    }
}

TEST(ProviderManager, MakesFindsAndFreesProviders) {
    registerParcelsDictionary();
    TjzProviderManager& manager = jzProviderManager();
    auto schema = TjzCustomSchema::create<ParcelsSchema>(TjzSchemaWorkMode::wmSystem);
    const int before = manager.ProviderCount();
    TjzCustomProvider* first = manager.GetProvider("jzProvider=MEMORY;Store=a", schema.get(), true, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(schema->GetProvider(), first);
    EXPECT_EQ(first->GetHandlersCount(), 3);
    EXPECT_EQ(manager.GetProvider("jzProvider=memory;Store=b", schema.get(), false, false), first);
    EXPECT_EQ(first->GetConnectStr(), "jzProvider=memory;Store=b");
    TjzCustomProvider* second = manager.GetProvider("jzProvider=memory;Store=c", schema.get(), false, true);
    EXPECT_NE(second, first);
    EXPECT_EQ(manager.ProviderCount(), before + 2);
    EXPECT_EQ(manager.GetProviderClassByName("MEMORY"), nullptr);
    EXPECT_TRUE(manager.ProviderExist("jzProvider=Memory"));
    EXPECT_EQ(manager.GetProviderVisibleName("none"), "Не поддерживается");
    EXPECT_EQ(manager.providersForFile("x.mem").size(), 1u);

    // A value with a semicolon, a quote or a blank keeps to itself.
    first->SetConnectParametr("FileName", "C:/Мои схемы/a;b\"c.xml");
    first->SetConnectParametr("User", "me");
    EXPECT_EQ(first->GetConnectParametr("filename"), "C:/Мои схемы/a;b\"c.xml");
    EXPECT_EQ(first->GetConnectParametr("User"), "me");
    EXPECT_FALSE(first->GetConnectStr().endsWith(';'));

    EXPECT_NE(first->GetHandlerByObject(*TjzObject::create<TjzParcel>(nullptr)), nullptr);
    EXPECT_EQ(first->GetHandlerByObject(*TjzObject::create<TjzPackage>(nullptr)), nullptr);
    manager.DeleteProvider(second);
    manager.DeleteProvider(second);
    EXPECT_EQ(manager.ProviderCount(), before + 1);
}

} // namespace
} // namespace kivo::schema::test
