#include "platform/crypto/certificate_store.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "platform/crypto/key_file.h"

#include <utility>

namespace kivo {
namespace {

bool passes(const TgxCerificateWrapper& certificate, int filter) {
    const auto isRegistryUsage = [](const QString& usage) { return usage.startsWith("1.2.643.5.1.24.2"); };
    if ((filter & validNowCertificates) && !certificate.isValidNow())
        return false;
    if ((filter & registryUsageCertificates) && std::ranges::none_of(certificate.enhancedKeyUsages(), isRegistryUsage))
        return false;
    const QString algorithm = certificate.SignatureAlgorithmObjId();
    return !(filter & gostCertificates) || ((filter & gost2001Certificates) && algorithm == "1.2.643.2.2.3") ||
           ((filter & gost2012Certificates) && CText(algorithm, {"1.2.643.7.1.1.3.2", "1.2.643.7.1.1.3.3"}));
}

/// A text file of keys signs only with a private key in it; a container always holds one.
QString signingProblem(const QString& keyFile) {
    if (!CText(ExtractFileExt(keyFile), ".pem") || readFile(keyFile).contains("PRIVATE KEY-----"))
        return {};
    return "в файле нет закрытого ключа";
}

} // namespace

void TgxCerificateStoreWrapper::OpenSystemStore(const QString& name) {
    *this = {};
    folder_ = userDataPath("vrKivo/" + safeFileName(name));
    if (!DirectoryExists(folder_))
        throw EgxException("Ошибка открытия хранилища сертификатов: " + GetLastErrorEx());
    for (const QString& file : listFiles(folder_)) {
        if (!isKeyFile(file))
            continue;
        try {
            if (const auto certificate = readCertificate(file))
                entries_.push_back({*certificate, file, signingProblem(file)});
            else
                lockedFiles_ << file;
        } catch (const EgxException& error) {
            problems_ << error.message();
        }
    }
    problems_.removeDuplicates();
}

void TgxCerificateStoreWrapper::FilterStore(int filter) {
    std::erase_if(entries_, [&](const StoreEntry& entry) { return !passes(entry, filter); });
}

std::optional<StoreEntry> FindCertificateBySerial(const QString& storeName, const QString& serial) {
    TgxCerificateStoreWrapper store;
    store.OpenSystemStore(storeName);
    // The stored order first: one certificate's number may be another's read backwards. Of two files of one
    // certificate, the one that can sign.
    const auto first = [&](const auto& matches) -> std::optional<StoreEntry> {
        std::optional<StoreEntry> found;
        for (const StoreEntry& entry : store.entries())
            if (matches(entry) && (!found || (!found->cannotSign.isEmpty() && entry.cannotSign.isEmpty())))
                found = entry;
        return found;
    };
    if (auto found = first([&](const StoreEntry& entry) { return entry.SerialNumber() == UpperCase(serial); }))
        return found;
    return first([&](const StoreEntry& entry) { return entry.hasSerial(serial); });
}

std::optional<QString> askPassphrase(const QString& keyFile, Ui& ui) {
    for (std::optional<QString> passphrase = QString(); passphrase;) {
        try {
            readKeyPair(keyFile, *passphrase);
            return passphrase;
        } catch (const EPassphraseError& error) {
            const QString label = Format("%s\nВведите пароль для файла %s:", error.message(), ExtractFileName(keyFile));
            passphrase = ui.askText("Подпись файла", label, {}, true);
        }
    }
    return std::nullopt;
}

namespace {

struct UnlockedKey {
    QString keyFile;
    QString passphrase;
};

std::optional<UnlockedKey>& unlockedKey() {
    static std::optional<UnlockedKey> key;
    return key;
}

} // namespace

std::optional<QString> unlockForSigning(const QString& keyFile, Ui& ui) {
    std::optional<QString> passphrase = askPassphrase(keyFile, ui);
    unlockedKey().reset();
    if (passphrase && !passphrase->isEmpty())
        unlockedKey() = UnlockedKey{resolvePath(keyFile), *passphrase};
    return passphrase;
}

std::optional<QString> takeUnlockedPassphrase(const QString& keyFile) {
    std::optional<UnlockedKey> kept = std::exchange(unlockedKey(), std::nullopt);
    if (!kept || kept->keyFile != resolvePath(keyFile))
        return std::nullopt;
    return kept->passphrase;
}

} // namespace kivo
