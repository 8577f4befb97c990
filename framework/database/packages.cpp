#include "framework/database/packages.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "framework/schema/core/provider.h"

#include <QDir>
#include <QLibrary>

#include <memory>
#include <vector>

namespace kivo::db {

QStringList loadProviderPackages(const QString& folder) {
    // Registered classes live in the packages' code, so a package stays loaded for the life of the process.
    static std::vector<std::unique_ptr<QLibrary>> loaded;
    QStringList messages;
    const QFileInfoList files = QDir(folder).entryInfoList({"gxSchemaProvider*.so"}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        auto library = std::make_unique<QLibrary>(file.absoluteFilePath());
        if (!library->load()) {
            messages << Format("Не удалось загрузить пакет провайдера \"%s\": %s", file.fileName(),
                               library->errorString());
            continue;
        }
        const auto entry = reinterpret_cast<ProviderPackageEntry>(library->resolve(providerPackageEntry));
        if (!entry) {
            messages << Format("Пакет провайдера \"%s\" не является пакетом: в нём нет точки входа %s.",
                               file.fileName(), QString(providerPackageEntry));
            library->unload();
            continue;
        }
        try {
            entry(&schema::jzProviderManager());
        } catch (const std::exception& error) {
            messages << Format("Ошибка регистрации пакета провайдера \"%s\": %s", file.fileName(), errorText(error));
        }
        loaded.push_back(std::move(library));
    }
    return messages;
}

} // namespace kivo::db
