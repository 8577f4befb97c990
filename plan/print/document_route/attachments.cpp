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
    QStringList sertKey;
    for (int at = 0; at < serial.size(); at += 2)
        sertKey << serial.mid(at, 2);
    const QString path = GetMyDocumentsPath() + "signature.png";
    saveSignatureStamp(path, sertKey.join(' '), textAfter(certificate->Subject(), "CN="),
                       "с " + DateToStr(certificate->StartDate().date()) + " по " +
                           DateToStr(certificate->EndDate().date()));
    print.stampPath = path;
}

} // namespace kivo
