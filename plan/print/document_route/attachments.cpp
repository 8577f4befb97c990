#include "framework/core/dates.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/print/document_route/document_route.h"
#include "platform/crypto/certificate_store.h"
#include "platform/crypto/stamp.h"

namespace kivo {

void MakeSignatureStamp(TObjPrint& print) {
    print.stampPath.clear();
    const QString& serial = print.form.settings.SerSert;
    if (serial.isEmpty() && print.extensions.SelectCertificate)
        print.extensions.SelectCertificate(print.form);
    if (serial.isEmpty())
        return;
    const auto certificate = FindCertificateBySerial("MY", serial);
    if (!certificate) {
        print.ui.Note("Выбран недозволенный сертификат ЭЦП. Выберите другой или отключите ЭЦП.");
        return;
    }
    // The serial as the certificate names itself and every window shows it, most significant byte first, in pairs.
    QString shown = certificate->shownSerial();
    const QString sign = shown.startsWith('-') ? shown.left(1) : QString();
    shown.remove(0, sign.size());
    QStringList sertKey;
    for (int at = 0; at < shown.size(); at += 2)
        sertKey << shown.mid(at, 2);
    const QString path = GetMyDocumentsPath() + "signature.png";
    saveSignatureStamp(path, sign + sertKey.join(' '), textAfter(certificate->Subject(), "CN="),
                       "с " + DateToStr(certificate->StartDate().date()) + " по " +
                           DateToStr(certificate->EndDate().date()));
    print.stampPath = path;
}

} // namespace kivo
