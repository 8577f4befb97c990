#include "dictionary/commands.h"
#include "framework/core/paths.h"
#include "plan/store/storage.h"
#include "tests/framework/conversion/invented_plan.h"
#include "tests/support/test.h"

namespace kivo {
namespace {

TEST(ConvertCommand, PutsPlansIntoTheStoreAndRefusesOlderExtracts) {
    const test::TempFolder folder;
    const QString plan = folder.write("plan.xml", test::inventedPlan());
    const QString older = folder.write("old.xml", "<KPT><CadastralBlocks/></KPT>");
    const QString store = folder.path("store");
    QStringList out, err;
    const CommandOutput output{[&](const QString& line) { out << line; }, [&](const QString& line) { err << line; }};

    EXPECT_EQ(runDictionaryCommand({"convert", plan, "--store", store}, output), 0);
    EXPECT_TRUE(out.contains("  Кадастровый номер: 50:21:0100101"));
    EXPECT_TRUE(err.isEmpty()) << err.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(storageLayerFile(store, "50:21:0100101", TgxRosreestrStorageLayer::slUch)));

    EXPECT_EQ(runDictionaryCommand({"convert", older, "--store", store}, output), 1);
    EXPECT_EQ(err.last(), older + ": Не определён тип файла");
    EXPECT_EQ(runDictionaryCommand({"convert", plan}, output), 1);
    EXPECT_THAT(err.last(), HasText("--store"));
    // A database is named by a connection string; anything else is refused with the reason.
    EXPECT_EQ(runDictionaryCommand({"convert", plan, "--database", "sqlite"}, output), 1);
    EXPECT_THAT(err.last(), HasText("не относится к провайдеру"));
}

} // namespace
} // namespace kivo
