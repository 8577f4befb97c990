#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "platform/crypto/secret_store.h"
#include "tests/support/test.h"

#include <QFile>

#include <sys/stat.h>

namespace kivo::test {
namespace {

TEST(SecretStore, ProtectsUnderAPrivateKeyAndReadsTheTextBack) {
    PrivateHome home;
    for (const QString& clear : QStringList{"s3cret", "пароль; с \"кавычками\"", QString(5000, QChar(0x0436))}) {
        const QString stored = protectSecret(clear);
        EXPECT_TRUE(stored.startsWith(protectedSecretPrefix));
        EXPECT_FALSE(stored.contains(clear.left(4)));
        EXPECT_EQ(unprotectSecret(stored), clear);
        // A fresh nonce each time: equal passwords do not look equal in a file.
        EXPECT_NE(protectSecret(clear), stored);
    }
    const QString keyFile = SecretStore().keyFile();
    EXPECT_THAT(keyFile, HasText("/vrKivo/secret.key"));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(keyFile), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(readFile(keyFile).size(), 32);
}

TEST(SecretStore, LeavesClearAndEmptyTextsAndProtectsOnlyOnce) {
    PrivateHome home;
    EXPECT_EQ(protectSecret(""), "");
    EXPECT_EQ(unprotectSecret("старый пароль"), "старый пароль");
    EXPECT_FALSE(FileExists(SecretStore().keyFile())) << "reading clear text makes no key";
    const QString stored = protectSecret("x");
    EXPECT_EQ(protectSecret(stored), stored);
}

TEST(SecretStore, RefusesAnotherKeyAndDamagedText) {
    PrivateHome home;
    TempFolder folder;
    const SecretStore mine(folder.path("mine.key"));
    const SecretStore other(folder.path("other.key"));
    const QString stored = mine.protect("s3cret");
    EXPECT_THROW(other.unprotect(stored), ESecretError) << "no key file yet";
    other.protect("y");
    EXPECT_THROW(other.unprotect(stored), ESecretError);
    QString damaged = stored;
    // A character amid the text: near the end one may carry only the padding bits that decoding ignores.
    const int middle = int(damaged.size()) / 2;
    damaged[middle] = damaged[middle] == 'A' ? 'Q' : 'A';
    EXPECT_THROW(mine.unprotect(damaged), ESecretError);
    EXPECT_THROW(mine.unprotect(QString(protectedSecretPrefix) + "AAAA"), ESecretError);
    try {
        mine.unprotect(damaged);
    } catch (const ESecretError& error) {
        EXPECT_THAT(error.message(), HasText("Не удалось открыть защищённый текст"));
    }
}

} // namespace
} // namespace kivo::test
