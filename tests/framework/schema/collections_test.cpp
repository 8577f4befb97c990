#include "tests/framework/schema/parcels_dictionary.h"
#include "tests/support/test.h"

#include "framework/schema/core/hashed_objects.h"
#include "framework/schema/core/identity_set.h"

#include <map>
#include <optional>
#include <set>

namespace kivo::schema::test {
namespace {

using kivo::test::errorOf;

class CollectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerParcelsDictionary();
        memoryStores().clear();
        schema = TjzCustomSchema::create<ParcelsSchema>(TjzSchemaWorkMode::wmSystem);
    }

    void open(const QString& store = "main") {
        schema->Open(memoryConnection(store), true);
        ASSERT_EQ(schema->State(), TjzSchemaState::ssOpen);
    }

    static ObjectPtr newParcel(TjzParcels& parcels, const QString& name) {
        ObjectPtr parcel = parcels.GetNewObject(TjzObjectMode::omPersistent);
        parcel->Edit();
        parcel->SetBaseName(name);
        parcel->Post();
        parcels.Add(*parcel);
        return parcel;
    }

    static QStringList names(TjzObjects& objects) {
        QStringList result;
        for (int i = 0; i < objects.GetCount(); ++i)
            result << objects.GetItem(i)->GetBaseName();
        return result;
    }

    std::shared_ptr<ParcelsSchema> schema;
};

TEST_F(CollectionTest, AnEditChangesOnlyItsCachesUntilItIsPosted) {
    open();
    TjzParcels& parcels = schema->Parcels();
    EXPECT_THAT(errorOf([&] { parcels.Add(*TjzObject::create<TjzParcel>(schema.get())); }),
                HasText("Объект должен быть в режиме редактирования TjzParcel"));
    parcels.Edit();
    EXPECT_THAT(errorOf([&] { parcels.Add(*TjzObject::create<TjzOwner>(schema.get())); }),
                HasText("может содержать только объекты типа TjzParcel"));
    newParcel(parcels, "Первый");
    newParcel(parcels, "Второй");
    parcels.Post();
    EXPECT_EQ(names(parcels), (QStringList{"Первый", "Второй"}));

    parcels.Edit();
    newParcel(parcels, "Третий");
    parcels.Delete(*parcels.GetItemByBaseName("первый"));
    EXPECT_EQ(names(parcels), (QStringList{"Второй", "Третий"}));
    EXPECT_EQ(parcels.GetItemByBaseName("Первый"), nullptr);
    parcels.Cancel();
    EXPECT_EQ(names(parcels), (QStringList{"Первый", "Второй"}));
    EXPECT_EQ(parcels.GetItemByBaseName("Третий"), nullptr);

    // The same key twice is refused; so is what the collection's own check refuses.
    parcels.Edit();
    ObjectPtr twin = parcels.GetNewObject(TjzObjectMode::omPersistent);
    twin->SetID(parcels.GetItem(0)->ID());
    EXPECT_THAT(errorOf([&] { parcels.Add(*twin); }), HasText("требуется уникальность идентификатора"));
    ObjectPtr forbidden = parcels.GetNewObject(TjzObjectMode::omPersistent);
    forbidden->SetBaseName("Запрещённый");
    EXPECT_EQ(errorOf([&] { parcels.Add(*forbidden); }), "Участок с таким именем добавить нельзя.");
    parcels.Post();
    EXPECT_EQ(parcels.GetCount(), 2);
}

TEST_F(CollectionTest, DeletedObjectsAreRememberedForStorageAndTheirPartsGoWithThem) {
    memoryStores()["main"].sections["TjzParcels"] = {{{"ID", 5}, {"BaseName", "Пятый"}},
                                                     {{"ID", 9}, {"BaseName", "Девятый"}}};
    memoryStores()["main"].sections["TjzExtendedProperties"] = {{{"ID", 1},
                                                                 {"BaseName", "Color"},
                                                                 {"Value", "red"},
                                                                 {"ObjectID", 9},
                                                                 {"ObjectClassString", "Parcel"},
                                                                 {"Enabled", true}}};
    open();
    TjzParcels& parcels = schema->Parcels();
    TjzObject* ninth = parcels.GetItemByID(9);
    ASSERT_TRUE(ninth);
    EXPECT_EQ(ninth->ExtendedProperties()->GetValueByName("Color"), Variant("red"));
    ObjectPtr kept = ninth->self();

    EXPECT_THAT(errorOf([&] { parcels.Delete(*ninth); }), HasText("должен находится в режиме редактирования"));
    parcels.Edit();
    parcels.Delete(*ninth);
    parcels.Post();
    EXPECT_EQ(parcels.GetItemByID(9), nullptr);
    ASSERT_EQ(parcels.GetDeletedObjectsCount(), 1);
    EXPECT_EQ(parcels.GetDeletedObjects(0), kept.get());
    EXPECT_TRUE(kept->Deleted());
    EXPECT_TRUE(schema->ModifitedObjects().HasObject(*kept));
    EXPECT_TRUE(schema->DeletedObjects().Contains(*kept));
    EXPECT_TRUE(parcels.GetHasModify());
    // Its extended property was deleted with it, as a stored deletion of the root.
    EXPECT_EQ(schema->RootExtendedProperties()->GetCount(), 0);
    EXPECT_EQ(schema->RootExtendedProperties()->GetDeletedObjectsCount(), 1);

    schema->ClearModifyObjects();
    EXPECT_EQ(kept->DBObjectStatus(), TjzDBObjectStatus::osdbRunTimeDeleted);
    EXPECT_FALSE(kept->Deleted());
}

TEST_F(CollectionTest, NewKeysAndNamesCountFromWhatTheCollectionHoldsAfterClearAndReload) {
    TjzParcels& parcels = schema->Parcels();
    EXPECT_EQ(parcels.GetNewID(TjzObjectMode::omPersistent), Variant(1));
    EXPECT_TRUE(jzKeyIsTemporary(parcels.GetNewID(TjzObjectMode::omTemporary)));

    memoryStores()["main"].sections["TjzParcels"] = {{{"ID", 5}, {"BaseName", "Parcel1"}},
                                                     {{"ID", 9}, {"BaseName", "parcel2"}}};
    open();
    EXPECT_EQ(parcels.GetNewID(TjzObjectMode::omPersistent), Variant(10));
    EXPECT_EQ(parcels.GetNewID(TjzObjectMode::omPersistent), Variant(11));
    EXPECT_EQ(parcels.GetUniqueBaseName(), "Parcel3");

    memoryStores()["main"].sections["TjzParcels"] = {{{"ID", 3}, {"BaseName", "Parcel1"}}};
    schema->Load();
    EXPECT_EQ(parcels.GetNewID(TjzObjectMode::omPersistent), Variant(4));
    EXPECT_EQ(parcels.GetUniqueBaseName(), "Parcel2");
    parcels.Clear();
    EXPECT_EQ(parcels.GetNewID(TjzObjectMode::omPersistent), Variant(1));
    EXPECT_EQ(parcels.GetUniqueBaseName(), "Parcel1");
}

TEST_F(CollectionTest, ARootHoldsExactlyTheObjectsItListsInEveryState) {
    memoryStores()["main"].sections["TjzParcels"] = {{{"ID", 5}, {"BaseName", "Пятый"}},
                                                     {{"ID", 9}, {"BaseName", "Девятый"}}};
    open();
    TjzParcels& parcels = schema->Parcels();
    const ObjectPtr fifth = parcels.GetItemByID(5)->self();
    const ObjectPtr ninth = parcels.GetItemByID(9)->self();
    const ObjectPtr stranger = parcels.GetNewObject(TjzObjectMode::omPersistent);
    // What the collection says it holds, and where its list has each object.
    const auto held = [&] {
        std::vector<std::pair<bool, int>> result;
        for (const ObjectPtr& parcel : {fifth, ninth, stranger})
            result.emplace_back(parcels.HasObject(*parcel), parcels.IndexOf(*parcel));
        return result;
    };
    using Held = std::vector<std::pair<bool, int>>;
    EXPECT_EQ(held(), (Held{{true, 0}, {true, 1}, {false, -1}}));
    parcels.Edit();
    parcels.Delete(*fifth);
    EXPECT_EQ(held(), (Held{{false, -1}, {true, 0}, {false, -1}}));
    parcels.Cancel();
    EXPECT_EQ(held(), (Held{{true, 0}, {true, 1}, {false, -1}}));
    parcels.Edit();
    parcels.Delete(*fifth);
    parcels.Post();
    EXPECT_EQ(held(), (Held{{false, -1}, {true, 0}, {false, -1}}));
    parcels.Clear();
    EXPECT_EQ(held(), (Held{{false, -1}, {false, -1}, {false, -1}}));
}

TEST_F(CollectionTest, AViewShowsItsOwnersPartOfTheRootAndAddsToTheRoot) {
    open();
    TjzParcels& parcels = schema->Parcels();
    parcels.Edit();
    auto parcel = std::static_pointer_cast<TjzParcel>(newParcel(parcels, "Участок"));
    parcels.Post();
    TjzOwners& owners = parcel->Owners();
    parcel->Edit();
    owners.Edit();
    for (const char* name : {"Иванов", "Петров"}) {
        auto owner = std::static_pointer_cast<TjzOwner>(owners.GetNewObject(TjzObjectMode::omPersistent));
        owner->Edit();
        owner->SetBaseName(name);
        owner->SetParcelID(parcel->ID());
        owner->Post();
        owners.Add(*owner);
    }
    owners.Post();
    parcel->Post();
    EXPECT_EQ(names(owners), (QStringList{"Иванов", "Петров"}));
    EXPECT_EQ(schema->Owners().GetCount(), 2);
    EXPECT_TRUE(schema->Owners().GetItem(0)->AddedToRoot());

    // An owner moved to another parcel leaves this one's view when it is refreshed.
    TjzObject* petrov = schema->Owners().GetItemByBaseName("Петров");
    petrov->Edit();
    static_cast<TjzOwner*>(petrov)->SetParcelID(777);
    petrov->Post();
    owners.RefreshCash(true);
    EXPECT_EQ(names(owners), QStringList{"Иванов"});
    EXPECT_EQ(errorOf([&] { parcels.SetFilter("ID", 1); }), "Запрещено устанавлививать фильтр коренному хранилищу");

    // Deleting through the view deletes from the root.
    owners.Edit();
    owners.Delete(0);
    owners.Post();
    EXPECT_EQ(owners.GetCount(), 0);
    EXPECT_EQ(names(schema->Owners()), QStringList{"Петров"});
}

TEST_F(CollectionTest, MergingAppendsOrMergesEachObjectAndListsWhatItRefused) {
    open();
    auto source = TjzCustomSchema::create<ParcelsSchema>(TjzSchemaWorkMode::wmSystem);
    TjzParcels& from = source->Parcels();
    source->SetState(TjzSchemaState::ssLoading); // as a provider loads it, without the checks of this dictionary
    from.Edit();
    for (const char* name : {"Общий", "Новый", "Запрещённый", "Последний"}) {
        ObjectPtr parcel = from.GetNewObject(TjzObjectMode::omPersistent);
        parcel->SetBaseName(name);
        static_cast<TjzParcel&>(*parcel).SetArea(42);
        from.Add(*parcel);
    }
    from.Post();
    source->SetState(TjzSchemaState::ssOpen);
    TjzObject* common = from.GetItemByBaseName("Общий");
    common->Edit();
    common->ExtendedProperties()->SetValueByName("Color", "green");
    common->Post();

    TjzParcels& into = schema->Parcels();
    into.Edit();
    TjzObject* mine = newParcel(into, "Общий").get();
    into.Post();

    TjzOldNewObjects pairs;
    into.AppendObjects(from, &pairs, TjzAppendMode::oaIntersect);
    EXPECT_EQ(names(into), (QStringList{"Общий", "Новый", "Последний"}));
    EXPECT_EQ(pairs.NewObjectByOldObject(*common), mine);
    EXPECT_EQ(mine->ExtendedProperties()->GetValueByName("Color"), Variant("green"));
    EXPECT_EQ(static_cast<TjzParcel*>(into.GetItemByBaseName("Новый"))->Area(), 42);
    ASSERT_EQ(pairs.ErrorString().size(), 1);
    EXPECT_THAT(pairs.ErrorString()[0], HasText("Запрещённый"));
    EXPECT_THAT(pairs.ErrorString()[0], HasText("добавить нельзя"));
    EXPECT_EQ(into.ObjectStatus(), TjzObjectStatus::osNormal);

    // A second merge with the same pairs skips what was processed.
    into.AppendObjects(from, &pairs, TjzAppendMode::oaAdding);
    EXPECT_EQ(into.GetCount(), 3);
}

TEST_F(CollectionTest, ADeletionUndoneInTheEditKeepsTheObjectAndAnEnumerationReachesWhatIsAdded) {
    memoryStores()["main"].sections["TjzParcels"] = {{{"ID", 4}, {"BaseName", "Четвёртый"}}};
    open();
    TjzParcels& parcels = schema->Parcels();
    TjzObject* fourth = parcels.GetItemByID(4);
    parcels.Edit();
    parcels.Delete(*fourth);
    EXPECT_EQ(parcels.GetCount(), 0);
    schema->RecoveryDeletedObject(parcels, *fourth);
    parcels.Post();
    EXPECT_EQ(parcels.GetItemByID(4), fourth);
    EXPECT_FALSE(fourth->Deleted());
    EXPECT_EQ(parcels.GetDeletedObjectsCount(), 0);

    EXPECT_EQ(kivo::test::errorOf([] { TjzSparseEnum none(nullptr); }), "Не назначен объект TjzObjects");
    TjzSparseEnum walk(&parcels);
    EXPECT_EQ(walk.NextID(), 4);
    parcels.Edit();
    newParcel(parcels, "Новый");
    EXPECT_FALSE(walk.EndOfEnum());
    EXPECT_EQ(walk.NextObject()->GetBaseName(), "Новый");
    EXPECT_EQ(walk.NextID(), -1);
    parcels.Post();
}

TEST_F(CollectionTest, AKeyFindsTheItemThatHoldsItThroughAddsRekeysDeletionsPostsAndCancels) {
    // Keys close together and keys a power of two apart, numbers and texts, so that the index's runs are long and
    // share homes; after every step each key must find exactly the item the collection lists with it.
    open();
    TjzParcels& parcels = schema->Parcels();
    std::vector<ObjectPtr> made;
    unsigned state = 2024;
    const auto next = [&] { return (state = state * 1103515245u + 12345u) >> 8; };
    const auto keyAt = [](unsigned n) {
        switch (n % 3) {
        case 0:
            return Variant(int(n % 40));
        case 1:
            return Variant(int(n % 12) * 4096);
        default:
            return Variant(QString("{K%1}").arg(n % 16));
        }
    };
    std::vector<Variant> keys;
    for (unsigned n = 0; n < 120; ++n)
        if (std::ranges::none_of(keys, [&](const Variant& key) { return jzKeyEqual(key, keyAt(n)); }))
            keys.push_back(keyAt(n));
    // A key that no object made here holds, whatever list it is in now.
    const auto freeKey = [&]() -> std::optional<Variant> {
        for (int tries = 0; tries < 20; ++tries) {
            const Variant& key = keys[next() % keys.size()];
            if (std::ranges::none_of(made, [&](const ObjectPtr& object) { return jzKeyEqual(object->ID(), key); }))
                return key;
        }
        return std::nullopt;
    };
    const auto check = [&](int step) {
        std::vector<TjzObject*> listed;
        for (int i = 0; i < parcels.GetCount(); ++i)
            listed.push_back(parcels.GetItem(i));
        for (const Variant& key : keys) {
            TjzObject* expected = nullptr;
            for (TjzObject* item : listed)
                if (jzKeyEqual(item->ID(), key))
                    expected = item;
            ASSERT_EQ(parcels.GetItemByID(key), expected) << "step " << step << ", key " << Str(key).toStdString();
        }
    };
    for (int step = 0; step < 600; ++step) {
        if (parcels.ObjectStatus() != TjzObjectStatus::osEdit)
            parcels.Edit();
        const unsigned action = next() % 10;
        if (action < 4) {
            if (const auto key = freeKey()) {
                ObjectPtr parcel = parcels.GetNewObject(TjzObjectMode::omPersistent);
                parcel->Edit();
                parcel->SetID(*key);
                parcel->Post();
                parcels.Add(*parcel);
                made.push_back(parcel);
            }
        } else if (action < 6 && parcels.GetCount() > 0) {
            if (const auto key = freeKey()) {
                TjzObject* parcel = parcels.GetItem(int(next() % parcels.GetCount()));
                parcel->Edit();
                parcel->SetID(*key);
                parcel->Post();
            }
        } else if (action < 8 && parcels.GetCount() > 0) {
            parcels.Delete(*parcels.GetItem(int(next() % parcels.GetCount())));
        } else if (action == 8) {
            parcels.Post();
        } else {
            parcels.Cancel();
        }
        check(step);
        // What the collection no longer lists nor may list again frees its key.
        std::erase_if(made, [&](const ObjectPtr& object) { return object->Deleted() && object.use_count() == 1; });
    }
    parcels.Post();
    check(600);
}

TEST_F(CollectionTest, ANameFindsItsItemInAnyCaseWhateverNumberItEndsInBeforeAndAfterThePost) {
    // Numbered names of several stems side by side in the index, names that differ only in their digits or case,
    // Cyrillic ones and bare numbers; each look-up must find exactly the item named so, and a rename moves it.
    open();
    TjzParcels& parcels = schema->Parcels();
    parcels.Edit();
    const QStringList given = {"Parcel7",   "Parcel07",   "Parcel70", "PARCEL8", "Contour7",
                               "участок12", "Участок120", "12",       "Parcel",  "Parcel18446744073709551617"};
    std::map<QString, TjzObject*> made;
    for (const QString& name : given)
        made[name] = newParcel(parcels, name).get();
    for (int number = 1; number <= 40; ++number)
        made["Contour" + QString::number(100 + number)] =
            newParcel(parcels, "Contour" + QString::number(100 + number)).get();
    const auto check = [&](const char* when) {
        const std::vector<std::pair<QString, QString>> lookups = {
            {"parcel7", "Parcel7"},
            {"PARCEL07", "Parcel07"},
            {"Parcel70", "Parcel70"},
            {"parcel8", "PARCEL8"},
            {"CONTOUR7", "Contour7"},
            {"УЧАСТОК12", "участок12"},
            {"участок120", "Участок120"},
            {"12", "12"},
            {"PARCEL", "Parcel"},
            {"contour140", "Contour140"},
            {"parcel18446744073709551617", "Parcel18446744073709551617"},
            {"Parcel007", ""},
            {"Parcel17", ""},
            {"Contour141", ""},
            {"участок1", ""},
            {"Parcel1", ""},
            {"1", ""},
            {"", ""}};
        for (const auto& [sought, name] : lookups)
            EXPECT_EQ(parcels.GetItemByBaseName(sought), name.isEmpty() ? nullptr : made.at(name))
                << when << " " << sought;
    };
    check("in the edit");
    parcels.Post();
    check("after the post");
    parcels.Edit();
    made.at("Parcel70")->Edit();
    made.at("Parcel70")->SetBaseName("Parcel71");
    made.at("Parcel70")->Post();
    EXPECT_EQ(parcels.GetItemByBaseName("parcel70"), nullptr);
    EXPECT_EQ(parcels.GetItemByBaseName("PARCEL71"), made.at("Parcel70"));
    parcels.Post();
    EXPECT_EQ(parcels.GetItemByBaseName("parcel70"), nullptr);
    EXPECT_EQ(parcels.GetItemByBaseName("PARCEL71"), made.at("Parcel70"));
}

TEST(ObjectList, OwnsOrWatchesItsObjects) {
    registerParcelsDictionary();
    TjzObjectList owning(true);
    TjzObjectList watching(false);
    std::weak_ptr<TjzObject> first;
    {
        ObjectPtr one = TjzObject::create<TjzParcel>(nullptr);
        ObjectPtr two = TjzObject::create<TjzParcel>(nullptr);
        first = one;
        owning.Add(*one);
        owning.Add(*two);
        watching.Add(*two);
    }
    EXPECT_EQ(owning.Count(), 2);
    ObjectPtr kept = owning.DeleteNotDestroy(0);
    EXPECT_EQ(kept, first.lock());
    owning.Delete(*kept); // absent: nothing happens
    EXPECT_EQ(owning.Count(), 1);
    owning.Clear();
    EXPECT_EQ(watching.GetItem(0), nullptr);
    watching.Compact();
    EXPECT_EQ(watching.Count(), 0);
    EXPECT_FALSE(first.expired());
}

TEST(IdentitySetTest, AgreesWithAPlainSetThroughGrowthAndRemovalsInTheMiddleOfRuns) {
    // Objects side by side, as a collection's items mostly are, put in and taken out in a scrambled order.
    std::vector<int> objects(5000);
    IdentitySet<int> set;
    std::set<const int*> expected;
    unsigned state = 12345;
    const auto next = [&] { return (state = state * 1103515245u + 12345u) >> 8; };
    for (int step = 0; step < 40000; ++step) {
        const int* object = &objects[next() % objects.size()];
        if (next() % 3 == 0)
            EXPECT_EQ(set.remove(object), expected.erase(object) == 1);
        else
            EXPECT_EQ(set.insert(object), expected.insert(object).second);
    }
    ASSERT_EQ(set.size(), expected.size());
    for (const int& object : objects)
        ASSERT_EQ(set.contains(&object), expected.contains(&object));
    EXPECT_FALSE(set.contains(nullptr));
    set.clear();
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(set.contains(&objects.front()));
}

template <typename Home>
class HashedObjectsTest : public ::testing::Test {};
using Homes = ::testing::Types<detail::SpreadHome, detail::NumberedHome>;
TYPED_TEST_SUITE(HashedObjectsTest, Homes);

TYPED_TEST(HashedObjectsTest, KeepsTheOrderOfEachHashThroughGrowthAndRemovalsInTheMiddleOfRuns) {
    // Many small tables of few hashes each, so that runs are long, share their homes and now and then wrap round the
    // table's end; a model list per hash tells the order in which a search must meet its objects.
    std::vector<int> objects(200);
    unsigned state = 54321;
    const auto next = [&] { return (state = state * 1103515245u + 12345u) >> 8; };
    for (int round = 0; round < 200; ++round) {
        HashedObjects<int, TypeParam> table;
        std::map<std::uint64_t, std::vector<int*>> expected;
        std::map<const int*, std::uint64_t> hashOf;
        std::vector<std::uint64_t> hashes;
        for (int i = 0; i < 5; ++i)
            hashes.push_back(std::uint64_t(next()) << 40 | next());
        for (int step = 0; step < 600; ++step) {
            int* object = &objects[next() % objects.size()];
            if (const auto found = hashOf.find(object); found != hashOf.end()) {
                if (next() % 3 == 0) {
                    EXPECT_TRUE(table.remove(found->second, object));
                    std::erase(expected[found->second], object);
                    hashOf.erase(found);
                } else {
                    EXPECT_FALSE(table.remove(found->second + 1, object));
                }
            } else {
                const std::uint64_t hash = hashes[next() % hashes.size()];
                table.insert(hash, object);
                expected[hash].push_back(object);
                hashOf[object] = hash;
            }
        }
        ASSERT_EQ(table.size(), hashOf.size());
        for (const auto& [hash, list] : expected) {
            std::vector<int*> met;
            table.find(hash, [&](const int* object) {
                met.push_back(const_cast<int*>(object));
                return false;
            });
            ASSERT_EQ(met, list) << round;
            if (list.size() > 1) {
                EXPECT_EQ(table.find(hash, [&](const int* object) { return object != list.front(); }), list[1]);
            }
        }
        EXPECT_EQ(table.find(hashes.front() + 1, [](const int*) { return true; }), nullptr);
        table.clear();
        EXPECT_TRUE(table.empty());
        EXPECT_EQ(table.find(hashes.front(), [](const int*) { return true; }), nullptr);
    }
}

} // namespace
} // namespace kivo::schema::test
