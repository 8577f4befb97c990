#include "platform/crypto/certificate.h"

#include "framework/core/dates.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "platform/crypto/der.h"
#include "platform/crypto/openssl.h"

#include <QHash>

#include <openssl/err.h>
#include <openssl/x509v3.h>

namespace kivo {
namespace {

QString typeText(const ASN1_OBJECT* type) {
    // The spellings that Russian certificate viewers use, where they differ from OpenSSL's.
    static const QHash<QString, QString> usual = {{"1.2.840.113549.1.9.1", "E"},
                                                  {"2.5.4.8", "S"},
                                                  {"2.5.4.9", "STREET"},
                                                  {"2.5.4.12", "T"},
                                                  {"2.5.4.42", "G"},
                                                  {"1.2.643.3.131.1.1", "ИНН"},
                                                  {"1.2.643.100.1", "ОГРН"},
                                                  {"1.2.643.100.3", "СНИЛС"},
                                                  {"1.2.643.100.4", "ИНН ЮЛ"},
                                                  {"1.2.643.100.5", "ОГРНИП"}};
    const QString dotted = ssl::dottedText(type);
    const int known = OBJ_obj2nid(type);
    return usual.value(dotted, known == NID_undef ? "OID." + dotted : QString(OBJ_nid2sn(known)));
}

QString nameText(const X509_NAME* name) {
    QStringList parts;
    for (int i = 0; name && i < X509_NAME_entry_count(name); ++i) {
        const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
        unsigned char* utf8 = nullptr;
        const int size = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
        const QString value = QString::fromUtf8(reinterpret_cast<const char*>(utf8), std::max(size, 0));
        OPENSSL_free(utf8);
        const bool special =
            std::ranges::any_of(value, [](QChar c) { return QStringView(u",+=\"<>#;\n").contains(c); });
        parts << typeText(X509_NAME_ENTRY_get_object(entry)) + '=' + (special ? quotedText(value, '"') : value);
    }
    return parts.join(", ");
}

QString namePart(const QString& name, const QString& type, int index) {
    for (const QString& part : StrToList(name, ",", true, true)) {
        if (CText(textBefore(part, "="), type) && index-- == 0)
            return textAfter(part, "=");
    }
    return {};
}

QString reversedHex(QByteArray bytes) {
    std::ranges::reverse(bytes);
    return bytes.toHex().toUpper();
}

QByteArray serialBytes(const X509* certificate) {
    return der::first(ssl::encoded(X509_get0_serialNumber(certificate), i2d_ASN1_INTEGER), der::Integer).content;
}

QDateTime localTime(const ASN1_TIME* time) {
    std::tm utc{};
    return time && ASN1_TIME_to_tm(time, &utc) ? FileTimeToDateTime(utc) : QDateTime();
}

} // namespace

QString shownSerial(const QString& kept) {
    QString digits = reversedHex(QByteArray::fromHex(kept.toLatin1()));
    while (digits.size() > 2 && digits.startsWith("00"))
        digits.remove(0, 2);
    return digits;
}

CertificateId CertificateId::fromEncoded(const QByteArray& issuer, const QByteArray& serialNumber) {
    const ssl::Owned<X509_NAME, X509_NAME_free> name(ssl::decoded(issuer, d2i_X509_NAME));
    return {nameText(name.get()), reversedHex(serialNumber)};
}

std::optional<TgxCerificateWrapper> TgxCerificateWrapper::fromDer(const QByteArray& der) {
    TgxCerificateWrapper result;
    result.der_ = der;
    result.certificate_.reset(ssl::decoded(der, d2i_X509), X509_free);
    ERR_clear_error();
    return result.certificate_ ? std::optional(result) : std::nullopt;
}

int TgxCerificateWrapper::Version() const {
    return static_cast<int>(X509_get_version(CertContext()));
}

QString TgxCerificateWrapper::SerialNumber() const {
    return reversedHex(serialBytes(CertContext()));
}

QString TgxCerificateWrapper::SerialNumberReverted() const {
    return serialBytes(CertContext()).toHex().toUpper();
}

QString TgxCerificateWrapper::shownSerial() const {
    const ASN1_INTEGER* serial = X509_get0_serialNumber(CertContext());
    const QByteArray magnitude(reinterpret_cast<const char*>(ASN1_STRING_get0_data(serial)),
                               ASN1_STRING_length(serial));
    const QString digits = magnitude.isEmpty() ? "00" : magnitude.toHex().toUpper();
    return ASN1_STRING_type(serial) == V_ASN1_NEG_INTEGER ? "-" + digits : digits;
}

bool TgxCerificateWrapper::hasSerial(const QString& serial) const {
    // OpenSSL prints a serial number without the zero byte that keeps it positive.
    return CText(serial, {SerialNumber(), SerialNumberReverted()}) ||
           (!serial.isEmpty() && CText("00" + serial, SerialNumberReverted()));
}

QString TgxCerificateWrapper::SignatureAlgorithmObjId() const {
    return ssl::dottedText(X509_get0_tbs_sigalg(CertContext())->algorithm);
}

QString TgxCerificateWrapper::signatureAlgorithmName() const {
    const ASN1_OBJECT* algorithm = X509_get0_tbs_sigalg(CertContext())->algorithm;
    const int known = OBJ_obj2nid(algorithm);
    return known == NID_undef ? ssl::dottedText(algorithm) : QString(OBJ_nid2ln(known));
}

QString TgxCerificateWrapper::Issuer() const {
    return nameText(X509_get_issuer_name(CertContext()));
}

QString TgxCerificateWrapper::Subject() const {
    return nameText(X509_get_subject_name(CertContext()));
}

QString TgxCerificateWrapper::GetSubjectPartName(const QString& type, int index) const {
    return namePart(Subject(), type, index);
}

QString TgxCerificateWrapper::issuerCommonName() const {
    return namePart(Issuer(), "CN", 0);
}

QDateTime TgxCerificateWrapper::StartDate() const {
    return localTime(X509_get0_notBefore(CertContext()));
}

QDateTime TgxCerificateWrapper::EndDate() const {
    return localTime(X509_get0_notAfter(CertContext()));
}

bool TgxCerificateWrapper::isValidNow() const {
    const QDateTime now = QDateTime::currentDateTime();
    return StartDate().isValid() && StartDate() < now && now < EndDate();
}

QStringList TgxCerificateWrapper::enhancedKeyUsages() const {
    const ssl::Owned<EXTENDED_KEY_USAGE, EXTENDED_KEY_USAGE_free> usages(
        static_cast<EXTENDED_KEY_USAGE*>(X509_get_ext_d2i(CertContext(), NID_ext_key_usage, nullptr, nullptr)));
    QStringList identifiers;
    for (int i = 0; i < sk_ASN1_OBJECT_num(usages.get()); ++i)
        identifiers << ssl::dottedText(sk_ASN1_OBJECT_value(usages.get(), i));
    return identifiers;
}

} // namespace kivo
