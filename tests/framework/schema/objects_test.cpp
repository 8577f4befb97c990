#include "tests/framework/schema/parcels_dictionary.h"
#include "tests/support/test.h"

namespace kivo::schema::test {
namespace {

using kivo::test::errorOf;

class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerParcelsDictionary();
        memoryStores().clear();
        schema = TjzCustomSchema::create<ParcelsSchema>(TjzSchemaWorkMode::wmSystem);
    }

    /// A schema opened on an empty store, as the user meets it: loaded, open, every change in an edit.
    void open(const QString& store = "main") {
        schema->Open(memoryConnection(store), true);
        ASSERT_EQ(schema->State(), TjzSchemaState::ssOpen);
    }

    std::shared_ptr<TjzParcel> addParcel(const QString& name, double area = 0) {
        TjzParcels& parcels = schema->Parcels();
        const bool editing = parcels.ObjectStatus() == TjzObjectStatus::osEdit;
        if (!editing)
            parcels.Edit();
        auto parcel = std::static_pointer_cast<TjzParcel>(parcels.GetNewObject(TjzObjectMode::omPersistent));
        parcel->Edit();
        parcel->SetBaseName(name);
        parcel->SetArea(area);
        parcel->Post();
        parcels.Add(*parcel);
        if (!editing)
            parcels.Post();
        return parcel;
    }

    std::shared_ptr<ParcelsSchema> schema;
};

TEST_F(SchemaTest, AnEditIsPostedOrCancelledAsAWhole) {
    open();
    auto parcel = addParcel("Участок", 100);
    parcel->ClearStatus();
    parcel->ModifyProperties().Clear();

    const QString title = parcel->Title();
    parcel->Edit();
    parcel->Edit(); // one snapshot
    parcel->SetTitle("  Сад  ");
    parcel->SetArea(120);
    EXPECT_EQ(parcel->Title(), "Сад");
    parcel->Cancel();
    EXPECT_EQ(parcel->Area(), 100);
    EXPECT_EQ(parcel->Title(), title);
    EXPECT_EQ(parcel->ModifyProperties().Count(), 0);
    EXPECT_EQ(parcel->ObjectStatus(), TjzObjectStatus::osNormal);

    // A to B and back to A stays modified; an unchanged value logs nothing.
    parcel->Edit();
    parcel->SetArea(150);
    parcel->SetArea(100);
    parcel->SetRemarka(parcel->Remarka());
    EXPECT_TRUE(parcel->PropertyIsModify("area"));
    EXPECT_FALSE(parcel->PropertyIsModify("Remarka"));
    EXPECT_EQ(parcel->PropertyState("Area")->OldValue, Variant(100.0));
    parcel->Post();
    EXPECT_TRUE(parcel->Modified());
    EXPECT_TRUE(schema->ModifitedObjects().HasObject(*parcel));

    // A cancel with no edit open keeps what was posted, change log included.
    parcel->Edit();
    parcel->SetArea(200);
    parcel->Post();
    parcel->Cancel();
    EXPECT_EQ(parcel->Area(), 200);
    EXPECT_TRUE(parcel->PropertyIsModify("Area"));

    EXPECT_EQ(errorOf([&] { parcel->Post(); }), "Объект не в режиме редактирования.");
}

TEST_F(SchemaTest, ChangesOutsideAnEditAreRefusedOnceLoadedAndIgnoredWhileLoading) {
    auto parcel = TjzObject::create<TjzParcel>(schema.get());
    schema->SetState(TjzSchemaState::ssLoaded);
    EXPECT_EQ(errorOf([&] { parcel->SetArea(5); }), "TjzObject.AddModifyProperty: Объект не в режиме редактирования");
    EXPECT_EQ(parcel->Area(), 0);
    schema->SetState(TjzSchemaState::ssOpen);
    parcel->SetArea(5);
    EXPECT_TRUE(parcel->PropertyIsModify("Area"));
    schema->SetState(TjzSchemaState::ssLoading);
    parcel->SetArea(7);
    EXPECT_EQ(parcel->PropertyState("Area")->NewValue, Variant(5.0));
    schema->SetState(TjzSchemaState::ssOpen);
    EXPECT_THAT(errorOf([&] { parcel->SetForbidden("x"); }), HasText("Свойство Forbidden у объекта TjzParcel"));
}

TEST_F(SchemaTest, ANewObjectKeepsItsValuesOnCancelAndEntersTheListsWhenItsCollectionPosts) {
    open();
    TjzParcels& parcels = schema->Parcels();
    parcels.Edit();
    auto parcel = std::static_pointer_cast<TjzParcel>(parcels.GetNewObject(TjzObjectMode::omPersistent));
    EXPECT_EQ(parcel->ObjectStatus(), TjzObjectStatus::osNew);
    EXPECT_EQ(parcel->GetBaseName(), "Parcel1");
    parcel->Edit();
    parcel->SetArea(3);
    parcel->Cancel();
    EXPECT_EQ(parcel->Area(), 3);
    EXPECT_EQ(parcel->ObjectStatus(), TjzObjectStatus::osNew);
    parcel->Edit();
    parcel->Post();
    EXPECT_TRUE(parcel->NewObject());
    EXPECT_FALSE(schema->ModifitedObjects().HasObject(*parcel));
    parcels.Add(*parcel);
    parcels.Post();
    EXPECT_EQ(parcel->ObjectStatus(), TjzObjectStatus::osNormal);
    EXPECT_TRUE(parcel->AddedToRoot());
    EXPECT_TRUE(schema->ModifitedObjects().HasObject(*parcel));
    EXPECT_EQ(parcels.GetItemByID(parcel->ID()), parcel.get());
}

TEST_F(SchemaTest, PublishedPropertiesReadAndWriteByTheirKind) {
    auto parcel = TjzObject::create<TjzParcel>(schema.get());
    parcel->SetRegistered(true);
    parcel->SetKind(ParcelKind::pkWater);
    EXPECT_EQ(parcel->GetPropertyValueByName("Registered"), Variant(1));
    EXPECT_FALSE(jzKeyEqual(parcel->GetPropertyValueByName("Registered"), true));
    EXPECT_EQ(parcel->GetPropertyValueByName("Kind"), Variant(qint64(2)));
    EXPECT_FALSE(parcel->IsEnumProperty(parcel->descriptor().propertyIndex("Registered")));
    EXPECT_TRUE(parcel->IsEnumProperty("Registered"));
    EXPECT_TRUE(parcel->PropertyIsKeyType("id"));
    EXPECT_TRUE(parcel->IsObjectProperty("Owners"));
    EXPECT_TRUE(parcel->IsObjectProperty("Plan"));
    EXPECT_TRUE(parcel->IsReadOnlyProperty("InternalClassName"));

    parcel->SetPropertyValueByName("Kind", "pkForest");
    EXPECT_EQ(parcel->Kind(), ParcelKind::pkForest);
    parcel->SetPropertyValueByName("Area", Variant::null());
    parcel->SetPropertyValueByName("Title", Variant::null());
    EXPECT_EQ(parcel->Area(), 0);
    EXPECT_EQ(parcel->Title(), "");
    EXPECT_THAT(errorOf([&] { parcel->SetPropertyValueByName("Cadastre", Variant::null()); }),
                HasText("Ошибка установки свойства Cadastre значение  объект TjzParcel"));
    EXPECT_THAT(errorOf([&] { parcel->SetPropertyValueByName("Kind", "pkSky"); }),
                HasText("Ошибка установки свойства Kind значение pkSky объект TjzParcel"));
    parcel->SetPropertyValueByName("NoSuchProperty", 1);

    // A password never stands in a message.
    const QString refused = errorOf([&] { parcel->SetPropertyValueByName("Password", "се'крет"); });
    EXPECT_THAT(refused, HasText("Ошибка установки свойства Password значение ******** объект TjzParcel"));
    EXPECT_FALSE(refused.contains("крет"));

    kivo::test::ScriptedUi ui;
    schema->SetUi(&ui);
    EXPECT_TRUE(parcel->GetPropertyValueByName("Nothing").isNull());
    EXPECT_EQ(ui.messages, QStringList{"Nothing"});
}

TEST_F(SchemaTest, AssigningCopiesAllButTheKeyAndRecordsThePairFirst) {
    auto source = TjzObject::create<TjzParcel>(schema.get());
    source->SetID(7);
    source->SetBaseName("Поле");
    source->SetTitle("pole");
    source->SetArea(12.5);
    source->Plan.setContent("схема");
    auto target = TjzObject::create<TjzParcel>(schema.get());
    target->SetID(8);
    target->SetTitle("POLE");
    TjzOldNewObjects pairs;
    target->AssignObject(*source, &pairs, TjzAppendMode::oaIntersect, {});
    EXPECT_EQ(target->ID(), Variant(8));
    EXPECT_EQ(target->GetBaseName(), "Поле");
    EXPECT_EQ(target->Title(), "POLE"); // differs only in the case of Latin letters
    EXPECT_EQ(target->Area(), 12.5);
    EXPECT_EQ(target->Plan.content(), QByteArray("схема"));
    EXPECT_EQ(pairs.NewObjectByOldObject(*source), target.get());
    EXPECT_EQ(pairs.OldObjectNewByObject(*target), source.get());
    EXPECT_EQ(pairs.NewObjectByOldObject(*target), nullptr);
}

TEST_F(SchemaTest, ABlobLogsEveryWriteInAnEditAndLoadsLazilyThroughItsHandler) {
    memoryStores()["main"].sections["TjzParcels"] = {{{"ID", 1}, {"BaseName", "Первый"}}};
    memoryStores()["main"].blobs["1/Plan"] = "чертёж";
    open();
    auto* parcel = static_cast<TjzParcel*>(schema->Parcels().GetItemByID(1));
    ASSERT_TRUE(parcel);
    EXPECT_TRUE(parcel->Plan.NidedLoad());
    EXPECT_EQ(memoryStores()["main"].blobLoads, 0);
    parcel->Plan.Load();
    parcel->Plan.Load();
    EXPECT_EQ(memoryStores()["main"].blobLoads, 1);
    EXPECT_EQ(parcel->Plan.content(), QByteArray("чертёж"));

    parcel->Plan.setContent("другой");
    EXPECT_FALSE(parcel->PropertyIsModify("Plan"));
    parcel->Edit();
    parcel->Plan.setContent("третий"); // as many bytes as before, and still a change
    EXPECT_TRUE(parcel->PropertyIsModify("Plan"));
    parcel->Cancel();
    EXPECT_EQ(parcel->Plan.content(), QByteArray("другой"));
    parcel->Edit();
    parcel->Plan.setContent({});
    EXPECT_TRUE(parcel->Plan.IsNull());
    parcel->Post();
}

TEST_F(SchemaTest, ExtendedPropertiesFollowTheirOwnersKey) {
    open();
    auto parcel = addParcel("Участок");
    TjzExtendedProperties& properties = *parcel->ExtendedProperties();
    parcel->Edit();
    properties.SetValueByName("Color", "red");
    properties.SetValueByName("Color", "blue");
    properties.AddValue("Tag", "a");
    properties.AddValue("tag", "b");
    properties.SetTempValueByName("Flag", "True");
    parcel->Post();
    EXPECT_EQ(properties.GetValueByName("COLOR"), Variant("blue"));
    EXPECT_EQ(properties.GetPropertiesCount("Tag"), 2);
    EXPECT_EQ(properties.GetValueByName("Tag"), Variant("a"));
    EXPECT_TRUE(properties.ExistAndTrue("Flag"));
    EXPECT_TRUE(properties.GetValueByName("none").isNull());
    EXPECT_EQ(properties.GetItemByName("Color")->GetSchemaObject(), parcel.get());
    EXPECT_EQ(schema->Parcels().GetItemByExtendedProperty("Color", "blue"), parcel.get());
    EXPECT_THAT(errorOf([&] { properties.AddValue("Outside", 1); }), HasText("в режиме редактирования"));

    const Variant old = parcel->ID();
    schema->Parcels().Edit();
    parcel->Edit();
    parcel->SetID(500);
    parcel->Post();
    schema->Parcels().Post();
    EXPECT_EQ(properties.GetValueByName("Color"), Variant("blue"));
    EXPECT_EQ(properties.GetItemByName("Color")->ObjectID(), Variant(500));
    // A new view of the owner's key, made from the root, finds them too.
    auto other = TjzObject::create<TjzParcel>(schema.get());
    other->SetID(500);
    EXPECT_EQ(other->ExtendedProperties()->GetPropertiesCount("Tag"), 2);
    auto stranger = TjzObject::create<TjzParcel>(schema.get());
    stranger->SetID(old);
    EXPECT_EQ(stranger->ExtendedProperties()->GetCount(), 0);

    // A property whose owner is gone fails the check and is deleted.
    auto orphan = TjzExtendedProperty::create<TjzExtendedProperty>(schema.get());
    orphan->SetObjectClassString("Parcel");
    orphan->SetObjectID(999);
    TjzCheckObjectResult result{};
    EXPECT_FALSE(orphan->CheckObjects(result));
    EXPECT_EQ(result, TjzCheckObjectResult::crDelete);
}

TEST(ExtensionRegistry, KeepsTheFirstOfEachClassAndNameAndListsAncestors) {
    registerSchemaCore();
    TjzSchemaExtensionInfoManager& registry = jzSchemaExtensionInfoManager();
    EXPECT_GE(registry.Count(), 34);
    EXPECT_EQ(registry.GetExtension("TjzTable", "GridServerMode")->ObjectClass, "TjzTable");
    EXPECT_EQ(registry.GetExtension("TjzUser", "gridservermode")->ObjectClass, "TjzUser");
    gxRegisterSchemaExtension("TjzTable", "MAKEVALIDGEOMETRY", "другое", "False");
    EXPECT_EQ(registry.GetExtension("TjzTable", "MakeValidGeometry")->Description,
              "Исправлять геометрию если это позволяет провайдер");
    EXPECT_EQ(registry.GetItemByName("GridServerMode")->ObjectClass, "TjzTable");

    gxRegisterSchemaExtension("TjzObject", "Common", "Общее", QString());
    gxRegisterSchemaExtension("TjzParcel", "Own", "Своё", QString());
    const auto list = registry.GetExtension(TjzParcel::staticDescriptor());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->Name, "Common");
    EXPECT_EQ(registry.GetExtension(TjzParcel::staticDescriptor(), "Common"), nullptr);
}

} // namespace
} // namespace kivo::schema::test
