#include "framework/database/workbook.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/process.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/database/connection.h"

#include <QStandardPaths>

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>

namespace kivo::db {

namespace {

/// The rows of a sheet: every cell as text or null, the row's width that of the widest.
using Sheet = std::vector<QStringList>;

Sheet readGdalSheet(const QString& fileName, const QString& sheet) {
    const QByteArray path = QFile::encodeName(fileName);
    const char* const drivers[] = {"XLS", "XLSX", nullptr};
    const char* const options[] = {"HEADERS=DISABLE", nullptr};
    // XLS takes no open options; XLSX is told that the first row holds data, not names.
    CPLSetThreadLocalConfigOption("OGR_XLS_HEADERS", "DISABLE");
    GDALDatasetH dataset = GDALOpenEx(path.constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers,
                                      CText(ExtractFileExt(fileName), ".xlsx") ? options : nullptr, nullptr);
    CPLSetThreadLocalConfigOption("OGR_XLS_HEADERS", nullptr);
    if (!dataset)
        throw EgxException(Format("Не удалось открыть книгу \"%s\": файл повреждён или это не книга Excel.", fileName));
    Sheet rows;
    OGRLayerH layer = sheet.isEmpty() ? GDALDatasetGetLayer(dataset, 0)
                                      : GDALDatasetGetLayerByName(dataset, sheet.toUtf8().constData());
    if (!layer) {
        GDALClose(dataset);
        throw EgxException(Format("В книге \"%s\" нет листа \"%s\".", fileName, sheet));
    }
    OGR_L_ResetReading(layer);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        QStringList row;
        for (int i = 0; i < OGR_F_GetFieldCount(feature); ++i)
            row << (OGR_F_IsFieldSetAndNotNull(feature, i) ? QString::fromUtf8(OGR_F_GetFieldAsString(feature, i))
                                                           : QString());
        rows.push_back(row);
        OGR_F_Destroy(feature);
    }
    GDALClose(dataset);
    return rows;
}

QStringList gdalSheets(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    const char* const drivers[] = {"XLS", "XLSX", nullptr};
    GDALDatasetH dataset = GDALOpenEx(path.constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
    if (!dataset)
        throw EgxException(Format("Не удалось открыть книгу \"%s\": файл повреждён или это не книга Excel.", fileName));
    QStringList names;
    for (int i = 0; i < GDALDatasetGetLayerCount(dataset); ++i)
        names << QString::fromUtf8(OGR_L_GetName(GDALDatasetGetLayer(dataset, i)));
    GDALClose(dataset);
    return names;
}

QString mdbTool(const char* name) {
    const QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        throw EgxException(Format("Для чтения файлов Access нужна программа %s из пакета mdbtools; она не установлена.",
                                  QString(name)));
    return found;
}

QByteArray runMdb(const char* tool, const QStringList& arguments, const QString& fileName) {
    const ProcessResult result = ExecProcess(mdbTool(tool), arguments);
    if (result.exitCode != 0)
        throw EgxException(Format("Не удалось прочитать файл Access \"%s\": %s", fileName,
                                  QString::fromUtf8(result.errors).trimmed()));
    return result.output;
}

/// One CSV record of mdb-export: fields in double quotes with inner quotes doubled, line feeds inside kept.
Sheet parseCsv(const QString& text) {
    Sheet rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                cell += c, ++i;
            else if (c == '"')
                quoted = false;
            else
                cell += c;
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ',') {
            row << cell, cell.clear();
        } else if (c == '\n') {
            row << cell, cell.clear();
            rows.push_back(row), row.clear();
            any = false;
        } else if (c != '\r') {
            cell += c, any = true;
        }
    }
    if (any || !cell.isEmpty() || !row.isEmpty())
        rows.push_back(row << cell);
    return rows;
}

/// A name in an SQL statement, quoted: the file's own names may hold blanks or quotes.
QString quotedName(const QString& name) {
    return quotedText(name, '"');
}

} // namespace

QString columnLetters(int index) {
    QString letters;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar('A' + (n - 1) % 26));
    return letters;
}

std::shared_ptr<TgxFileDataSet> TgxFileDataSet::open(const QString& fileName) {
    const QString path = resolvePath(fileName);
    if (!FileExists(path))
        throw EgxException(Format("Файл \"%s\" не найден.", fileName));
    const QString extension = ExtractFileExt(path);
    std::shared_ptr<TgxFileDataSet> source;
    if (CText(extension, ".mdb") || CText(extension, ".accdb"))
        source = std::make_shared<TgxAccessDataSet>();
    else if (CText(extension, ".xls") || CText(extension, ".xlsx"))
        source = std::make_shared<TgxExcelDataSet>();
    else
        throw EgxException(Format("Файл \"%s\" не является книгой Excel или базой Access.", fileName));
    source->SetFilePath(path);
    return source;
}

TgxFileDataSet::TgxFileDataSet() {
    ConnectionSettings memory;
    memory.fileName = ":memory:";
    memory_ = std::make_unique<Connection>(memory);
}

TgxFileDataSet::~TgxFileDataSet() = default;

QString TgxFileDataSet::ConString() const {
    ConnectionSettings memory;
    memory.fileName = ":memory:";
    return memory.connectionString();
}

void TgxExcelDataSet::SetFilePath(const QString& path) {
    fileName_ = path;
    GDALAllRegister();
    sheets_ = gdalSheets(path);
}

std::vector<QStringList> TgxExcelDataSet::readRows(const QString& sheet) {
    return readGdalSheet(fileName_, sheet);
}

void TgxAccessDataSet::SetFilePath(const QString& path) {
    fileName_ = path;
    sheets_ = QString::fromUtf8(runMdb("mdb-tables", {"-1", path}, path)).split('\n', Qt::SkipEmptyParts);
}

std::vector<QStringList> TgxAccessDataSet::readRows(const QString& sheet) {
    if (!sheets_.contains(sheet))
        throw EgxException(Format("В файле \"%s\" нет таблицы \"%s\".", fileName_, sheet));
    return parseCsv(QString::fromUtf8(runMdb("mdb-export", {fileName_, sheet}, fileName_)));
}

void TgxFileDataSet::CreateFields(DataSet& set) const {
    for (int i = 0; i < set.fieldCount(); ++i) {
        DataField& field = set.field(i);
        field.readOnly = true;
        if (field.name.size() > 1 && field.name[0] == 'F' && field.name.mid(1).toInt() > 0)
            field.caption = columnLetters(field.name.mid(1).toInt() - 1);
        else if (CText(field.name, "RowId"))
            field.caption = "RowId";
    }
}

void TgxFileDataSet::load(const QString& sheet, const QString& table) {
    if (loaded_ == sheet && !loaded_.isNull() && loadedTable_ == table)
        return;
    Sheet rows = readRows(sheet);
    QStringList header;
    if (NamedColumns() && !rows.empty()) {
        header = rows.front();
        rows.erase(rows.begin());
    }
    int width = static_cast<int>(header.size());
    for (const QStringList& row : rows)
        width = std::max(width, static_cast<int>(row.size()));
    // Names of the file's own go into the statements quoted, whatever they hold; an empty or repeated one, or a
    // column without a name, is numbered as a sheet's column is.
    QStringList names;
    for (int i = 0; i < width; ++i) {
        const QString name = header.value(i).trimmed();
        names << (name.isEmpty() || names.contains(name, Qt::CaseInsensitive) ? Format("F%d", i + 1) : name);
    }
    const bool ownRowId = names.contains("RowId", Qt::CaseInsensitive);
    QStringList columns;
    QStringList quoted;
    if (!ownRowId) {
        columns << "RowId integer PRIMARY KEY";
        quoted << "RowId";
    }
    for (const QString& name : names) {
        columns << quotedName(name) + " text";
        quoted << quotedName(name);
    }
    if (!loadedTable_.isEmpty())
        memory_->exec("DROP TABLE IF EXISTS " + quotedName(loadedTable_));
    loaded_.clear();
    loadedTable_.clear();
    memory_->exec("DROP TABLE IF EXISTS " + quotedName(table));
    memory_->exec(Format("CREATE TABLE %s (%s)", quotedName(table), columns.join(", ")));
    memory_->begin();
    const QString insert = Format("INSERT INTO %s (%s) VALUES (%s)", quotedName(table), quoted.join(", "),
                                  QString("?, ").repeated(quoted.size()).chopped(2));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        QVariantList values;
        if (!ownRowId)
            values << r + 1;
        for (int i = 0; i < width; ++i) {
            const QString cell = rows[r].value(i);
            values << (cell.isEmpty() ? QVariant() : QVariant(cell));
        }
        memory_->exec(insert, values);
    }
    memory_->commit();
    loaded_ = sheet;
    loadedTable_ = table;
}

DataSet TgxFileDataSet::read(const QString& sheet, const QString& command, const QString& table) {
    const QString name = table.isEmpty() ? QString("Sheet") : table;
    load(sheet.isEmpty() ? sheets_.value(0) : sheet, name);
    DataSet set;
    set.open(*memory_, command.isEmpty() ? Format("SELECT * FROM %s ORDER BY RowId", quotedName(name)) : command);
    CreateFields(set);
    return set;
}

} // namespace kivo::db
