#pragma once

#include "framework/core/errors.h"
#include "platform/crypto/certificate.h"
#include "platform/crypto/openssl.h"

/// The files of the certificate store: PEM with a certificate and its key, or PKCS #12.
namespace kivo {

/// The key is protected, and the passphrase is missing or wrong.
class EPassphraseError : public EgxException {
public:
    using EgxException::EgxException;
};

struct KeyPair {
    TgxCerificateWrapper certificate;
    ssl::Key key;
};

bool isKeyFile(const QString& path);

/// The file's certificate, without asking for anything. Nothing for a PKCS #12 file whose certificate is protected as
/// well and that has never been unlocked. Raises an error for an unreadable file.
std::optional<TgxCerificateWrapper> readCertificate(const QString& path);

/// The key and the certificate that belongs to it. Unlocking a PKCS #12 file leaves its certificate, which is public,
/// in a ".cer" file beside it, so that it can be listed and found by its serial number from then on.
KeyPair readKeyPair(const QString& path, const QString& passphrase);

} // namespace kivo
