// gxCryptTools [/sn SERIAL] /i FILE /o SIGNATURE [/cosign] [/pipe]
//
// Signs one file with a certificate of the store "MY"; the exit code is 0 when the signature was written, else 1.
// With /pipe the caller talks to the user: the key's passphrase comes on standard input and no window is shown.

#include "framework/core/text.h"
#include "framework/ui/qt_ui.h"
#include "platform/cryptoui/certificate_dialogs.h"
#include "signtool/detached_signature.h"
#include "signtool/switches.h"

#include <QApplication>
#include <QFile>
#include <QTextCodec>

#include <cstdio>

namespace kivo {
namespace {

/// The user, for whom the window system is started only when there is something to show.
class User {
public:
    explicit User(bool piped) : piped_(piped) {}

    /// Null when no window can be shown.
    Ui* windows() {
        const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        if (piped_ || !display || qgetenv("QT_QPA_PLATFORM") == "offscreen")
            return nullptr;
        if (!ui_) {
            static int count = 1;
            static char name[] = "gxCryptTools";
            static char* arguments[] = {name, nullptr};
            application_.emplace(count, arguments);
            ui_.emplace();
        }
        return &*ui_;
    }

    void tell(const QString& message) {
        if (Ui* ui = windows())
            ui->Note(message);
        else
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    }

    /// Nothing when the user gives up.
    std::optional<KeyPair> unlock(const QString& keyFile) {
        try {
            return readKeyPair(keyFile, piped_ ? pipedPassphrase() : QString());
        } catch (const EPassphraseError&) {
            if (!windows())
                throw;
        }
        const auto passphrase = askPassphrase(keyFile, *windows());
        return passphrase ? std::optional(readKeyPair(keyFile, *passphrase)) : std::nullopt;
    }

private:
    static QString pipedPassphrase() {
        QFile input;
        input.open(stdin, QIODevice::ReadOnly);
        return splitLines(QString::fromUtf8(input.readLine())).value(0);
    }

    bool piped_;
    std::optional<QApplication> application_;
    std::optional<QtUi> ui_;
};

bool sign(const QStringList& parameters, User& user) {
    const QString serial = GetSwitchValue(parameters, "sn");
    const bool cosign = HasSwitch(parameters, "cosign");
    std::optional<StoreEntry> entry;
    if (!serial.isEmpty())
        entry = FindCertificateBySerial("MY", serial);
    else if (user.windows())
        entry = SelectCertificate("MY", anyCertificate);
    if (!entry && (cosign || !user.windows()))
        throw EgxException(serial.isEmpty() ? "Сертификат не выбран" : "Сертификат не найден");

    const auto signer = entry ? user.unlock(entry->keyFile) : std::nullopt;
    if (signer)
        (cosign ? CoSignFile : SignFile)(*signer, GetSwitchValue(parameters, "i"), GetSwitchValue(parameters, "o"));
    return signer.has_value();
}

} // namespace
} // namespace kivo

int main(int argc, char** argv) {
    // File names are UTF-8 whatever the caller's locale says.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QStringList parameters;
    for (int i = 1; i < argc; ++i)
        parameters << QString::fromUtf8(argv[i]);
    if (parameters.isEmpty())
        return 0;
    kivo::User user(kivo::HasSwitch(parameters, "pipe"));
    try {
        return kivo::sign(parameters, user) ? 0 : 1;
    } catch (const std::exception& error) {
        user.tell("Ошибка подписи: " + kivo::errorText(error));
        return 1;
    }
}
