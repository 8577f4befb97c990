#include "framework/core/files.h"
#include "framework/database/packages.h"
#include "framework/schema/core/provider.h"
#include "tests/support/test.h"

namespace kivo::test {
namespace {

TEST(ProviderPackages, AWorkingPackageRegistersItsProviderAndABrokenOneIsToldWithoutStoppingTheOthers) {
    TempFolder folder;
    for (const char* name : {"gxSchemaProviderBroken.so", "gxSchemaProviderWorking.so"})
        writeFile(folder.path(name), readFile(QString(KIVO_TEST_PACKAGES) + '/' + name));
    folder.write("gxSchemaProviderDamaged.so", "не библиотека");
    const QStringList messages = db::loadProviderPackages(folder.path());
    ASSERT_EQ(messages.size(), 2) << messages.join("\n").toStdString();
    EXPECT_TRUE(messages[0].contains("нет точки входа gxRegisterSchemaProviders")) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].startsWith("Не удалось загрузить пакет провайдера \"gxSchemaProviderDamaged.so\""));
    EXPECT_NE(schema::jzProviderManager().GetProviderClassByName("testPackage"), nullptr);
}

} // namespace
} // namespace kivo::test
