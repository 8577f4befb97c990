#include "platform/crypto/secret_store.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "platform/crypto/openssl.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/rand.h>

namespace kivo {
namespace {

constexpr int keySize = 32;
constexpr int nonceSize = 12;
constexpr int tagSize = 16;

using CipherContext = ssl::Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;

[[noreturn]] void failOpening(const QString& why) {
    throw ESecretError("Не удалось открыть защищённый текст: " + why + '.');
}

QByteArray randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        ssl::fail("Не удалось получить случайные данные");
    return bytes;
}

auto* bytesOf(QByteArray& bytes) {
    return reinterpret_cast<unsigned char*>(bytes.data());
}

auto* bytesOf(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

} // namespace

SecretStore::SecretStore() : SecretStore(userDataPath("vrKivo") + "secret.key") {}

SecretStore::SecretStore(const QString& keyFile) : keyFile_(keyFile) {}

bool SecretStore::isProtected(const QString& stored) {
    return stored.startsWith(protectedSecretPrefix);
}

QByteArray SecretStore::key(bool create) const {
    if (FileExists(keyFile_)) {
        QByteArray key = readFile(keyFile_);
        if (key.size() != keySize)
            failOpening(Format("файл ключа \"%s\" повреждён", keyFile_));
        return key;
    }
    if (!create)
        failOpening(Format("нет файла ключа \"%s\"", keyFile_));
    // The key is written whole or not at all, and nobody but its owner may read it at any moment.
    ForceDirectories(ExtractFilePath(keyFile_));
    QByteArray key = randomBytes(keySize);
    PendingFile file(keyFile_);
    QFile::setPermissions(file.path(), QFile::ReadOwner | QFile::WriteOwner);
    file.write(key);
    file.commit();
    return key;
}

QString SecretStore::protect(const QString& clear) const {
    if (clear.isEmpty() || isProtected(clear))
        return clear;
    const QByteArray secretKey = key(true);
    const QByteArray nonce = randomBytes(nonceSize);
    const QByteArray plain = clear.toUtf8();
    QByteArray sealed(plain.size() + tagSize, Qt::Uninitialized);
    const CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    int last = 0;
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytesOf(secretKey), bytesOf(nonce)) != 1 ||
        EVP_EncryptUpdate(context.get(), bytesOf(sealed), &length, bytesOf(plain), plain.size()) != 1 ||
        EVP_EncryptFinal_ex(context.get(), bytesOf(sealed) + length, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagSize, bytesOf(sealed) + plain.size()) != 1)
        ssl::fail("Не удалось защитить текст");
    return protectedSecretPrefix + QString::fromLatin1((nonce + sealed).toBase64());
}

QString SecretStore::unprotect(const QString& stored) const {
    if (!isProtected(stored))
        return stored;
    const QByteArray data = QByteArray::fromBase64(stored.mid(int(strlen(protectedSecretPrefix))).toLatin1(),
                                                   QByteArray::AbortOnBase64DecodingErrors);
    if (data.size() < nonceSize + tagSize)
        failOpening("текст повреждён");
    const QByteArray secretKey = key(false);
    const QByteArray nonce = data.left(nonceSize);
    const QByteArray sealed = data.mid(nonceSize, data.size() - nonceSize - tagSize);
    QByteArray tag = data.right(tagSize);
    QByteArray plain(sealed.size(), Qt::Uninitialized);
    const CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    int last = 0;
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytesOf(secretKey), bytesOf(nonce)) != 1 ||
        EVP_DecryptUpdate(context.get(), bytesOf(plain), &length, bytesOf(sealed), sealed.size()) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagSize, bytesOf(tag)) != 1 ||
        EVP_DecryptFinal_ex(context.get(), bytesOf(plain) + length, &last) != 1) {
        ERR_clear_error();
        failOpening("ключ не подходит или текст повреждён");
    }
    return QString::fromUtf8(plain);
}

QString protectSecret(const QString& clear) {
    return SecretStore().protect(clear);
}

QString unprotectSecret(const QString& stored) {
    return SecretStore().unprotect(stored);
}

} // namespace kivo
