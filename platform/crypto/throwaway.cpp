#include "platform/crypto/throwaway.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "platform/crypto/openssl.h"

#include <QRandomGenerator>

#include <openssl/pem.h>

namespace kivo {
namespace {

ssl::Key generateKey(GostKey kind) {
    constexpr int algorithms[] = {NID_id_GostR3410_2001, NID_id_GostR3410_2012_256, NID_id_GostR3410_2012_512};
    const ssl::Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free> context(
        EVP_PKEY_CTX_new_id(algorithms[static_cast<int>(kind)], nullptr));
    EVP_PKEY* key = nullptr;
    if (!context || EVP_PKEY_keygen_init(context.get()) <= 0 ||
        EVP_PKEY_CTX_ctrl_str(context.get(), "paramset", "A") <= 0 || EVP_PKEY_keygen(context.get(), &key) <= 0)
        ssl::fail("Не удалось создать ключ");
    return ssl::Key(key);
}

ssl::Certificate selfSign(EVP_PKEY* key, const QString& commonName) {
    constexpr long day = 86'400;
    ssl::Certificate certificate(X509_new());
    X509* const fields = certificate.get();
    X509_NAME* const name = X509_get_subject_name(fields);
    const QByteArray utf8 = commonName.toUtf8();
    const bool made =
        X509_set_version(fields, X509_VERSION_3) &&
        ASN1_INTEGER_set_uint64(X509_get_serialNumber(fields), QRandomGenerator::system()->generate64()) &&
        X509_gmtime_adj(X509_getm_notBefore(fields), -day) && X509_gmtime_adj(X509_getm_notAfter(fields), 30 * day) &&
        X509_NAME_add_entry_by_NID(name, NID_commonName, MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(utf8.constData()), utf8.size(), -1, 0) &&
        X509_set_issuer_name(fields, name) && X509_set_pubkey(fields, key) && X509_sign(fields, key, nullptr);
    if (!made)
        ssl::fail("Не удалось создать сертификат");
    return certificate;
}

} // namespace

StoreEntry makeThrowawayCertificate(const QString& commonName, GostKey kind) {
    ssl::loadGost();
    const ssl::Key key = generateKey(kind);
    const ssl::Certificate certificate = selfSign(key.get(), commonName);
    const ssl::Bio pem(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_X509(pem.get(), certificate.get()) ||
        !PEM_write_bio_PrivateKey(pem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
        ssl::fail("Не удалось записать сертификат");
    char* text = nullptr;
    const long size = BIO_get_mem_data(pem.get(), &text);

    StoreEntry entry{TgxCerificateWrapper::fromDer(ssl::encoded(certificate.get(), i2d_X509)).value()};
    entry.keyFile = userDataPath("vrKivo/MY") + entry.SerialNumberReverted() + ".pem";
    writeFile(entry.keyFile, QByteArray(text, static_cast<int>(size)));
    return entry;
}

} // namespace kivo
