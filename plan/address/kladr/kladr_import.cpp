#include "plan/address/kladr/kladr_import.h"

#include "framework/core/errors.h"
#include "framework/core/exchange.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "plan/address/kladr/kladr_store.h"

#include <QFileInfo>
#include <QTextCodec>
#include <QXmlStreamWriter>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <span>

namespace kivo {
namespace {

/// A text field that the load reads, as the published tables lay it out.
struct DbfField {
    const char* name;
    int width = 0; ///< 0: any width but none
};

constexpr DbfField placeFields[] = {{"CODE", 13}, {"NAME"}, {"SOCR"}, {"INDEX"}, {"OCATD"}};
constexpr DbfField streetFields[] = {{"CODE", 17}, {"NAME"}, {"SOCR"}, {"INDEX"}, {"OCATD"}};
constexpr DbfField typeFields[] = {{"LEVEL"}, {"SCNAME"}, {"SOCRNAME"}};

/// The chosen text fields of a CP866 table, record by record. A table laid out otherwise than `fields` expect, or
/// one that ends before its last record, is refused: read as it is, it would give names cut or shifted, or fewer
/// places than it holds.
class DbfReader {
public:
    DbfReader(const QString& folder, const QString& name, std::span<const DbfField> fields)
        : path_(resolvePath(folder, name)) {
        if (!FileExists(path_))
            throw EgxException(Format("Не найдена таблица КЛАДР \"%s\".", path_));
        RegisterOGRShape();
        const char* const drivers[] = {"ESRI Shapefile", nullptr};
        const char* const options[] = {"ENCODING=", nullptr}; // bytes as they are: GDAL's recoding is slow
        dataset_.reset(GDALDataset::Open(path_.toUtf8(), GDAL_OF_VECTOR, drivers, options));
        layer_ = dataset_ ? dataset_->GetLayer(0) : nullptr;
        if (!layer_)
            throw damaged();
        const OGRFeatureDefn& layout = *layer_->GetLayerDefn();
        for (int index = 0; index < layout.GetFieldCount(); ++index)
            if (layout.GetFieldDefn(index)->GetWidth() <= 0)
                throw EgxException(Format("Таблица КЛАДР \"%s\" повреждена: поле %s нулевой длины.", path_,
                                          layout.GetFieldDefn(index)->GetNameRef()));
        for (const DbfField& field : fields) {
            columns_.push_back(layout.GetFieldIndex(field.name));
            if (columns_.back() < 0)
                throw EgxException(Format("В таблице КЛАДР \"%s\" нет поля %s.", path_, field.name));
            const OGRFieldDefn& column = *layout.GetFieldDefn(columns_.back());
            if (column.GetType() != OFTString)
                throw EgxException(Format("В таблице КЛАДР \"%s\" поле %s не текстовое.", path_, field.name));
            if (field.width && column.GetWidth() != field.width)
                throw EgxException(Format("В таблице КЛАДР \"%s\" поле %s длиной %d, а не %d.", path_, field.name,
                                          column.GetWidth(), field.width));
        }
        recordCount_ = layer_->GetFeatureCount();
    }

    qint64 recordCount() const { return recordCount_; }

    /// False after the last record; raises when the table ends before the records that its header counts.
    bool next() {
        CPLErrorReset();
        record_.reset(layer_->GetNextFeature());
        if (!record_ && (CPLGetLastErrorType() >= CE_Failure || read_ != recordCount_))
            throw damaged();
        read_ += record_ ? 1 : 0;
        return record_ != nullptr;
    }

    QString operator[](size_t field) const { return codec_->toUnicode(record_->GetFieldAsString(columns_[field])); }

private:
    EgxException damaged() const { return EgxException(Format("Таблица КЛАДР \"%s\" повреждена.", path_)); }

    QString path_;
    QTextCodec* codec_ = QTextCodec::codecForName("IBM 866");
    GDALDatasetUniquePtr dataset_;
    OGRLayer* layer_ = nullptr;
    std::vector<int> columns_;
    qint64 recordCount_ = 0;
    qint64 read_ = 0;
    OGRFeatureUniquePtr record_;
};

/// One file of the store. It is streamed, because a million streets do not belong in memory.
class StoreFile {
public:
    /// `store` is the copy as the user knows it, named when the file cannot be written.
    StoreFile(const QString& path, const QString& store) : file_(path), store_(store) {
        if (!file_.open(QIODevice::WriteOnly))
            fail(GetLastErrorEx());
        xml_.setDevice(&file_);
        xml_.writeStartDocument();
        xml_.writeStartElement("Kladr");
    }

    void markAsSample() { xml_.writeAttribute("Sample", "true"); }

    void add(const QString& element, std::initializer_list<std::pair<const char*, QString>> attributes) {
        xml_.writeCharacters(QStringLiteral("\n"));
        xml_.writeEmptyElement(element);
        for (const auto& [name, value] : attributes) {
            // A control character in a damaged table would make the whole store unwritable.
            QString text = value.simplified();
            text.truncate(
                int(std::remove_if(text.begin(), text.end(), [](QChar c) { return c < ' '; }) - text.begin()));
            if (!text.isEmpty())
                xml_.writeAttribute(QLatin1String(name), text);
        }
    }

    void finish() {
        xml_.writeEndDocument();
        const bool flushed = file_.flush();
        const QString reason = GetLastErrorEx(); // Qt's own words for it are English
        if (!flushed || xml_.hasError() || file_.error() != QFileDevice::NoError)
            fail(file_.error() == QFileDevice::ResourceError ? QString("Недостаточно места на диске") : reason);
        file_.close();
    }

private:
    [[noreturn]] void fail(const QString& reason) const {
        throw EgxException(Format("Не удалось записать локальную копию КЛАДР \"%s\": %s.", store_, reason));
    }

    QFile file_;
    QString store_;
    QXmlStreamWriter xml_;
};

bool isCurrentCode(const QString& code) {
    return (code.size() == 13 || code.size() == 17) && code.endsWith("00") &&
           std::ranges::all_of(code, [](QChar c) { return c >= '0' && c <= '9'; });
}

void writeStore(const QString& tablesFolder, const QString& folder, const QString& store, Progress& progress) {
    DbfReader places(tablesFolder, "KLADR.DBF", placeFields);
    DbfReader streets(tablesFolder, "STREET.DBF", streetFields);
    DbfReader types(tablesFolder, "SOCRBASE.DBF", typeFields);
    progress.SetMax(places.recordCount() + streets.recordCount());

    StoreFile index(KladrStore::indexFile(folder), store);
    if (FileExists(joinPath(tablesFolder, "Образец.txt")))
        index.markAsSample();
    while (types.next())
        index.add("Type", {{"Level", types[0]}, {"Short", types[1]}, {"Name", types[2]}});

    std::map<QString, StoreFile> regions;
    for (DbfReader* table : {&places, &streets}) {
        for (DbfReader& record = *table; record.next(); progress.Next()) {
            const QString code = record[0];
            if (!isCurrentCode(code))
                continue;
            auto region = regions.find(code.left(2));
            if (region == regions.end())
                region = regions.try_emplace(code.left(2), KladrStore::regionFile(folder, code), store).first;
            (KladrEntry{code}.level() ? region->second : index)
                .add(QStringLiteral("Item"), {{"Code", code},
                                              {"Name", record[1]},
                                              {"Type", record[2]},
                                              {"Index", record[3]},
                                              {"OKATO", record[4]}});
        }
    }
    if (regions.empty())
        throw EgxException(Format("В таблицах КЛАДР (%s) нет действующих записей.", tablesFolder));
    for (auto& [code, file] : regions)
        file.finish();
    index.finish();
}

} // namespace

void importKladr(const QString& tablesFolder, const QString& storeFolder, Ui& ui) {
    const CPLErrorHandlerPusher quiet(CPLQuietErrorHandler);
    const QString target = normalPath(storeFolder);
    KladrStore::finishExchange(target);
    // The new copy is written beside the old one, which it replaces by two renames that a journal keeps: a load that
    // ends at any moment leaves the old copy or the new one, and the next opening finishes what it began.
    const QFileInfo store(target);
    const QString fresh = joinPath(store.path(), '.' + store.fileName() + ".new");
    const QString old = joinPath(store.path(), '.' + store.fileName() + ".old");
    // What a load that ended before its journal left is of no use.
    if (!removePath(fresh) || !removePath(old))
        throw EgxException(Format("Не удалось записать папку \"%s\".", target));
    ForceDirectories(fresh);

    Progress progress(ui);
    progress.Open("Создается локальная копия КЛАДР", tablesFolder);
    try {
        writeStore(tablesFolder, fresh, target, progress);
    } catch (...) {
        removePath(fresh);
        throw;
    }

    FileExchange exchange(KladrStore::exchangeJournal(target));
    if (DirectoryExists(target)) {
        exchange.move(target, old);
        exchange.remove(old);
    }
    exchange.move(fresh, target);
    exchange.staged(fresh);
    try {
        exchange.write();
    } catch (const EgxException&) {
        exchange.abandon();
        throw;
    }
    exchange.run();
}

QString kladrTablesFolder(const QString& schemaFolder) {
    for (const QString& folder : {schemaFolder, joinPath(schemaFolder, "KLADR")}) {
        if (!schemaFolder.isEmpty() && FileExists(joinPath(folder, "KLADR.DBF")))
            return folder;
    }
    return productPath("XSDSchemes/KLADR");
}

bool ensureKladrStore(const QString& schemaFolder, Ui& ui) {
    const QString folder = KladrStore::defaultFolder();
    KladrStore::finishExchange(folder);
    if (FileExists(KladrStore::indexFile(folder)))
        return true;
    return ui.Ask(Format("Не найдена локальная копия КЛАДР (%s). Создать?", folder)) &&
           runGuarded(ui, [&] { importKladr(kladrTablesFolder(schemaFolder), folder, ui); });
}

} // namespace kivo
