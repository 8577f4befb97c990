#include "signtool/detached_signature.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "platform/crypto/signature_file.h"

#include <QFile>

#include <openssl/cms.h>

namespace kivo {
namespace {

/// Signed data with the three GOST digest algorithms and neither certificates nor signers.
SignatureFile EmptySignedDataTemplate() {
    return SignatureFile::decode(QByteArray::fromHex("30814F 06092A864886F70D010702 A08141 30813E 020101 3128"
                                                     "300A06062A85030202090500"
                                                     "300C06082A850307010102020500"
                                                     "300C06082A850307010102030500"
                                                     "300B06092A864886F70D010701 A000 3100"));
}

/// Streams the file into the digest, so that its size does not matter.
void feed(BIO* digest, const QString& input) {
    QFile file(resolvePath(input));
    if (!FileExists(input))
        throw EgxCommonException("Не найден файл: " + input);
    QByteArray piece(1 << 18, Qt::Uninitialized);
    qint64 size = file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? 0 : -1;
    while (size >= 0 && (size = file.read(piece.data(), piece.size())) > 0) {
        if (BIO_write(digest, piece.constData(), static_cast<int>(size)) != size)
            ssl::fail("Не удалось вычислить хеш файла");
    }
    if (size < 0)
        throw EgxCommonException(Format("Не удалось прочитать файл %s.\n\n%s", input, file.errorString()));
}

QByteArray detachedSignature(const KeyPair& signer, const QString& input) {
    // Given no digest, OpenSSL takes the one that belongs to the signer's own key.
    constexpr int flags = CMS_DETACHED | CMS_BINARY | CMS_NOATTR | CMS_PARTIAL;
    const ssl::Owned<CMS_ContentInfo, CMS_ContentInfo_free> message(
        CMS_sign(signer.certificate.CertContext(), signer.key.get(), nullptr, nullptr, flags));
    const ssl::Bio digest(message ? CMS_dataInit(message.get(), nullptr) : nullptr);
    if (!digest)
        ssl::fail("Не удалось начать подпись");
    feed(digest.get(), input);
    if (!CMS_dataFinal(message.get(), digest.get()))
        ssl::fail("Не удалось создать подпись");
    return ssl::encoded(message.get(), i2d_CMS_ContentInfo);
}

} // namespace

void SignFile(const KeyPair& signer, const QString& input, const QString& output) {
    const QByteArray signature = detachedSignature(signer, input);
    if (relativePath(input, output))
        throw EgxException("Файл подписи не может заменить подписываемый файл.");
    writeFile(output, signature);
}

void CoSignFile(const KeyPair& signer, const QString& input, const QString& oldSignature) {
    if (!FileExists(oldSignature))
        throw EgxException("Не найден файл подписи " + input + ".sig");
    const SignatureFile old = SignatureFile::read(oldSignature);
    const CertificateId own = signer.certificate.id();

    SignatureFile result = EmptySignedDataTemplate();
    std::ranges::copy_if(old.certificates, std::back_inserter(result.certificates),
                         [&](const TgxCerificateWrapper& certificate) { return certificate.id() != own; });
    for (const SignerInfo& other : old.signers) {
        if (other.id != own)
            result.addSigner(other);
    }
    result.certificates.push_back(signer.certificate);
    result.addSigner(SignatureFile::decode(detachedSignature(signer, input)).signers.at(0));

    // What was carried over is only known to be framed well; a file that no verifier can read must not be written.
    const QByteArray encoded = result.encode();
    if (!ssl::Owned<CMS_ContentInfo, CMS_ContentInfo_free>(ssl::decoded(encoded, d2i_CMS_ContentInfo)))
        ssl::fail(Format("Файл подписи %s повреждён", oldSignature));
    writeFile(resolvePath(input) + ".sig", encoded);
}

} // namespace kivo
