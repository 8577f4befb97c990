#pragma once

#include "platform/crypto/certificate.h"

#include <vector>

namespace kivo {

/// One signer of a signature file, kept in its original encoding.
struct SignerInfo {
    QByteArray encoded;
    QByteArray digestAlgorithm;
    /// Nothing for a signer that names its certificate by key identifier.
    std::optional<CertificateId> id;
};

/// A detached CMS signature (RFC 5652). OpenSSL sorts signers and certificates when it encodes; this keeps their order.
struct SignatureFile {
    std::vector<QByteArray> digestAlgorithms;
    std::vector<TgxCerificateWrapper> certificates;
    std::vector<SignerInfo> signers;

    /// Raises EConvertError for anything that is not whole signed data.
    static SignatureFile decode(const QByteArray& bytes);
    /// DER, or the same in Base64. Raises an error that names the file.
    static SignatureFile read(const QString& path);
    QByteArray encode() const;

    /// Appends a signer, and its digest algorithm when that is not yet listed.
    void addSigner(const SignerInfo& signer);
    /// Nothing when the signer's certificate does not travel in the file.
    std::optional<TgxCerificateWrapper> FindSignerCertificate(const SignerInfo& signer) const;
};

/// "Name, from - to"; a signer without a certificate is told by what the file says of it.
QString gxCAPISignerDescription(const SignatureFile& file, const SignerInfo& signer);
/// One line a signer of the signature file; empty when there is no such file.
QString gxCAPIGetSignInfoText(const QString& signatureFile);

} // namespace kivo
