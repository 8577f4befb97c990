#include "platform/crypto/key_file.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"

#include <QFileInfo>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>

namespace kivo {
namespace {

bool isPkcs12(const QString& path) {
    return CText(ExtractFileExt(path), {".p12", ".pfx"});
}

QString rememberedCertificatePath(const QString& path) {
    return path + ".cer";
}

[[noreturn]] void failPassphrase(const QString& passphrase) {
    ERR_clear_error();
    throw EPassphraseError(passphrase.isEmpty() ? "Закрытый ключ защищён паролем."
                                                : "Неверный пароль закрытого ключа.");
}

TgxCerificateWrapper wrapped(const X509* certificate) {
    return TgxCerificateWrapper::fromDer(ssl::encoded(certificate, i2d_X509)).value();
}

/// A PEM file may hold the whole chain, in any order; the owner's certificate is the one that issued no other.
TgxCerificateWrapper pemCertificate(const QString& path, const QByteArray& content) {
    const auto noPassphrase = [](char*, int, int, void*) { return -1; };
    const ssl::Bio source = ssl::reading(content);
    std::vector<TgxCerificateWrapper> chain;
    while (const ssl::Certificate next{PEM_read_bio_X509(source.get(), nullptr, noPassphrase, nullptr)})
        chain.push_back(wrapped(next.get()));
    ERR_clear_error();
    if (chain.empty())
        throw EgxException(Format("В файле %s нет сертификата.", path));
    const auto owner = std::ranges::find_if(chain, [&](const auto& candidate) {
        return std::ranges::none_of(
            chain, [&](const auto& other) { return &other != &candidate && other.Issuer() == candidate.Subject(); });
    });
    return owner == chain.end() ? chain.front() : *owner;
}

KeyPair readPem(const QString& path, const QString& passphrase) {
    struct Request {
        QByteArray passphrase;
        bool asked = false;
    } request{passphrase.toUtf8()};
    const auto give = [](char* buffer, int size, int, void* data) {
        auto& request = *static_cast<Request*>(data);
        request.asked = true;
        if (request.passphrase.isEmpty() || request.passphrase.size() > size)
            return -1;
        std::ranges::copy(request.passphrase, buffer);
        return request.passphrase.size();
    };
    const QByteArray content = readFile(path);
    ssl::Key key(PEM_read_bio_PrivateKey(ssl::reading(content).get(), nullptr, give, &request));
    if (!key && request.asked)
        failPassphrase(passphrase);
    if (!key)
        ssl::fail(Format("В файле %s нет закрытого ключа", path));
    return {pemCertificate(path, content), std::move(key)};
}

KeyPair readPkcs12(const QString& path, const QString& passphrase) {
    const ssl::Owned<PKCS12, PKCS12_free> container(ssl::decoded(readFile(path), d2i_PKCS12));
    if (!container)
        ssl::fail(Format("Файл %s не является контейнером PKCS #12", path));
    EVP_PKEY* rawKey = nullptr;
    X509* rawCertificate = nullptr;
    ERR_clear_error();
    const bool parsed = PKCS12_parse(container.get(), passphrase.toUtf8(), &rawKey, &rawCertificate, nullptr);
    ssl::Key key(rawKey);
    const ssl::Certificate certificate(rawCertificate);
    if (!parsed && ERR_GET_REASON(ERR_peek_last_error()) == PKCS12_R_MAC_VERIFY_FAILURE)
        failPassphrase(passphrase);
    if (!key || !certificate)
        ssl::fail(Format("Не удалось прочитать ключ и сертификат из файла %s", path));
    return {wrapped(certificate.get()), std::move(key)};
}

std::optional<TgxCerificateWrapper> rememberedCertificate(const QString& path) {
    const QFileInfo remembered(rememberedCertificatePath(path));
    // The time of the last status change also moves when an older file is copied or moved over the container.
    if (!remembered.isFile() || remembered.lastModified() < QFileInfo(path).metadataChangeTime())
        return std::nullopt;
    return TgxCerificateWrapper::fromDer(readFile(remembered.filePath()));
}

} // namespace

bool isKeyFile(const QString& path) {
    return isPkcs12(path) || CText(ExtractFileExt(path), ".pem");
}

std::optional<TgxCerificateWrapper> readCertificate(const QString& path) {
    ssl::loadGost(); // before any certificate is decoded, or its public key stays unknown
    if (!isPkcs12(path))
        return pemCertificate(path, readFile(path));
    if (auto remembered = rememberedCertificate(path))
        return remembered;
    try {
        return readPkcs12(path, {}).certificate;
    } catch (const EPassphraseError&) {
        return std::nullopt;
    }
}

KeyPair readKeyPair(const QString& path, const QString& passphrase) {
    ssl::loadGost();
    KeyPair pair = isPkcs12(path) ? readPkcs12(path, passphrase) : readPem(path, passphrase);
    if (!X509_check_private_key(pair.certificate.CertContext(), pair.key.get()))
        ssl::fail(Format("Закрытый ключ в файле %s не соответствует сертификату", path));
    if (isPkcs12(path) && !passphrase.isEmpty() && !rememberedCertificate(path))
        writeFile(rememberedCertificatePath(path), pair.certificate.der());
    return pair;
}

} // namespace kivo
