// A provider package as a third party builds one: its own provider class, registered through the entry.
#include "framework/schema/core/provider.h"

namespace {

using namespace kivo::schema;

class TestPackageProvider : public TjzCustomProvider {
public:
    static const kivo::ClassDescriptor& staticDescriptor() {
        static const kivo::ClassDescriptor descriptor(
            "TestPackageProvider", &TjzCustomProvider::staticDescriptor(),
            [] { return std::unique_ptr<kivo::TgxPropertyObject>(new TestPackageProvider); }, {},
            ProviderClassInfo{.providerName = "testPackage", .visibleName = "Пакет для проверки"});
        return descriptor;
    }
    const kivo::ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    void SaveSchema(TjzCustomSchema&) override {}
};

} // namespace

extern "C" __attribute__((visibility("default"))) void gxRegisterSchemaProviders(TjzProviderManager* manager) {
    manager->RegisterProviderClass(TestPackageProvider::staticDescriptor());
}
