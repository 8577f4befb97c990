#pragma once

// What the product reads of a signature file before it signs beside it: the signers' texts, their certificates and a
// fresh encoding of the whole. The damage tool and the signature fuzzer both take a file apart this way.

#include "platform/crypto/signature_file.h"

namespace kivo {

inline SignatureFile readSignatureAsTheProductDoes(const QString& path) {
    gxCAPIGetSignInfoText(path);
    SignatureFile file = SignatureFile::read(path);
    for (const SignerInfo& signer : file.signers) {
        gxCAPISignerDescription(file, signer);
        file.FindSignerCertificate(signer);
    }
    SignatureFile::decode(file.encode());
    return file;
}

} // namespace kivo
