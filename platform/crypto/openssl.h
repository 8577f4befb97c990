#pragma once

// What the files of this folder share of OpenSSL. GOST comes as an engine, an interface that OpenSSL 3 deprecates.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <QByteArray>
#include <QString>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace kivo::ssl {

template <auto release>
struct Releaser {
    void operator()(auto* object) const { release(object); }
};
template <typename Object, auto release>
using Owned = std::unique_ptr<Object, Releaser<release>>;

using Bio = Owned<BIO, BIO_free_all>;
using Key = Owned<EVP_PKEY, EVP_PKEY_free>;
using Certificate = Owned<X509, X509_free>;

/// Makes the GOST algorithms known, once, without reading or changing the user's OpenSSL configuration.
void loadGost();

/// Raises an error made of `what` and OpenSSL's own reason.
[[noreturn]] void fail(const QString& what);

/// A source over `bytes`, which must outlive it.
Bio reading(const QByteArray& bytes);
QString dottedText(const ASN1_OBJECT* identifier);

/// The DER form of an object, by its i2d function.
template <typename Object, typename Encoder>
QByteArray encoded(Object* object, Encoder encode) {
    QByteArray der(std::max(encode(object, nullptr), 0), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(der.data());
    if (der.isEmpty() || encode(object, &out) != der.size())
        fail("Не удалось закодировать данные");
    return der;
}

/// The reverse, by a d2i function; null when the bytes are no such object.
template <typename Decoder>
auto decoded(const QByteArray& der, Decoder decode) {
    const auto* in = reinterpret_cast<const unsigned char*>(der.constData());
    return decode(nullptr, &in, der.size());
}

} // namespace kivo::ssl
