#pragma once

#include "platform/crypto/certificate_store.h"

namespace kivo {

enum class GostKey { Gost2001, Gost2012Short, Gost2012Long };

/// Puts a new self-signed certificate with an unprotected key into the store "MY". No agency accepts it: it is for
/// trying the product out.
StoreEntry makeThrowawayCertificate(const QString& commonName, GostKey kind = GostKey::Gost2012Short);

} // namespace kivo
