#include "platform/crypto/signing_client.h"

#include "framework/core/backup.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/process.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/core/ui.h"
#include "platform/crypto/key_file.h"
#include "platform/crypto/signature_file.h"

namespace kivo {
namespace {

const QString whereToChoose =
    QStringLiteral("Другой сертификат выбирается в окне «Настройки», кнопкой «Сертификат ЭЦП».");

} // namespace

FileSigner::FileSigner(Ui& ui, SigningChoice choice, std::function<void(const QString&)> log)
    : ui_(ui), choice_(std::move(choice)), log_(std::move(log)) {}

int FileSigner::SignAttachedFile(const QString& file) {
    if (!findCertificate())
        return -1;
    if (!FileExists(file)) {
        log_(Format("Не найден файл для ЭЦП (%s).", file));
        return -1;
    }
    const QString signatureFile = resolvePath(file) + ".sig";
    const bool foreign = hasForeignSignature(signatureFile);
    if (foreign)
        log_(Format("Файл (%s) была чужая подпись.", file));
    const bool done = foreign ? gxCAPICoSignFileCmd(file, signatureFile) : gxCAPISignFileCmd(file, signatureFile);
    log_(Format(done ? "Файл (%s) успешно подписан." : "Ошибка при подписывании файла (%s).", file));
    return done ? 0 : -1;
}

bool FileSigner::findCertificate() {
    if (!certificate_)
        certificate_ = FindCertificateBySerial("MY", choice_.serial);
    // A remembered certificate that cannot sign brings the choice back.
    if (certificate_ && !certificate_->cannotSign.isEmpty()) {
        log_(Format("Сертификат %s не подходит для подписи: %s (%s).", certificate_->GetSubjectPartName("CN"),
                    certificate_->cannotSign, ExtractFileName(certificate_->keyFile)));
        certificate_.reset();
    }
    if (!certificate_ && choice_.choose) {
        if (const auto chosen = choice_.choose())
            certificate_ = FindCertificateBySerial("MY", chosen->SerialNumber());
    }
    if (certificate_ && !certificate_->cannotSign.isEmpty()) {
        ui_.Note(Format("Сертификат %s не подходит для подписи: %s (%s). %s", certificate_->GetSubjectPartName("CN"),
                        certificate_->cannotSign, ExtractFileName(certificate_->keyFile), whereToChoose));
        certificate_.reset();
    }
    return certificate_.has_value();
}

bool FileSigner::hasForeignSignature(const QString& signatureFile) const {
    return FileExists(signatureFile) &&
           std::ranges::any_of(SignatureFile::read(signatureFile).signers,
                               [&](const SignerInfo& signer) { return signer.id != certificate_->id(); });
}

bool FileSigner::gxCAPISignFileCmd(const QString& file, const QString& signatureFile, bool cosign) {
    try {
        if (!passphrase_)
            passphrase_ = takeUnlockedPassphrase(certificate_->keyFile);
        if (!passphrase_)
            passphrase_ = askPassphrase(certificate_->keyFile, ui_);
    } catch (const EPassphraseError&) {
        throw;
    } catch (const EgxException& error) {
        throw EgxException(error.message() + ' ' + whereToChoose);
    }
    if (!passphrase_)
        return false;
    // The serial is the certificate's own, never the text of a settings or data file.
    QStringList arguments{"/sn", certificate_->SerialNumber(), "/i", file, "/o", signatureFile, "/pipe"};
    if (cosign)
        arguments << "/cosign";
    const ProcessResult result = ExecProcess(productPath("gxCryptTools"), arguments, {.input = passphrase_->toUtf8()});
    if (result.exitCode == 0)
        return true;
    gxPrint(Format(cosign ? "Error gxCAPICoSignFileCmd: %d" : "Error gxCAPISignFileCmd: %d", result.exitCode));
    if (const QString reason = Trim(QString::fromUtf8(result.errors)); !reason.isEmpty())
        ui_.Note(reason);
    return false;
}

bool FileSigner::gxCAPICoSignFileCmd(const QString& file, const QString& signatureFile) {
    const Button answer = ui_.ChoiceDlg("Файл уже имеет подпись. Подписанты: \n\n" +
                                            gxCAPIGetSignInfoText(signatureFile) + "\n\nДобавить или заменить подпись?",
                                        "Добавить", "Заменить", "Подпись файла");
    if (answer == Button::Cancel)
        return false;
    keepBackup(signatureFile);
    return gxCAPISignFileCmd(file, signatureFile, answer == Button::Yes);
}

} // namespace kivo
