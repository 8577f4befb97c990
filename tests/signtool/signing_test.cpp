#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "platform/crypto/signature_file.h"
#include "platform/crypto/signing_client.h"
#include "platform/crypto/throwaway.h"
#include "tests/support/openssl_tool.h"
#include "tests/support/test.h"

namespace kivo::test {
namespace {

class Signing : public testing::Test {
protected:
    static ProcessResult tool(const QStringList& arguments, const QByteArray& input = {}) {
        return ExecProcess(productPath("gxCryptTools"), arguments, {.environment = {{"LC_ALL", "C"}}, .input = input});
    }

    int sign(const QString& serial, const QStringList& more = {}, const QByteArray& input = {}) const {
        return tool(QStringList{"/o", signature, "-SN", serial, "/i", file} + more, input).exitCode;
    }

    QStringList signerNames() const {
        QStringList names;
        for (const QString& line : gxCAPIGetSignInfoText(signature).split('\n'))
            names << line.section(',', 0, 0);
        return names;
    }

    /// A key and its certificate as OpenSSL's own tool makes them: "NAME.key" and "NAME.crt" in the test's folder.
    void issue(const QString& name, const QString& algorithm, const QStringList& more) const {
        QStringList arguments{"-x509",
                              "-nodes",
                              "-utf8",
                              "-subj",
                              "/CN=" + name + "/O=Рога, копыта",
                              "-newkey",
                              algorithm,
                              "-keyout",
                              folder.path(name + ".key"),
                              "-out",
                              folder.path(name + ".crt")};
        if (algorithm.startsWith("gost"))
            arguments << "-pkeyopt"
                      << "paramset:A";
        const ProcessResult result = openssl("req", arguments + more);
        ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    }

    void store(const QString& name) const {
        writeFile(storeFolder + name + ".pem",
                  readFile(folder.path(name + ".key")) + readFile(folder.path(name + ".crt")));
    }

    FileSigner client(const QString& serial) {
        return FileSigner(ui, {serial}, [this](const QString& line) { log << line; });
    }

    TempFolder folder;
    const QString file = folder.write("План \"1\".xml", QByteArray("<a/>\r\n\n\0\xFF", 9));
    const QString signature = file + ".sig";
    const QString storeFolder = userDataPath("vrKivo/MY");
    ScriptedUi ui;
    QStringList log;
};

TEST_F(Signing, OpenSslAcceptsEveryKeyKindAndRejectsAChangedFile) {
    for (const GostKey kind : {GostKey::Gost2001, GostKey::Gost2012Short, GostKey::Gost2012Long}) {
        ASSERT_EQ(sign(makeThrowawayCertificate("Иванов", kind).SerialNumberReverted().toLower()), 0);
        EXPECT_TRUE(signatureVerifies(file));
        writeFile(file, readFile(file).replace(1, 1, QByteArray(1, 'b' + static_cast<int>(kind))));
        EXPECT_FALSE(signatureVerifies(file));
    }
}

TEST_F(Signing, StoreReadsNamesAndSerialsFiltersAndSurvivesAnUnreadableFile) {
    issue("Новый", "gost2012_512", {"-set_serial", "0x01020A", "-addext", "extendedKeyUsage=1.2.643.5.1.24.2.1.3"});
    issue("Чужой", "rsa:2048", {"-set_serial", "0xF1"});
    store("Новый");
    store("Чужой");
    makeThrowawayCertificate("Старый", GostKey::Gost2001);
    writeFile(storeFolder + "0.pem", "junk");
    writeFile(storeFolder + "0.p12", "junk");

    const auto found = FindCertificateBySerial("MY", "01020a");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->SerialNumber(), "0A0201");
    EXPECT_EQ(found->Subject(), "CN=Новый, O=\"Рога, копыта\"");
    EXPECT_EQ(found->GetSubjectPartName("cn", 1), "");
    EXPECT_EQ(FindCertificateBySerial("MY", "F1")->SerialNumber(), "F100");
    for (const auto& [filter, count] : {std::pair(0, 3u), {1, 1u}, {3, 2u}, {4, 3u}, {8, 1u}, {9, 0u}}) {
        TgxCerificateStoreWrapper certificates;
        certificates.OpenSystemStore("MY");
        certificates.FilterStore(filter);
        EXPECT_EQ(certificates.entries().size(), count) << filter;
        EXPECT_EQ(certificates.problems().size(), 2);
    }
}

TEST_F(Signing, DigestFollowsTheSignersKeyNotTheIssuers) {
    issue("Центр", "gost2012_512", {});
    issue("Петров", "gost2012_256",
          {"-set_serial", "7", "-CA", folder.path("Центр.crt"), "-CAkey", folder.path("Центр.key")});
    writeFile(folder.path("Петров.crt"), readFile(folder.path("Центр.crt")) + readFile(folder.path("Петров.crt")));
    store("Петров");
    ASSERT_EQ(sign("07"), 0);
    EXPECT_TRUE(signatureVerifies(file));
}

TEST_F(Signing, CoSigningKeepsTheOthersInOrderWithNumberedBackups) {
    // The longest signature first: sorting the set, as DER asks, would move it to the end.
    const QString first = makeThrowawayCertificate("Яковлев", GostKey::Gost2012Long).SerialNumber();
    const QString second = makeThrowawayCertificate("Абрамов", GostKey::Gost2001).SerialNumber();
    EXPECT_EQ(client(first).SignAttachedFile(file), 0);
    EXPECT_EQ(client(first).SignAttachedFile(file), 0);
    EXPECT_TRUE(ui.messages.isEmpty());
    const QByteArray alone = readFile(signature);

    ui.answers = {Button::Cancel, Button::Yes, Button::Yes, Button::No};
    EXPECT_EQ(client(second).SignAttachedFile(file), -1);
    EXPECT_FALSE(FileExists(signature + ".bak"));
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(client(second).SignAttachedFile(file), 0);
        EXPECT_EQ(signerNames(), (QStringList{"Яковлев", "Абрамов"}));
        EXPECT_TRUE(signatureVerifies(file));
    }
    EXPECT_EQ(readFile(signature + ".bak"), alone);
    EXPECT_EQ(client(second).SignAttachedFile(file), 0);
    EXPECT_EQ(signerNames(), QStringList{"Абрамов"});
    EXPECT_EQ(SignatureFile::read(signature + ".bak2").signers.size(), 2u);
}

TEST_F(Signing, ASignerWithOurSerialButNoCertificateIsForeign) {
    issue("Другой", "gost2012_256", {"-set_serial", "5"});
    issue("Свой", "gost2012_256", {"-set_serial", "5"});
    store("Свой");
    ASSERT_EQ(openssl("cms", {"-sign", "-binary", "-nocerts", "-outform", "PEM", "-in", file, "-out", signature,
                              "-signer", folder.path("Другой.crt"), "-inkey", folder.path("Другой.key")})
                  .exitCode,
              0);
    ui.answers = {Button::Yes};
    EXPECT_EQ(client("05").SignAttachedFile(file), 0);
    EXPECT_EQ(signerNames(), (QStringList{"Неизвестный подписант", "Свой"}));
    EXPECT_TRUE(FileExists(signature + ".bak"));
}

TEST_F(Signing, TheMinistrysSignatureStaysValid) {
    SKIP_WITHOUT_AGENCY_DATA();
    copyFile(agencyPath("documents/ForestDeclaration.xml"), file);
    copyFile(agencyPath("documents/ForestDeclaration.p7s"), signature);
    ASSERT_EQ(sign(makeThrowawayCertificate("Иванов").SerialNumber(), {"/cosign"}), 0);
    EXPECT_EQ(signerNames().size(), 2);
    EXPECT_TRUE(signatureVerifies(file));
}

TEST_F(Signing, EveryFailureExitsWithOneAndKeepsTheOldFile) {
    const QString serial = makeThrowawayCertificate("Иванов").SerialNumber();
    ASSERT_EQ(sign(serial), 0);
    const QByteArray good = readFile(signature);
    for (const QByteArray& damaged :
         {QByteArray(), QByteArray("junk"), good.chopped(9), QByteArray("\x30\x80").repeated(9999)}) {
        writeFile(signature, damaged);
        EXPECT_EQ(sign(serial, {"/cosign"}), 1);
        EXPECT_EQ(readFile(signature), damaged);
    }
    writeFile(signature, good);
    const std::pair<QStringList, const char*> failures[] = {
        {{"/sn", "ABCD", "/i", file, "/o", signature}, "Ошибка подписи: Сертификат не найден"},
        {{"/i", file, "/o", signature, "/cosign"}, "Сертификат не выбран"},
        {{"/sn", serial, "/o", signature}, "Не найден файл"},
        {{"/sn", serial, "/i", file}, "Ошибка подписи: "},
        {{"/sn", serial, "/i", file, "/o", file}, "не может заменить"},
        {{"/sn", serial, "/i", file, "/o", folder.path("нет/a.sig")}, "Не удалось записать"},
        {{"/sn", serial, "/i", file, "/o", folder.path("a.sig"), "/cosign"}, "Не найден файл подписи "},
    };
    for (const auto& [arguments, message] : failures) {
        const ProcessResult result = tool(arguments);
        EXPECT_EQ(result.exitCode, 1) << message;
        EXPECT_THAT(result.errors, HasText(message));
    }
    EXPECT_EQ(readFile(signature), good);
    EXPECT_EQ(tool({}).exitCode, 0);
}

TEST_F(Signing, AProtectedKeyAsksOnceAnExport) {
    issue("Иванов", "gost2012_256", {"-set_serial", "1"});
    issue("Петров", "gost2012_256", {"-set_serial", "2"});
    const ProcessResult locked =
        openssl("pkey", {"-in", folder.path("Иванов.key"), "-aes256", "-passout", "pass:тайна"});
    writeFile(folder.path("Иванов.key"), locked.output);
    store("Иванов");
    openssl("pkcs12", {"-export", "-in", folder.path("Петров.crt"), "-inkey", folder.path("Петров.key"), "-passout",
                       "pass:тайна", "-out", storeFolder + "Петров.p12"});
    EXPECT_FALSE(FindCertificateBySerial("MY", "02"));
    ui.texts = {"тайна"};
    ASSERT_EQ(askPassphrase(storeFolder + "Петров.p12", ui), "тайна");

    for (const char* serial : {"01", "02"}) {
        removeFile(signature);
        EXPECT_EQ(sign(serial, {"/pipe"}, "wrong"), 1);
        EXPECT_EQ(client(serial).SignAttachedFile(file), -1);
        EXPECT_FALSE(FileExists(signature));
        ui.texts = {"wrong", "тайна"};
        FileSigner signer = client(serial);
        EXPECT_EQ(signer.SignAttachedFile(file), 0);
        EXPECT_EQ(signer.SignAttachedFile(file), 0);
        EXPECT_TRUE(signatureVerifies(file));
    }

    // Unlocked in the choice of the certificate, the key signs without being asked again, and only once so.
    ui.texts = {"тайна"};
    ASSERT_EQ(unlockForSigning(storeFolder + "Петров.p12", ui), "тайна");
    removeFile(signature);
    EXPECT_EQ(client("02").SignAttachedFile(file), 0);
    EXPECT_TRUE(ui.texts.empty() && signatureVerifies(file));
    EXPECT_FALSE(takeUnlockedPassphrase(storeFolder + "Петров.p12"));
}

} // namespace
} // namespace kivo::test
