#pragma once

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <optional>

struct x509_st;

namespace kivo {

/// What names a certificate: its issuer and its serial number together.
struct CertificateId {
    QString issuer;
    QString serialNumber;
    bool operator==(const CertificateId&) const = default;

    /// From the DER name and the content of the DER integer.
    static CertificateId fromEncoded(const QByteArray& issuer, const QByteArray& serialNumber);
};

/// A serial number kept in the settings' form (`SerialNumber`) as the windows show it (`shownSerial`), for a
/// certificate that is not at hand.
QString shownSerial(const QString& kept);

/// An X.509 certificate, as a value.
class TgxCerificateWrapper {
public:
    /// Nothing when the bytes are no certificate.
    static std::optional<TgxCerificateWrapper> fromDer(const QByteArray& der);

    const QByteArray& der() const { return der_; }
    x509_st* CertContext() const { return certificate_.get(); }
    CertificateId id() const { return {Issuer(), SerialNumber()}; }

    /// As stored: 2 for X.509 version 3.
    int Version() const;
    /// Hexadecimal, least significant byte first: the form that the settings keep.
    QString SerialNumber() const;
    /// Most significant byte first, with the zero byte that keeps a serial positive where it has one.
    QString SerialNumberReverted() const;
    /// The form that every window shows: most significant byte first and without that zero byte, as the certificate
    /// names itself and `openssl x509 -serial` writes it.
    QString shownSerial() const;
    /// Whether the text is the serial number in either byte order and any case.
    bool hasSerial(const QString& serial) const;
    /// The algorithm with which the issuer signed the certificate, as dotted text.
    QString SignatureAlgorithmObjId() const;
    /// That algorithm by its name, and by its dotted text where it has no name.
    QString signatureAlgorithmName() const;

    /// "CN=..., O=..., C=RU"; a value with a comma or a quote stands in quotes.
    QString Issuer() const;
    QString Subject() const;
    /// The value of the subject's `index`-th name of that type, such as "CN"; empty when there is none.
    QString GetSubjectPartName(const QString& type, int index = 0) const;
    QString issuerCommonName() const;

    /// In local time; invalid when unreadable.
    QDateTime StartDate() const;
    QDateTime EndDate() const;
    bool isValidNow() const;
    /// Dotted identifiers.
    QStringList enhancedKeyUsages() const;

private:
    TgxCerificateWrapper() = default;

    QByteArray der_;
    std::shared_ptr<x509_st> certificate_;
};

} // namespace kivo
