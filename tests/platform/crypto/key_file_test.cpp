#include "framework/core/errors.h"
#include "platform/crypto/key_file.h"
#include "tests/support/test.h"

#include <QRegularExpression>

namespace kivo::test {
namespace {

// A damaged key file is named, and what is wrong with it is said in Russian before OpenSSL's reason.
TEST(KeyFile, ADamagedFileIsToldInRussianWithTheReasonAfter) {
    const TempFolder folder;
    const struct {
        const char* name;
        QByteArray content;
        const char* words;
    } cases[] = {
        {"ключ.p12", QByteArray::fromHex("3082ffff0201"), "повреждены"},
        {"ключ.pem", "не ключ, а текст", "не поддерживается"},
    };
    for (const auto& [name, content, words] : cases) {
        const QString file = folder.write(name, content);
        const QString message = errorOf([&] { readKeyPair(file, {}); });
        EXPECT_THAT(message, HasText(file)) << name;
        EXPECT_THAT(message, HasText(words)) << message.toStdString();
        EXPECT_TRUE(message.contains(QRegularExpression(R"(: [а-яё ]+[^(]* \([a-z0-9 ]+\)\.$)")))
            << message.toStdString();
    }
}

} // namespace
} // namespace kivo::test
