#include "plan/forestry/workbook/import.h"

#include "framework/core/archive.h"
#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "platform/office/libre_office.h"

#include <QFile>
#include <QTemporaryDir>

namespace kivo::forest {
namespace {

enum class BookFormat { Xlsx, Converted, Foreign };

BookFormat formatOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EgxCommonException(Format("Не удалось открыть книгу \"%s\".", path));
    const QByteArray head = file.read(4096);
    if (head.startsWith("PK\x03\x04")) {
        // An OpenDocument package names its type first, uncompressed.
        if (head.mid(30, 8) == "mimetype" && head.contains("application/vnd.oasis.opendocument.spreadsheet"))
            return BookFormat::Converted;
        return BookFormat::Xlsx;
    }
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return BookFormat::Converted; // an XLS book, or an encrypted one that LibreOffice refuses
    if (head.contains("<office:document") && head.contains("opendocument.spreadsheet"))
        return BookFormat::Converted;
    return BookFormat::Foreign;
}

/// Whether a book that LibreOffice could not read is locked with a password: an encrypted XLSX book is a compound
/// file with the stream "EncryptedPackage"; an encrypted XLS book has its password record right after the first
/// record of its workbook stream; an encrypted OpenDocument package lists its encryption in its manifest.
bool isEncrypted(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    if (content.startsWith("PK\x03\x04")) {
        try {
            for (const ZipEntry& entry : readZip(path, 100'000'000))
                if (entry.name == "META-INF/manifest.xml")
                    return entry.content.contains("encryption-data");
        } catch (const EgxException&) {
        }
        return false;
    }
    QByteArray streamName; // as the compound file's directory writes it, in UTF-16LE
    for (const char letter : QByteArray("EncryptedPackage"))
        streamName.append(letter).append('\0');
    if (content.contains(streamName))
        return true;
    const QByteArray workbookStart("\x09\x08\x10\x00\x00\x06\x05\x00", 8); // BOF of the workbook globals
    const qsizetype start = content.indexOf(workbookStart);
    return start >= 0 && content.mid(start + 20, 2) == QByteArray("\x2F\x00", 2);
}

} // namespace

xlsx::Workbook openImportBook(const QString& path) {
    switch (formatOf(path)) {
    case BookFormat::Xlsx:
        return xlsx::Workbook::load(path);
    case BookFormat::Converted: {
        QTemporaryDir folder;
        if (!folder.isValid())
            throw EgxCommonException(Format("Не удалось создать временную папку (%s).", folder.path()));
        QStringList converted;
        try {
            converted = office::convertWorkbook(path, "xlsx", folder.path(), 120'000);
        } catch (const EgxException& error) {
            if (isEncrypted(path))
                throw EgxCommonException(Format("Книга \"%s\" защищена паролем. Снимите пароль в программе, в "
                                                "которой она сохранена, и загрузите ее снова.",
                                                path));
            throw EgxCommonException(Format("Книгу \"%s\" не удалось прочитать: %s", path, error.message()));
        }
        if (converted.isEmpty())
            throw EgxCommonException(
                Format("Книгу \"%s\" не удалось прочитать: она повреждена или защищена паролем.", path));
        return xlsx::Workbook::load(converted.front());
    }
    case BookFormat::Foreign:
        break;
    }
    throw EgxCommonException(Format("Файл \"%s\" не является книгой Excel или LibreOffice.", path));
}

} // namespace kivo::forest
