#include "framework/core/errors.h"

#include "framework/core/text.h"

#include <cerrno>
#include <cstring>

namespace kivo {

QString errorText(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return "Недостаточно памяти.";
    return QString::fromUtf8(error.what());
}

void ReRaise(EgxException& error, const QString& context) {
    if (FText(error.message(), context))
        error.setMessage(context);
    else if (!context.isEmpty())
        error.setMessage(context + (context.endsWith(':') ? " " : ": ") + error.message());
    throw;
}

QString GetLastErrorEx() {
    // The host's locale decides the language of strerror, so the reasons a user can act on are told here.
    switch (const int code = errno) {
    case ENOENT:
        return "Нет такого файла или папки";
    case ENOTDIR:
        return "Часть пути не является папкой";
    case EISDIR:
        return "Это папка, а не файл";
    case EACCES:
    case EPERM:
        return "Отказано в доступе";
    case EROFS:
        return "Диск доступен только для чтения";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Недостаточно места на диске";
    case ENAMETOOLONG:
        return "Слишком длинное имя файла";
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

} // namespace kivo
