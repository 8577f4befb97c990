#pragma once

#include "platform/crypto/certificate_store.h"

#include <functional>

namespace kivo {

class Ui;

/// Which certificate signs.
struct SigningChoice {
    /// The serial number of the settings; may be empty, or name a certificate that is gone.
    QString serial;
    /// Lets the user choose another, and keeps the choice in the settings.
    std::function<std::optional<TgxCerificateWrapper>()> choose;
};

/// Signs the files of one export, each by a run of the signing tool. A protected key is unlocked once for all of them,
/// and its passphrase reaches the tool through a pipe.
class FileSigner {
public:
    /// `log` takes the lines for the document's message list.
    FileSigner(Ui& ui, SigningChoice choice, std::function<void(const QString&)> log);

    /// Writes the file's ".sig". Somebody else's signature is kept or replaced as the user says, after a backup.
    /// 0 when the file was signed, -1 when it was not.
    int SignAttachedFile(const QString& file);

private:
    bool findCertificate();
    bool hasForeignSignature(const QString& signatureFile) const;
    bool gxCAPISignFileCmd(const QString& file, const QString& signatureFile, bool cosign = false);
    bool gxCAPICoSignFileCmd(const QString& file, const QString& signatureFile);

    Ui& ui_;
    SigningChoice choice_;
    std::function<void(const QString&)> log_;
    std::optional<StoreEntry> certificate_;
    std::optional<QString> passphrase_;
};

} // namespace kivo
