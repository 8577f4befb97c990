#include "platform/crypto/signature_file.h"

#include "framework/core/dates.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "platform/crypto/der.h"

#include <QRegularExpression>

namespace kivo {
namespace {

const QByteArray signedDataType = QByteArray::fromHex("06092A864886F70D010702");
const QByteArray dataType = QByteArray::fromHex("06092A864886F70D010701");

void require(bool sound, const char* otherwise) {
    if (!sound)
        throw EConvertError(otherwise);
}

SignerInfo decodeSigner(const der::Element& element) {
    // version, signer identifier, digest algorithm, [signed attributes], signature algorithm, signature, ...
    const auto fields = der::split(element.content);
    require(element.tag == der::Sequence && fields.size() >= 5 && fields[2].tag == der::Sequence,
            "сведения о подписанте неполны");
    der::first(fields[2].content, der::Identifier);
    SignerInfo signer{element.whole, fields[2].whole};
    if (fields[1].tag == der::Sequence) {
        const auto id = der::split(fields[1].content);
        require(id.size() == 2, "сведения о подписанте неполны");
        signer.id = CertificateId::fromEncoded(id[0].whole, id[1].content);
    }
    return signer;
}

QByteArray identifierOf(const QByteArray& algorithm) {
    return der::first(der::first(algorithm, der::Sequence).content, der::Identifier).content;
}

QByteArray fromBase64IfNeeded(const QByteArray& bytes) {
    static const QRegularExpression armour("-----[^-]*-----");
    if (bytes.startsWith(static_cast<char>(der::Sequence)))
        return bytes;
    return QByteArray::fromBase64(QString::fromLatin1(bytes).remove(armour).toLatin1());
}

} // namespace

SignatureFile SignatureFile::decode(const QByteArray& bytes) {
    const auto info = der::split(der::first(bytes, der::Sequence).content);
    require(info.size() == 2 && info[0].whole == signedDataType, "это не подписанное сообщение");
    // version, digest algorithms, content, [certificates], [revocation lists], signers
    const auto fields = der::split(der::first(info[1].content, der::Sequence).content);
    require(fields.size() >= 4 && fields.back().tag == der::Set, "нет списка подписантов");

    SignatureFile file;
    for (const der::Element& algorithm : der::split(fields[1].content))
        file.digestAlgorithms.push_back(algorithm.whole);
    for (const der::Element& element : der::split(fields[3].tag == der::Context0 ? fields[3].content : QByteArray())) {
        const auto certificate = TgxCerificateWrapper::fromDer(element.whole);
        require(certificate.has_value(), "сертификат не читается");
        file.certificates.push_back(*certificate);
    }
    for (const der::Element& element : der::split(fields.back().content))
        file.signers.push_back(decodeSigner(element));
    return file;
}

SignatureFile SignatureFile::read(const QString& path) {
    try {
        return decode(fromBase64IfNeeded(readFile(path)));
    } catch (const EConvertError& error) {
        throw EgxException(Format("Файл подписи %s повреждён: %s.", path, error.message()));
    }
}

QByteArray SignatureFile::encode() const {
    QByteArray algorithms;
    QByteArray certificateList;
    QByteArray signerList;
    char version = 1;
    for (const QByteArray& algorithm : digestAlgorithms)
        algorithms += algorithm;
    for (const TgxCerificateWrapper& certificate : certificates)
        certificateList += certificate.der();
    for (const SignerInfo& signer : signers) {
        signerList += signer.encoded;
        if (!signer.id)
            version = 3;
    }
    const QByteArray signedData = der::wrap(der::Integer, QByteArray(1, version)) + der::wrap(der::Set, algorithms) +
                                  der::wrap(der::Sequence, dataType) + der::wrap(der::Context0, certificateList) +
                                  der::wrap(der::Set, signerList);
    return der::wrap(der::Sequence, signedDataType + der::wrap(der::Context0, der::wrap(der::Sequence, signedData)));
}

void SignatureFile::addSigner(const SignerInfo& signer) {
    if (std::ranges::count(digestAlgorithms, identifierOf(signer.digestAlgorithm), identifierOf) == 0)
        digestAlgorithms.push_back(signer.digestAlgorithm);
    signers.push_back(signer);
}

std::optional<TgxCerificateWrapper> SignatureFile::FindSignerCertificate(const SignerInfo& signer) const {
    const auto found = std::ranges::find_if(certificates, [&](const auto& one) { return one.id() == signer.id; });
    return found == certificates.end() ? std::nullopt : std::optional(*found);
}

QString gxCAPISignerDescription(const SignatureFile& file, const SignerInfo& signer) {
    if (const auto certificate = file.FindSignerCertificate(signer)) {
        return Format("%s, %s - %s", certificate->GetSubjectPartName("CN", 0),
                      DateToStr(certificate->StartDate().date()), DateToStr(certificate->EndDate().date()));
    }
    return CombineStr("Неизвестный подписант", ", сертификат выдан: ", signer.id ? signer.id->issuer : QString());
}

QString gxCAPIGetSignInfoText(const QString& signatureFile) {
    if (!FileExists(signatureFile))
        return {};
    const SignatureFile file = SignatureFile::read(signatureFile);
    QStringList lines;
    for (const SignerInfo& signer : file.signers)
        lines << gxCAPISignerDescription(file, signer);
    return lines.join('\n');
}

} // namespace kivo
