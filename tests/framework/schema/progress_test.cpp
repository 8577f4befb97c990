#include "tests/framework/schema/parcels_dictionary.h"
#include "tests/support/test.h"

namespace kivo::schema::test {
namespace {

TEST(ProcessStatus, TurnsStagesAndStepsIntoOnePositionOnTheScale) {
    TjzProcessStatus status;
    std::vector<int> positions;
    QStringList captions;
    status.SetOnSetPosition([&](const QString& caption, int position) {
        EXPECT_TRUE(caption.isEmpty());
        positions.push_back(position);
    });
    status.SetOnSetCaption([&](const QString& caption) { captions << caption; });
    EXPECT_EQ(status.GetStageCount(), 1);
    EXPECT_EQ(status.GetActiveStage(), nullptr);

    status.SetStageCount(4);
    status.SetCaption("Загрузка");
    status.SetActiveStageIndex(2);
    TjzProcessStatusElement& stage = *status.GetActiveStage();
    stage.SetTickCount(10);
    stage.SetPosition(3); // 25 * 2 + 2.5 * 3 = 57.5, half to even
    stage.SetPosition(40);
    stage.SetCaption("поля");
    EXPECT_EQ(positions, (std::vector<int>{58, 100}));
    EXPECT_EQ(captions, (QStringList{"Загрузка", "Загрузка: поля"}));

    positions.clear();
    status.SetStageCount(3);
    status.SetActiveStageIndex(1);
    status.NextStage();
    status.NextStage(); // the last stage stays, and reports its start again
    status.GetStage(2)->SetTickCount(0);
    EXPECT_EQ(positions, (std::vector<int>{66, 66}));
    EXPECT_EQ(status.GetStage(2)->GetVirtualPatchElement(), 0);
}

TEST(ProcessStatus, TheLogForwardsItsLinesAndStagesToEveryNotifierAndTheDefaultOneShowsTheUiProgress) {
    TjzDebug debug;
    debug.Print("никому");
    TjzProcessStatus first;
    QStringList printed;
    std::vector<int> states;
    first.SetProcessPrint([&](const QString& text, TjzProcessPrintType type, int, const void* object) {
        EXPECT_EQ(type, TjzProcessPrintType::ptNone);
        EXPECT_EQ(object, nullptr);
        printed << text;
    });
    first.SetOnChangeStatus([&](int state) { states.push_back(state); });
    debug.RegisterProcessNotificator(first);
    QStringList logged;
    debug.SetOnPrint([&](const QString& text, TjzDebugElementType type, const TjzCustomObject*) {
        logged << Format("%s:%d", text, static_cast<int>(type));
    });
    debug.Print("строка", TjzDebugElementType::detError);
    debug.ChangeSchemaState(TjzSchemaState::ssOpen);
    EXPECT_EQ(printed, QStringList{"строка"});
    EXPECT_EQ(logged, QStringList{"строка:3"});
    EXPECT_EQ(states, std::vector<int>{7});

    kivo::test::ScriptedUi ui;
    ui.recordProgress = true;
    debug.OpenProgressDefault(ui);
    EXPECT_EQ(debug.ProcessNotificatorCount(), 2);
    debug.SetStageCount(2);
    debug.FirstStage();
    debug.NextStage();
    debug.Print("Загрузка полей");
    debug.Close();
    EXPECT_FALSE(debug.HasProgressDefault());
    EXPECT_EQ(debug.ProcessNotificatorCount(), 1);
    ASSERT_FALSE(ui.progressShown.empty());
    bool halfway = false;
    for (const ProgressState& shown : ui.progressShown)
        halfway = halfway || (shown.position == 50 && shown.maximum == 100);
    EXPECT_TRUE(halfway);
    debug.UnregisterProcessNotificator(first);
    debug.UnregisterProcessNotificator(first);
    EXPECT_EQ(debug.ProcessNotificatorCount(), 0);
}

TEST(Packages, DefaultPackagesNameTheirTablesInAnyCase) {
    registerParcelsDictionary();
    auto schema = TjzCustomSchema::create<ParcelsSchema>(TjzSchemaWorkMode::wmSystem);
    memoryStores().clear();
    schema->Open(memoryConnection("packages"), true);
    auto& packages = static_cast<TjzPackages&>(*schema->Packages());
    EXPECT_EQ(packages.GetCount(), 16);
    EXPECT_EQ(packages.GetItem(0)->GetBaseName(), "systempack");
    EXPECT_EQ(packages.GetItem(0)->Title(), "Системный пакет");
    EXPECT_EQ(packages.GetPackageByRegisterBaseName("uchastki")->GetBaseName(), "ZEM_OBJECTS");
    EXPECT_EQ(packages.GetPackageByRegisterBaseName("Les_Tax")->GetBaseName(), "LESARENDA");
    EXPECT_EQ(packages.GetPackageByRegisterBaseName("NOWHERE"), nullptr);
    EXPECT_TRUE(schema->IsSystemName("SYSTEMPACK"));
    EXPECT_EQ(packages.GetPackageItem(1)->GetDependentPackages(), nullptr);

    auto table = TjzObject::create<TjzParcel>(schema.get());
    table->SetPackage(nullptr);
    EXPECT_EQ(table->GetPackageID(), Variant(-1));
    table->SetPackage(packages.GetPackageItem(1));
    EXPECT_EQ(table->GetPackage(), packages.GetPackageItem(1));
}

TEST(WorkModes, DecideWhatMayBeChanged) {
    registerParcelsDictionary();
    auto schema = TjzCustomSchema::create<ParcelsSchema>(TjzSchemaWorkMode::wmProgrammer);
    memoryStores().clear();
    schema->Open(memoryConnection("modes"), true);
    auto system = TjzObject::create<TjzParcel>(schema.get());
    system->SetBaseName("parcels_sys");
    auto plain = TjzObject::create<TjzParcel>(schema.get());
    plain->SetBaseName("Обычный");
    EXPECT_TRUE(system->IsSystemObject());
    EXPECT_TRUE(schema->IsAppName("Parcels_App"));
    EXPECT_TRUE(schema->IsSystemName("a,b")); // a comma inside quotes does not split
    EXPECT_FALSE(schema->GetAllowModifyObject(*system));
    EXPECT_EQ(kivo::test::errorOf([&] { system->Edit(); }), "Запрещено редактирование объекта.");
    EXPECT_TRUE(schema->GetAllowModifyObject(*plain));

    schema->Close();
    schema->SetActive(false);
    schema->SetWorkMode(TjzSchemaWorkMode::wmApplication);
    EXPECT_EQ(schema->WorkMode(), TjzSchemaWorkMode::wmApplication);
    schema->SetAllowApplicationModify(false);
    EXPECT_FALSE(schema->GetAllowModifyObject(*plain));
    auto temporary = TjzObject::create<TjzParcel>(schema.get(), TjzObjectMode::omTemporary);
    EXPECT_TRUE(schema->GetAllowModifyObject(*temporary));
}

TEST(LocalProviders, LoadIntoTheSameCollectionsAsLocalObjects) {
    registerParcelsDictionary();
    memoryStores().clear();
    memoryStores()["main"].sections["TjzParcels"] = {{{"ID", 1}, {"BaseName", "Общий"}}};
    memoryStores()["local"].sections["TjzParcels"] = {{{"ID", 2}, {"BaseName", "Свой"}}};
    auto schema = TjzCustomSchema::create<ParcelsSchema>(TjzSchemaWorkMode::wmSystem);
    ASSERT_EQ(schema->LocalProviders().Count(), 1);
    EXPECT_TRUE(schema->LocalProviders().GetDefaultConnnectionString().isEmpty());
    schema->LocalProviders().SetDefaultConnnectionString(memoryConnection("local"));
    schema->Open(memoryConnection("main"), true);
    TjzCustomProvider* local = schema->LocalProviders().GetItems(0).Provider();
    ASSERT_TRUE(local);
    EXPECT_EQ(local->ObjectMode(), TjzObjectMode::omPersistentLocal);
    EXPECT_NE(local, schema->GetProvider());
    EXPECT_EQ(schema->Parcels().GetCount(), 2);

    // One collection to a file provider of its own, leaving the schema's providers alone.
    TjzCustomProvider* main = schema->GetProvider();
    schema->SaveObjects(schema->Parcels(), memoryConnection("export"));
    EXPECT_EQ(memoryStores()["export"].sections["TjzParcels"].size(), 2u);
    EXPECT_EQ(schema->GetProvider(), main);
    EXPECT_EQ(schema->DestinationProvider(), nullptr);
    auto other = TjzCustomSchema::create<ParcelsSchema>(TjzSchemaWorkMode::wmSystem);
    EXPECT_EQ(kivo::test::errorOf([&] { schema->SaveObjects(other->Parcels(), memoryConnection("x")); }),
              "TjzCustomSchema.SaveObjects: Использован список из другой схемы");
}

} // namespace
} // namespace kivo::schema::test
