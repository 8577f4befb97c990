#pragma once

#include "platform/crypto/key_file.h"

/// Detached CMS signatures without attributes. Any failure raises an error and leaves the old signature file whole.
namespace kivo {

void SignFile(const KeyPair& signer, const QString& input, const QString& output);

/// Writes the input's ".sig" with the other signers of `oldSignature` in their order, and then ours.
/// Their signatures are carried over, not verified.
void CoSignFile(const KeyPair& signer, const QString& input, const QString& oldSignature);

} // namespace kivo
