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

void fail(const QString& what) {
    const QString reason = ERR_reason_error_string(ERR_peek_last_error());
    ERR_clear_error();
    throw EgxException(CombineStr(what, ": ", reason) + '.');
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
