#include "framework/geometry/tab/tab_writer.h"

#include "framework/core/errors.h"
#include "framework/core/exchange.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/geometry/tab/gdal_support.h"
#include "framework/geometry/tab/tab_encoding.h"
#include "framework/geometry/tab/tab_integrity.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QUuid>

#include <cpl_vsi.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <unordered_map>

namespace kivo {
namespace {

/// Takes the freshly written files over the old table's in one exchange, the header last. An old attribute index that
/// the new table does not replace would be stale, so it goes.
void replaceTable(const QString& writtenBase, const QFileInfo& target) {
    FileExchange exchange(tableExchangeJournal(target.filePath()));
    addTableExchange(exchange, writtenBase, target);
    exchange.remove(QFileInfo(writtenBase).absolutePath());
    exchange.write();
    exchange.run();
}

/// Gives the feature's texts in CP1251.
void recodeTexts(OGRFeature& feature, const std::vector<int>& textColumns, const Cp1251& table, std::string& buffer) {
    for (const int column : textColumns)
        if (feature.IsFieldSetAndNotNull(column) && table.recode(feature.GetFieldAsString(column), buffer))
            feature.SetField(column, buffer.c_str());
}

/// The attribute file's header names its columns in the first ten bytes of their UTF-8 names, as the driver writes
/// them when it recodes; the columns' names given to it in CP1251 are put back so.
bool keepUtf8ColumnNames(const QString& attributes, const OGRFeatureDefn& columns) {
    vsi_l_offset size = 0;
    GByte* bytes = VSIGetMemFileBuffer(qUtf8Printable(attributes), &size, false);
    if (!bytes || size < 32 + 32 * vsi_l_offset(columns.GetFieldCount()))
        return false;
    QTextCodec* codec = QTextCodec::codecForName("windows-1251");
    for (int i = 0; i < columns.GetFieldCount(); ++i) {
        GByte* name = bytes + 32 + 32 * i;
        const QByteArray utf8 = codec->toUnicode(columns.GetFieldDefn(i)->GetNameRef()).toUtf8().left(10);
        std::fill(name, name + 11, GByte(0));
        std::copy(utf8.begin(), utf8.end(), name);
    }
    return true;
}

/// The header of a table made without an encoding, rewritten to declare CP1251 as one made with it does.
bool declareCp1251(const QString& header) {
    vsi_l_offset size = 0;
    const GByte* bytes = VSIGetMemFileBuffer(qUtf8Printable(header), &size, false);
    if (!bytes)
        return false;
    QByteArray text(reinterpret_cast<const char*>(bytes), qsizetype(size));
    const int declared = text.indexOf("!charset Neutral\n");
    const int type = text.indexOf("Charset \"Neutral\"");
    if (declared < 0 || type < 0)
        return false;
    text.replace(type, 17, "Charset \"WindowsCyrillic\"");
    text.replace(declared, 16, "!charset WindowsCyrillic");
    VSILFILE* file = VSIFOpenL(qUtf8Printable(header), "wb");
    if (!file)
        return false;
    const bool written = VSIFWriteL(text.constData(), 1, size_t(text.size()), file) == size_t(text.size());
    return VSIFCloseL(file) == 0 && written;
}

OGRLayer* createLayer(GDALDataset& dataset, const CoordSys& coordSys, const OGREnvelope& extent, bool driverRecodes) {
    const TProjectionBounds box = exactTabBounds(extent, coordSys.isGeographic());
    const QStringList bounds{FloatToStr(box.MinX), FloatToStr(box.MinY), FloatToStr(box.MaxX), FloatToStr(box.MaxY)};
    CPLStringList options;
    options.SetNameValue("BOUNDS", qUtf8Printable(bounds.join(',')));
    if (driverRecodes)
        options.SetNameValue("ENCODING", "CP1251");
    // The driver cannot store an affine step; without it the projection would put the objects in a wrong place.
    OGRSpatialReference reference;
    if (coordSys.isEarth() && !coordSys.affine()) {
        reference = *coordSys.spatialReference();
    } else {
        reference.SetLocalCS("Nonearth");
        reference.SetLinearUnits(SRS_UL_METER, coordSys.isGeographic() ? 1 : coordSys.metresPerUnit());
    }
    return dataset.CreateLayer("table", &reference, wkbUnknown, options.List());
}

/// The driver stores a collection, and a multipoint too, as one row for each member.
int storedRows(const OGRGeometry* geometry) {
    const auto type = geometry ? wkbFlatten(geometry->getGeometryType()) : wkbNone;
    if (type != wkbGeometryCollection && type != wkbMultiPoint)
        return 1;
    int rows = 0;
    for (const OGRGeometry* member : *geometry->toGeometryCollection())
        rows += storedRows(member);
    return rows;
}

/// A folder of GDAL's in-memory file system, removed with what it holds. The MapInfo driver reads, seeks and writes a
/// few hundred bytes at a time, each a system call on a disk; in memory they cost nothing.
class MemoryFolder {
public:
    MemoryFolder() : path_("/vsimem/kivo-table-" + QUuid::createUuid().toString(QUuid::Id128)) {}
    ~MemoryFolder() { VSIRmdirRecursive(qUtf8Printable(path_)); }
    Q_DISABLE_COPY(MemoryFolder)

    QString file(const QString& name) const { return path_ + '/' + name; }

    /// The number of records in the header of a dBase file; -1 when it has none.
    qint64 recordCount(const QString& name) const {
        vsi_l_offset size = 0;
        const GByte* bytes = VSIGetMemFileBuffer(qUtf8Printable(file(name)), &size, false);
        if (!bytes || size < 8)
            return -1;
        return qint64(bytes[4]) | qint64(bytes[5]) << 8 | qint64(bytes[6]) << 16 | qint64(bytes[7]) << 24;
    }

    /// A copy of the file's bytes; empty when there is no such file.
    QByteArray bytes(const QString& name) const {
        vsi_l_offset size = 0;
        const GByte* data = VSIGetMemFileBuffer(qUtf8Printable(file(name)), &size, false);
        return data ? QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)) : QByteArray();
    }

    /// Writes every file into the folder on the disk, each at once; a full disk or any other failure raises.
    void copyTo(const QString& folder) const {
        char** names = VSIReadDir(qUtf8Printable(path_));
        const QStringList files = [&] {
            QStringList all;
            for (char** name = names; name && *name; ++name)
                all << QString::fromUtf8(*name);
            return all;
        }();
        CSLDestroy(names);
        for (const QString& name : files) {
            vsi_l_offset size = 0;
            // The bytes stay the file system's; the copy reads them where they lie.
            const GByte* bytes = VSIGetMemFileBuffer(qUtf8Printable(file(name)), &size, false);
            if (!bytes && size > 0)
                throw EgxException(QString("Не удалось прочитать из памяти файл %1.").arg(name));
            writeFile(QDir(folder).filePath(name),
                      QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size)));
        }
    }

private:
    QString path_;
};

} // namespace

TProjectionBounds exactTabBounds(const OGREnvelope& extent, bool geographic) {
    if (!std::isfinite(extent.MinX + extent.MaxX + extent.MinY + extent.MaxY) && extent.IsInit())
        throw EgxException("Координаты объектов таблицы не являются конечными числами.");
    // A TAB divides its bounds into 2e9 steps, so a half-width of 1e7 m gives centimetres about any round centre.
    const auto axis = [&](double low, double high) {
        double half = geographic ? 10 : 10'000'000;
        if (!extent.IsInit() || (low > -half && high < half))
            return extent.IsInit() || !geographic ? std::pair(-half, half) : std::pair(-200.0, 200.0);
        const double step = half / 10;
        const double centre = std::round((low / 2 + high / 2) / step) * step;
        while (low <= centre - half || high >= centre + half)
            half *= 10;
        return std::pair(centre - half, centre + half);
    };
    const auto [minX, maxX] = axis(extent.MinX, extent.MaxX);
    const auto [minY, maxY] = axis(extent.MinY, extent.MaxY);
    return {minX, minY, maxX, maxY};
}

namespace {

/// Makes the table in the memory folder as "table.tab" and the rest.
void makeDriverTable(const MemoryFolder& memory, const QString& failure, const OGRFeatureDefn& columns,
                     const CoordSys& coordSys, const OGREnvelope& extent, size_t rowCount,
                     const std::function<void(size_t, OGRFeature&)>& fill, const QStringList& indexed,
                     bool driverRecodes) {
    registerGdalDrivers();
    const GdalErrors errors;
    const char* const options[] = {driverRecodes ? "ENCODING=CP1251" : nullptr, nullptr};
    DatasetPtr dataset(
        GetGDALDriverManager()
            ->GetDriverByName("MapInfo File")
            ->Create(qUtf8Printable(memory.file("table.tab")), 0, 0, 0, GDT_Unknown, const_cast<char**>(options)));
    OGRLayer* layer = dataset ? createLayer(*dataset, coordSys, extent, driverRecodes) : nullptr;
    const Cp1251* ours = driverRecodes ? nullptr : &Cp1251::instance();
    if (!layer)
        errors.raise(failure);
    for (int i = 0; i < columns.GetFieldCount(); ++i) {
        OGRFieldDefn column(columns.GetFieldDefn(i));
        if (ours)
            column.SetName(ours->recode(QByteArray(column.GetNameRef())).constData());
        if (layer->CreateField(&column) != OGRERR_NONE)
            errors.raise(failure);
    }
    // The driver makes an index only for a new table that has no row yet.
    for (const QString& column : indexed) {
        const QByteArray name = ours ? ours->recode(column.toUtf8()) : column.toUtf8();
        dataset->ExecuteSQL(("CREATE INDEX ON table USING \"" + name + '"').constData(), nullptr, nullptr);
        errors.raiseIfFailed(failure);
    }
    // The layer's own columns, kept past the dataset's end for the attribute file's header.
    const std::unique_ptr<OGRFeatureDefn, void (*)(OGRFeatureDefn*)> layerColumns(
        layer->GetLayerDefn()->Clone(), [](OGRFeatureDefn* columns) { columns->Release(); });
    std::vector<int> textColumns;
    for (int i = 0; ours && i < layer->GetLayerDefn()->GetFieldCount(); ++i)
        if (layer->GetLayerDefn()->GetFieldDefn(i)->GetType() == OFTString)
            textColumns.push_back(i);
    std::string recoded;
    GIntBig written = 0;
    for (size_t row = 0; row < rowCount; ++row) {
        OGRFeature feature(layer->GetLayerDefn());
        fill(row, feature);
        if (ours)
            recodeTexts(feature, textColumns, *ours, recoded);
        written += storedRows(feature.GetGeometryRef());
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
            errors.raise(failure);
    }
    dataset.reset();
    errors.raiseIfFailed(failure);
    // The driver does not check its last writes: the row count that the attribute file's header holds tells.
    if (memory.recordCount("table.dat") != written)
        errors.raise(failure);
    if (ours &&
        (!declareCp1251(memory.file("table.tab")) || !keepUtf8ColumnNames(memory.file("table.dat"), *layerColumns)))
        errors.raise(failure);
}

void writeTable(const QString& path, const OGRFeatureDefn& columns, const CoordSys& coordSys, const OGREnvelope& extent,
                size_t rowCount, const std::function<void(size_t, OGRFeature&)>& fill, const QStringList& indexed,
                bool driverRecodes) {
    const MemoryFolder memory;
    makeDriverTable(memory, QString("Не удалось записать таблицу %1.").arg(path), columns, coordSys, extent, rowCount,
                    fill, indexed, driverRecodes);
    placeTabTable(path, [&](const QString& folder) { memory.copyTo(folder); });
}

bool isAscii(const char* text) {
    for (; text && *text; ++text)
        if (static_cast<unsigned char>(*text) >= 0x80)
            return false;
    return true;
}

} // namespace

EmptyTabTable emptyTabTable(const OGRFeatureDefn& columns, const CoordSys& coordSys, const OGREnvelope& extent,
                            const QStringList& indexed) {
    const MemoryFolder memory;
    makeDriverTable(memory, "Не удалось подготовить таблицу MapInfo.", columns, coordSys, extent, 0, {}, indexed, true);
    return {memory.bytes("table.tab"), memory.bytes("table.dat"), memory.bytes("table.map")};
}

void placeTabTable(const QString& path, const std::function<void(const QString& folder)>& write) {
    const QString failure = QString("Не удалось записать таблицу %1.").arg(path);
    const QFileInfo target(resolvePath(path));
    const QTemporaryDir staging(target.absolutePath() + "/.table-XXXXXX");
    if (!staging.isValid())
        throw EgxException(failure + "\n\n" + staging.errorString());
    try {
        write(staging.path());
    } catch (const EgxException& error) {
        throw EgxException(failure + "\n\n" + error.message().section("\n\n", -1)); // the reason, not the aside file
    }
    try {
        replaceTable(staging.filePath("table"), target);
    } catch (const EgxException& error) {
        throw EgxException(failure + "\n\n" + error.message());
    }
}

QString tableExchangeJournal(const QString& path) {
    const QFileInfo table(path);
    return table.absoluteDir().filePath('.' + table.completeBaseName().toLower() + ".tab-exchange");
}

void addTableExchange(FileExchange& exchange, const QString& writtenBase, const QFileInfo& target) {
    const QDir folder = target.absoluteDir();
    const QString base = target.completeBaseName();
    const bool upperCase = target.suffix() == "TAB";
    for (const QString extension : {"dat", "map", "id", "ind", "tab"}) {
        const QString wanted = folder.filePath(base + '.' + (upperCase ? extension.toUpper() : extension));
        const QString other = folder.filePath(base + '.' + (upperCase ? extension : extension.toUpper()));
        const QString written = writtenBase + '.' + extension;
        if (QFileInfo::exists(written))
            exchange.move(written, wanted);
        else if (QFileInfo::exists(wanted))
            exchange.remove(wanted);
        if (QFileInfo::exists(other) && QFileInfo(other) != QFileInfo(wanted))
            exchange.remove(other);
    }
}

void finishTableExchange(const QString& path) {
    finishExchange(tableExchangeJournal(path));
}

void writeTabFile(const QString& path, const OGRFeatureDefn& columns, const CoordSys& coordSys,
                  const OGREnvelope& extent, size_t rowCount, const std::function<void(size_t, OGRFeature&)>& fill,
                  const QStringList& indexed) {
    writeTable(path, columns, coordSys, extent, rowCount, fill, indexed, true);
}

void writeTabFeatures(const QString& path, const OGRFeatureDefn& columns, const CoordSys& coordSys, OGREnvelope extent,
                      std::vector<std::unique_ptr<OGRFeature>> features, const QStringList& indexed,
                      const std::function<void(size_t row)>& written) {
    bool asciiStyles = true;
    for (const auto& feature : features) {
        asciiStyles = asciiStyles && isAscii(feature->GetStyleString());
        if (const OGRGeometry* geometry = feature->GetGeometryRef(); geometry && !geometry->IsEmpty()) {
            OGREnvelope box;
            geometry->getEnvelope(&box);
            extent.Merge(box);
        }
    }
    std::vector<int> samePositions(size_t(columns.GetFieldCount()) + 1);
    std::iota(samePositions.begin(), samePositions.end(), 0);
    writeTable(
        path, columns, coordSys, extent, features.size(),
        [&](size_t row, OGRFeature& feature) {
            const std::unique_ptr<OGRFeature> original = std::move(features[row]);
            feature.SetFieldsFrom(original.get(), samePositions.data());
            feature.SetStyleString(original->GetStyleString());
            feature.SetGeometryDirectly(original->StealGeometry());
            if (written)
                written(row);
        },
        indexed, !asciiStyles);
}

void convertMifToTab(const QString& mifPath, const QString& tabPath, const RowProgress& progress) {
    const DatasetPtr source = openVectorFile(mifPath);
    const GdalErrors errors;
    OGRLayer& layer = *source->GetLayer(0);
    const qint64 steps = 2 * std::max<qint64>(layer.GetFeatureCount(), 0);
    std::vector<std::unique_ptr<OGRFeature>> features;
    while (OGRFeature* feature = layer.GetNextFeature()) {
        features.emplace_back(feature);
        if (progress)
            progress(qint64(features.size()), steps);
    }
    checkRowsRead(mifPath, qint64(features.size()), errors);
    if (layer.GetFeatureCount() > GIntBig(features.size())) // the reader stops at a broken object without a word
        throw EgxException(QString("Не удалось прочитать таблицу %1.").arg(mifPath));
    const qint64 rows = qint64(features.size());
    writeTabFeatures(tabPath, *layer.GetLayerDefn(), CoordSys::fromSpatialReference(layer.GetSpatialRef()), {},
                     std::move(features), {}, [&](size_t row) {
                         if (progress)
                             progress(rows + qint64(row) + 1, steps);
                     });
}

} // namespace kivo
