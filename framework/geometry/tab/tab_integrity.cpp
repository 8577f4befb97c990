#include "framework/geometry/tab/tab_integrity.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/geometry/tab/gdal_support.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace kivo {
namespace {

/// A file of the table beside it, in whatever letter case it is spelt; empty when there is none.
QString companion(const QString& path, const char* extension) {
    const QString found = resolvePath(ChangeFileExt(path, extension));
    return QFileInfo(found).isFile() ? found : QString();
}

QString named(const QString& file) {
    return '"' + ExtractFileName(file) + '"';
}

struct DatHeader {
    qint64 rows = 0;
    qint64 headerSize = 0;
    qint64 rowSize = 0;
};

/// The row count and layout that a `.dat` (dBase) header gives.
std::optional<DatHeader> readDatHeader(const QString& dat) {
    QFile file(dat);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(12);
    if (head.size() < 12)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    return DatHeader{qFromLittleEndian<quint32>(bytes + 4), qFromLittleEndian<quint16>(bytes + 8),
                     qFromLittleEndian<quint16>(bytes + 10)};
}

QString datDisagrees(const QString& dat, qint64& rows) {
    const std::optional<DatHeader> header = readDatHeader(dat);
    if (!header || header->headerSize < 32 || (header->rowSize == 0 && header->rows > 0))
        return Format("повреждён заголовок файла %s", named(dat));
    const qint64 size = GetFileSize(dat);
    if (size < header->headerSize)
        return Format("файл %s короче своего заголовка", named(dat));
    const qint64 room = header->rowSize ? (size - header->headerSize) / header->rowSize : 0;
    if (room < header->rows)
        return Format("в файле %s по заголовку строк %d, а его длины хватает на %d", named(dat), header->rows, room);
    rows = header->rows;
    return {};
}

QString idDisagrees(const QString& id, const QString& map, const QString& dat, qint64 rows) {
    const QByteArray offsets = readFile(id);
    if (offsets.size() % 4)
        return Format("файл %s обрезан посреди записи", named(id));
    if (offsets.size() / 4 != rows)
        return Format("в файле %s строк %d, а в файле %s их %d", named(id), offsets.size() / 4, named(dat), rows);
    if (map.isEmpty())
        return Format("нет файла %s, на который ссылается %s", named(ChangeFileExt(id, ".map")), named(id));
    const qint64 mapSize = GetFileSize(map);
    for (qsizetype at = 0; at < offsets.size(); at += 4) {
        const qint64 offset = qFromLittleEndian<qint32>(offsets.constData() + at);
        if (offset < 0 || offset >= mapSize)
            return Format("строка %d ссылается в файле %s на место %d, а длина файла %d", at / 4 + 1, named(map),
                          offset, mapSize);
    }
    return {};
}

/// The records of a `.dat` that are not marked deleted (a "*" before the record).
qint64 liveRows(const QString& dat) {
    const std::optional<DatHeader> header = readDatHeader(dat);
    QFile file(dat);
    if (!header || header->rowSize == 0 || !file.open(QIODevice::ReadOnly))
        return 0;
    const uchar* bytes = file.map(0, file.size());
    if (!bytes)
        return 0;
    qint64 live = 0;
    for (qint64 row = 0; row < header->rows; ++row) {
        const qint64 at = header->headerSize + row * header->rowSize;
        if (at < file.size() && bytes[at] != '*')
            ++live;
    }
    return live;
}

/// The rows of a `.mid`: one a line, blank lines not counted.
qint64 midRows(const QString& mid) {
    QFile file(mid);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 rows = 0;
    while (!file.atEnd()) {
        if (!file.readLine().trimmed().isEmpty())
            ++rows;
    }
    return rows;
}

bool isMif(const QString& path) {
    return ExtractFileExt(path).compare(".mif", Qt::CaseInsensitive) == 0;
}

bool isTab(const QString& path) {
    return ExtractFileExt(path).compare(".tab", Qt::CaseInsensitive) == 0;
}

EmiDataSet damaged(const QString& path, const QString& reason) {
    const QString damage = Format("Таблица \"%s\" повреждена: %s.", path, reason);
    return EmiDataSet(isTab(path) || isMif(path) ? "Ошибка при открытии таблица MapInfo.\n\n" + damage : damage);
}

} // namespace

QString tableFilesDisagree(const QString& path) {
    if (!isTab(path))
        return {};
    const QString dat = companion(path, ".dat");
    if (dat.isEmpty())
        return {};
    qint64 rows = 0;
    if (QString reason = datDisagrees(dat, rows); !reason.isEmpty())
        return reason;
    const QString id = companion(path, ".id");
    return id.isEmpty() ? QString() : idDisagrees(id, companion(path, ".map"), dat, rows);
}

QString rowsDisagree(const QString& path, qint64 rowsRead) {
    if (isTab(path)) {
        // GDAL passes over the rows whose objects it cannot find, as when the spatial index of the `.map` is damaged.
        const QString dat = companion(path, ".dat");
        const qint64 live = dat.isEmpty() ? 0 : liveRows(dat);
        if (rowsRead >= live)
            return {};
        return Format("в файле %s строк %d, а по файлам %s и %s прочитано %d", named(dat), live,
                      named(ChangeFileExt(dat, ".map")), named(ChangeFileExt(dat, ".id")), rowsRead);
    }
    const QString mid = isMif(path) ? companion(path, ".mid") : QString();
    if (mid.isEmpty())
        return {};
    const qint64 rows = midRows(mid);
    if (rows == rowsRead)
        return {};
    return Format("в файле %s строк %d, а в файле %s объектов %d", named(mid), rows, named(path), rowsRead);
}

void checkTableFiles(const QString& path) {
    if (const QString reason = tableFilesDisagree(path); !reason.isEmpty())
        throw damaged(path, reason);
}

void checkRowsRead(const QString& path, qint64 rowsRead, const GdalErrors& errors) {
    QString reason = rowsDisagree(path, rowsRead);
    if (errors.failed()) {
        errors.logFailure(path);
        if (reason.isEmpty())
            reason = Format("файлы таблицы не читаются до конца, прочитано строк %d", rowsRead);
    }
    if (!reason.isEmpty())
        throw damaged(path, reason);
}

} // namespace kivo
