#pragma once

#include "platform/crypto/certificate.h"

#include <vector>

namespace kivo {

class Ui;

/// Flags of FilterStore. The two algorithms are alternatives; the others are further conditions.
enum CertificateFilter {
    anyCertificate = 0,
    gost2001Certificates = 1,
    gost2012Certificates = 2,
    gostCertificates = gost2001Certificates | gost2012Certificates,
    validNowCertificates = 4,
    registryUsageCertificates = 8,
};

/// A certificate and the file that holds its key.
struct StoreEntry : TgxCerificateWrapper {
    QString keyFile;
    /// Why the entry cannot sign, such as a file that holds the certificate alone; empty when it can.
    QString cannotSign;
};

/// A store of the user's certificates: the private folder $XDG_DATA_HOME/vrKivo/<name>/, one file an entry.
class TgxCerificateStoreWrapper {
public:
    /// A file that cannot be read does not hide the others.
    void OpenSystemStore(const QString& name);
    void FilterStore(int filter);

    const QString& folder() const { return folder_; }
    const std::vector<StoreEntry>& entries() const { return entries_; }
    /// Containers that show their certificate only once the passphrase has been given.
    const QStringList& lockedFiles() const { return lockedFiles_; }
    /// What is wrong with the unreadable files.
    const QStringList& problems() const { return problems_; }

private:
    QString folder_;
    std::vector<StoreEntry> entries_;
    QStringList lockedFiles_;
    QStringList problems_;
};

/// The serial number may be in either byte order and any case.
std::optional<StoreEntry> FindCertificateBySerial(const QString& storeName, const QString& serial);

/// The passphrase that opens a key file, asked for until it is right; empty when the key needs none, and nothing when
/// the user gives up.
std::optional<QString> askPassphrase(const QString& keyFile, Ui& ui);

/// As askPassphrase, for a key that the user unlocks in the certificate choice so as to sign with it next: the
/// passphrase is kept in memory, never written, until the signing takes it, so that it is asked once.
std::optional<QString> unlockForSigning(const QString& keyFile, Ui& ui);
/// The passphrase that unlockForSigning kept for this key file, once; nothing for another file, which is forgotten.
std::optional<QString> takeUnlockedPassphrase(const QString& keyFile);

} // namespace kivo
