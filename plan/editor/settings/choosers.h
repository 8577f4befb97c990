#pragma once

#include "plan/document/settings/editor_settings.h"
#include "platform/crypto/certificate_store.h"

namespace kivo {

/// Lets the user choose the signing certificate and keeps it in the settings; a cancel leaves them as they are.
std::optional<TgxCerificateWrapper> chooseCertificate(EditorSettings& settings);

/// Lets the user choose the coordinate system of the report windows; its clause, or an empty text after a cancel.
QString chooseReportCoordSys();

} // namespace kivo
