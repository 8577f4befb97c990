#pragma once

#include "plan/address/kladr/kladr_store.h"

namespace kivo {

class Ui;

struct KladrChoice {
    QString kladr;
    QString okato;
    QString postalCode;
    std::vector<KladrEntry> path; ///< from the region down to the chosen entry
};

/// Lets the user pick an entry of the address classifier, starting at `code`; offers to build the local copy first
/// when there is none. Nothing when the user declines or cancels.
std::optional<KladrChoice> ShowKladr(Ui& ui, const QString& schemaFolder, const QString& code);

} // namespace kivo
