#pragma once

#include "framework/core/errors.h"

#include <QByteArray>
#include <QString>

/// Secrets kept in the user's files (passwords of schema files and of database connections), protected by AES-256-GCM
/// under a key of the user's own. A stored text carries a prefix, so a clear value that an older file holds is still
/// read as it stands and protected on the next save.
namespace kivo {

/// A protected text that cannot be opened: another user's key, a lost key file, or damaged text.
class ESecretError : public EgxException {
public:
    using EgxException::EgxException;
};

/// The prefix of every protected text.
inline constexpr char protectedSecretPrefix[] = "kivo-secret:1:";

class SecretStore {
public:
    /// The user's store: its key file is $XDG_DATA_HOME/vrKivo/secret.key, of mode 0600, made on the first protection.
    SecretStore();
    explicit SecretStore(const QString& keyFile);

    /// The protected form; an empty text stays empty, and a text that is already protected stays as it is.
    QString protect(const QString& clear) const;
    /// The clear text of a protected one; any other text is an older clear value and comes back unchanged.
    QString unprotect(const QString& stored) const;

    static bool isProtected(const QString& stored);
    const QString& keyFile() const { return keyFile_; }

private:
    QByteArray key(bool create) const;

    QString keyFile_;
};

/// The user's store, for callers that protect one value at a time.
QString protectSecret(const QString& clear);
QString unprotectSecret(const QString& stored);

} // namespace kivo
