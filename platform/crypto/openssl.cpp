#include "platform/crypto/openssl.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"

#include <openssl/engine.h>
#include <openssl/err.h>

namespace kivo::ssl {

void loadGost() {
    static const bool loaded = [] {
        ENGINE* engine = ENGINE_by_id("gost");
        return engine && ENGINE_init(engine) && ENGINE_set_default(engine, ENGINE_METHOD_ALL & ~ENGINE_METHOD_RAND);
    }();
    if (!loaded)
        fail("Не найден модуль алгоритмов ГОСТ. Установите пакет libengine-gost-openssl");
}

namespace {

/// What OpenSSL's most common reasons mean to the user of a key, a certificate or a signature file.
QString reasonInWords(const QString& reason) {
    static const std::pair<const char*, const char*> known[] = {
        {"nested asn1 error", "данные повреждены или записаны в другом формате"},
        {"wrong tag", "данные повреждены или записаны в другом формате"},
        {"header too long", "данные повреждены или обрезаны"},
        {"too long", "данные повреждены или обрезаны"},
        {"not enough data", "данные обрезаны"},
        {"asn1 parse error", "данные повреждены или записаны в другом формате"},
        {"decode error", "данные повреждены или записаны в другом формате"},
        {"no start line", "в файле нет данных в текстовом формате PEM"},
        {"bad decrypt", "неверный пароль"},
        {"mac verify failure", "неверный пароль"},
        {"key values mismatch", "ключ и сертификат не составляют пару"},
        {"unsupported private key algorithm", "алгоритм ключа не поддерживается"},
        {"unsupported", "формат или алгоритм не поддерживается"},
    };
    for (const auto& [english, russian] : known)
        if (reason.compare(QLatin1String(english), Qt::CaseInsensitive) == 0)
            return russian;
    return {};
}

} // namespace

void fail(const QString& what) {
    const QString reason = ERR_reason_error_string(ERR_peek_last_error());
    ERR_clear_error();
    const QString words = reasonInWords(reason);
    // The user reads what is wrong first; OpenSSL's own words follow for whoever helps them.
    throw EgxException(words.isEmpty() ? CombineStr(what, ": ", reason) + '.'
                                       : what + ": " + words + " (" + reason + ").");
}

Bio reading(const QByteArray& bytes) {
    return Bio(BIO_new_mem_buf(bytes.constData(), bytes.size()));
}

QString dottedText(const ASN1_OBJECT* identifier) {
    char text[128] = {};
    OBJ_obj2txt(text, sizeof text, identifier, 1);
    return text;
}

} // namespace kivo::ssl
