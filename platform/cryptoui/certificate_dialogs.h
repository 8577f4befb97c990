#pragma once

#include "platform/crypto/certificate_store.h"

namespace kivo {

/// Lets the user choose among the store's certificates that pass the filter; nothing when none is chosen.
/// An empty store tells the user where to put a certificate.
std::optional<StoreEntry> SelectCertificate(const QString& storeName, int filter);

void ShowCertInfo(const TgxCerificateWrapper& certificate);

} // namespace kivo
