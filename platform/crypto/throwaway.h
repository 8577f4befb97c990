#pragma once

#include "platform/crypto/certificate_store.h"

namespace kivo {

enum class GostKey { Gost2001, Gost2012Short, Gost2012Long };

/// Puts a new self-signed certificate with an unprotected key into the store "MY". No agency accepts it: the tests and
/// benchmarks sign with it, and the product itself never makes one.
StoreEntry makeThrowawayCertificate(const QString& commonName, GostKey kind = GostKey::Gost2012Short);

} // namespace kivo
