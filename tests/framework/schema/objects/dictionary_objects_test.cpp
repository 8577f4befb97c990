#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/schema/application/app_objects.h"
#include "framework/schema/application/coord_systems.h"
#include "framework/schema/application/klasses.h"
#include "framework/schema/files/xml_provider.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/schema/objects/users.h"
#include "tests/support/test.h"

namespace kivo::schema {
namespace {

/// The shipped register, opened from a copy of the test's own.
class Register : public testing::Test {
protected:
    void SetUp() override {
        file = folder.write("Реестр.xml", readFile(productPath("Examples/Словарь/Реестр участков.xml")));
        schema = TjzSchema::createSchema(TjzSchemaWorkMode::wmSystem);
        schema->OpenFile(file);
        ASSERT_TRUE(schema->LoadErrors().empty());
    }

    TjzTable& table(const QString& name) const { return *schema->TableByBaseName(name); }
    TjzRole& role(const QString& name) const {
        return *static_cast<TjzRole*>(static_cast<TjzObjects&>(schema->Roles()).GetItemByBaseName(name));
    }

    test::PrivateHome home;
    test::TempFolder folder;
    QString file;
    std::shared_ptr<TjzSchema> schema;
};

TEST_F(Register, ResolvesTablesFieldsRelationsAndRights) {
    TjzTable& parcels = table("PARCELS");
    EXPECT_EQ(parcels.FieldCount(), 8);
    EXPECT_EQ(parcels.PrimaryKeyFieldName(), "ID");
    EXPECT_EQ(parcels.Relations().GetCount(), 1);
    EXPECT_TRUE(parcels.Visible());
    EXPECT_TRUE(parcels.Graphical());
    EXPECT_EQ(parcels.TableType(), TjzTableType::ttNormal);
    TjzField* landuse = parcels.FieldByBaseName("LANDUSE");
    ASSERT_TRUE(landuse && landuse->FieldMode());
    EXPECT_TRUE(landuse->IsLookup());
    ASSERT_TRUE(landuse->FieldMode()->Klass());
    EXPECT_EQ(landuse->FieldMode()->Klass()->RecodeValue(2001), "Для индивидуального жилищного строительства");
    EXPECT_EQ(schema->GetObjectByBaseName("OWNERS.NAME"), schema->FieldByFullName("OWNERS.NAME"));
    EXPECT_EQ(schema->GetFieldByBaseName("Собственники#INN"), table("OWNERS").FieldByBaseName("INN"));

    const TjzGetRigthsOptions own{};
    TjzRights& viewers = role("VIEWERS").Rights();
    EXPECT_TRUE(viewers.GetObjectRigths(&parcels, TjzRightType::rtGrantSelect, own));
    EXPECT_FALSE(viewers.GetObjectRigths(&table("OWNERS"), TjzRightType::rtGrantSelect, own));
    EXPECT_TRUE(viewers.GetObjectRigths(&table("OWNERS"), TjzRightType::rtGrantSelect, {.tableFromFields = true}));
    EXPECT_TRUE(viewers.GetObjectRigths(table("PARCELS").FieldByBaseName("AREA"), TjzRightType::rtGrantSelect,
                                        {.fieldFromTable = true}));

    TjzUser& petrova = *schema->UserByBaseName("petrova");
    EXPECT_TRUE(petrova.CheckObjectRight(TjzRightType::rtGrantDelete, &parcels, TjzGetRigthsOptions::both()));
    EXPECT_EQ(petrova.Boss(), schema->UserByBaseName("ivanov"));
    ASSERT_TRUE(petrova.Department());
    EXPECT_EQ(petrova.Department()->ShortName(), "ОП");
}

TEST_F(Register, ARevokedRightIsNoLongerGranted) {
    TjzRights& viewers = role("VIEWERS").Rights();
    TjzTable& parcels = table("PARCELS");
    ASSERT_TRUE(viewers.GetObjectRigths(&parcels, TjzRightType::rtGrantSelect, {}));
    role("VIEWERS").Edit();
    viewers.DeleteRight(TjzRightType::rtGrantSelect, &parcels);
    role("VIEWERS").Post();
    EXPECT_FALSE(viewers.GetObjectRigths(&parcels, TjzRightType::rtGrantSelect, {}));
    EXPECT_FALSE(schema->UserByBaseName("sidorov")->CheckObjectRight(TjzRightType::rtGrantSelect, &parcels, {}));
    role("VIEWERS").Edit();
    viewers.AddRight(TjzRightType::rtGrantUpdate, &parcels);
    role("VIEWERS").Post();
    EXPECT_TRUE(viewers.GetObjectRigths(&parcels, TjzRightType::rtGrantUpdate, {}));
}

TEST_F(Register, FunctionsAreGrantedThroughRolesOnly) {
    // ENGINEERS hold METAEDIT; VIEWERS do not, and nobody is the basic user of a file.
    EXPECT_TRUE(schema->UserByBaseName("ivanov")->CheckObjectRight(TjzRightType::rtFunctionEnabled, "METAEDIT", {}));
    EXPECT_FALSE(schema->UserByBaseName("sidorov")->CheckObjectRight(TjzRightType::rtFunctionEnabled, "METAEDIT", {}));
    auto nameless = TjzObject::create<TjzUser>(schema.get());
    EXPECT_FALSE(nameless->IsBasicUser());
    EXPECT_FALSE(nameless->CheckObjectRight(TjzRightType::rtGrantSelect, &table("PARCELS"), {}));
}

TEST_F(Register, DeletingATableTakesItsFieldsIndicesRelationsAndRightsAlong) {
    TjzTables& tables = schema->Tables();
    tables.Edit();
    tables.Delete(table("PARCELS"));
    tables.Post();
    schema->Save(true);
    const XmlDocument saved = XmlDocument::load(file);
    const XmlNode root = saved.root();
    EXPECT_TRUE(root.select("tables/TjzTable[@BaseName='PARCELS']").empty());
    EXPECT_TRUE(root.select("fields/TjzField[@TableID='1']").empty());
    EXPECT_TRUE(root.select("Indices/TjzIndex[@TableID='1']").empty());
    EXPECT_TRUE(root.select("relations/TjzRelation").empty());
    EXPECT_TRUE(root.select("Rights/TjzRight[@ObjectFullName='PARCELS']").empty());
    EXPECT_TRUE(root.select("CoordSystems/TjzTableCoordSystem").empty());
    EXPECT_EQ(root.select("Rights/TjzRight[@ObjectFullName='OWNERS.NAME']").size(), 1u);
    EXPECT_EQ(root.select("fields/TjzField[@TableID='2']").size(), 3u);
}

TEST_F(Register, NewObjectsFollowTheDictionarysRules) {
    TjzTables& tables = schema->Tables();
    auto made = std::static_pointer_cast<TjzTable>(tables.GetNewTemplate(TjzObjectMode::omPersistent));
    EXPECT_EQ(made->Title(), "Новая таблица");
    EXPECT_EQ(made->Fields().GetCount(), 1);
    ASSERT_EQ(made->Indices().GetCount(), 1);
    EXPECT_EQ(made->Indices().GetItem(0)->GetBaseName(), made->GetBaseName() + "_pk");
    auto second = std::static_pointer_cast<TjzIndex>(made->Indices().GetNewObject(TjzObjectMode::omPersistent));
    EXPECT_EQ(second->IndexType(), TjzIndexType::itIndex);

    TjzField& cadnum = *table("PARCELS").FieldByBaseName("CADNUM");
    cadnum.Edit();
    cadnum.SetDataType(TjzFieldDataType::fdInteger);
    EXPECT_EQ(cadnum.Length(), 4);
    cadnum.Cancel();
    EXPECT_EQ(cadnum.Length(), 40);

    TjzRelation& relation = *schema->Relations().GetItem(0);
    relation.Edit();
    relation.SetUpdateRole(TjzRelationRole::drSetNull);
    EXPECT_TRUE(relation.PropertyIsModify("UpdateRole")) << "a database save must see it";
    relation.Cancel();

    TjzTable& parcels = table("PARCELS");
    parcels.Edit();
    parcels.SetVisible(false);
    EXPECT_EQ(V2I(parcels.AspectID()), 0);
    parcels.Cancel();
}

TEST_F(Register, ClassifierElementsGetFreshIdsAfterClearing) {
    TjzKlasses& klasses = schema->Klasses();
    EXPECT_EQ(klasses.GetNewRawID(), 7);
    schema->Clear();
    EXPECT_EQ(klasses.GetNewRawID(), 1);
    schema->OpenFile(file);
    EXPECT_EQ(klasses.GetNewRawID(), 7);
    TjzKlass& uses = *klasses.GetKlassByBaseName("Виды разрешённого использования");
    uses.Edit();
    auto element =
        std::static_pointer_cast<TjzKlassElement>(uses.KlassElements().GetNewObject(TjzObjectMode::omPersistent));
    EXPECT_EQ(element->IDK(), 2002);
    uses.Cancel();
}

TEST_F(Register, KeepsTableEntriesOfCoordinateSystems) {
    TjzCoordSystems& systems = schema->CoordSystems();
    ASSERT_EQ(systems.GetCount(), 1);
    EXPECT_EQ(systems.GetCoordsystemSet(&table("PARCELS"))->Title(), "МСК-50 зона 2");
    EXPECT_EQ(systems.GetDefaultGeoCode(), "0");
    // An entry is stored without an error of its own; a collection that is not edited refuses it, and says so.
    EXPECT_THROW(systems.SetTableCoordSystem(&table("OWNERS"), nullptr, nullptr, nullptr), EjzSchemaException);
    systems.Edit();
    systems.SetTableCoordSystem(&table("OWNERS"), nullptr, nullptr,
                                systems.MapinfoCoordSystems().GetItem(0)
                                    ? static_cast<TjzMapinfoCoordSystem*>(systems.MapinfoCoordSystems().GetItem(0))
                                    : nullptr);
    systems.Post();
    EXPECT_EQ(systems.GetCount(), 2);
}

TEST_F(Register, AMissingProviderIsNamedWithoutThePassword) {
    try {
        schema->Save("jzProvider=nothing;User=me;Password=s3cret", false);
        FAIL();
    } catch (const EjzSchemaException& error) {
        EXPECT_THAT(error.message(), HasText("Не найден провайдер"));
        EXPECT_FALSE(error.message().contains("s3cret"));
    }
}

} // namespace
} // namespace kivo::schema

namespace kivo::schema {
namespace {

TEST_F(Register, CalculatedColumnsOverSubqueriesGetTheirFieldsAndBodiesTravelWithTheFile) {
    auto& queries =
        *static_cast<TjzDBMSSubQueries*>(schema->GetRootObjectsByObjectsClass(TjzDBMSSubQueries::staticDescriptor()));
    auto& bodies =
        *static_cast<TjzDBMSBodies*>(schema->GetRootObjectsByObjectsClass(TjzDBMSBodies::staticDescriptor()));
    queries.Edit();
    auto query = std::static_pointer_cast<TjzDBMSSubQuery>(queries.GetNewObject(TjzObjectMode::omPersistent));
    query->SetBaseName("LAST_DEAL");
    query->SetTitle("Последняя сделка");
    query->SetResultType(TjzDBMSResultType::rtDate);
    query->SetTable(table("PARCELS"));
    queries.Add(*query);
    queries.Post();
    EXPECT_EQ(query->ObjectType(), TjzDBMSObjectType::dtSubQuery);
    EXPECT_EQ(query->Table(), &table("PARCELS"));

    query->Edit();
    auto body = std::static_pointer_cast<TjzDBMSBody>(query->DBMSBodies().GetNewObject(TjzObjectMode::omPersistent));
    EXPECT_EQ(body->DBMSObjectType(), TjzDBMSObjectType::dtSubQuery);
    EXPECT_EQ(body->GetDBMSObject(), query.get());
    body->setDBMSTypeDirectly(TjzDBMSType::dbUniversal);
    body->SetText("select max(DEAL_DATE) from DEALS where PARCEL_ID = :ID");
    query->DBMSBodies().Add(*body);
    query->Post();
    EXPECT_EQ(query->GetText(), "") << "a schema file has no database to pick a body for";

    auto& calculated = *static_cast<TjzCalculatedFields*>(
        schema->GetRootObjectsByObjectsClass(TjzCalculatedFields::staticDescriptor()));
    calculated.Edit();
    auto column = std::static_pointer_cast<TjzCalculatedField>(calculated.GetNewObject(TjzObjectMode::omPersistent));
    column->SetBaseName("LAST_DEAL");
    column->SetTitle("Последняя сделка");
    column->SetTableID(table("PARCELS").ID());
    column->SetDBMSObjectID(query->ID());
    calculated.Add(*column);
    calculated.Post();
    ASSERT_TRUE(column->Field());
    EXPECT_EQ(column->Field()->DataType(), TjzFieldDataType::fdDate);
    EXPECT_EQ(calculated.GetCalcFieldByField(column->Field()), column.get());

    schema->Save(true);
    auto reopened = TjzSchema::createSchema(TjzSchemaWorkMode::wmSystem);
    reopened->OpenFile(file);
    auto& again =
        *static_cast<TjzDBMSBodies*>(reopened->GetRootObjectsByObjectsClass(TjzDBMSBodies::staticDescriptor()));
    ASSERT_EQ(again.GetCount(), 1);
    EXPECT_EQ(again.GetDBMSItem(0)->GetText(), "select max(DEAL_DATE) from DEALS where PARCEL_ID = :ID");
    EXPECT_EQ(bodies.GetCount(), 1);
    EXPECT_TRUE(reopened->TableByBaseName("PARCELS")->Fields().FieldByBaseName("LAST_DEAL") == nullptr ||
                reopened->TableByBaseName("PARCELS")->Fields().FieldByBaseName("LAST_DEAL")->ObjectMode() ==
                    TjzObjectMode::omTemporary)
        << "the column's field is never stored";
}

} // namespace
} // namespace kivo::schema

namespace kivo::schema {
namespace {

TEST_F(Register, TellsWhetherAllSomeOrNoFieldsOfATableHaveARight) {
    TjzTable& owners = table("OWNERS");
    TjzRole& engineers = role("ENGINEERS");
    auto& cache = static_cast<TjzRightsCache&>(engineers.Rights().RightsCache());
    EXPECT_EQ(cache.GetPartSubObjectRightState(owners, TjzRightType::rtGrantInsert), TjzRightState::rsFalse);
    engineers.Edit();
    engineers.Rights().AddFieldRight(TjzRightType::rtGrantInsert, owners.FieldByBaseName("NAME"));
    engineers.Rights().AddFieldRight(TjzRightType::rtGrantInsert, owners.FieldByBaseName("INN"));
    engineers.Post();
    EXPECT_EQ(cache.GetPartSubObjectRightState(owners, TjzRightType::rtGrantInsert), TjzRightState::rsGray);
    EXPECT_TRUE(
        hasRight(engineers.Rights().GetObjectRigths(&owners, {.tableFromFields = true}), TjzRightType::rtGrantInsert));
    EXPECT_FALSE(hasRight(engineers.Rights().GetObjectRigths(&owners, {}), TjzRightType::rtGrantInsert));
    engineers.Edit();
    engineers.Rights().AddFieldRight(TjzRightType::rtGrantInsert, owners.FieldByBaseName("ID"));
    engineers.Post();
    EXPECT_EQ(cache.GetPartSubObjectRightState(owners, TjzRightType::rtGrantInsert), TjzRightState::rsTrue);
    // Granting on a field withdraws the same right on the whole table.
    engineers.Edit();
    engineers.Rights().AddFieldRight(TjzRightType::rtGrantUpdate, owners.FieldByBaseName("INN"));
    engineers.Post();
    EXPECT_FALSE(hasRight(engineers.Rights().GetObjectRigths(&owners, {}), TjzRightType::rtGrantUpdate));
}

} // namespace
} // namespace kivo::schema
