#include "plan/address/kladr/kladr_import.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "plan/address/kladr/kladr_store.h"

#include <QTemporaryDir>
#include <QTextCodec>
#include <QXmlStreamWriter>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

namespace kivo {
namespace {

/// The chosen text fields of a CP866 table, record by record.
class DbfReader {
public:
    DbfReader(const QString& folder, const QString& name, std::initializer_list<const char*> fields)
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
        for (const char* field : fields) {
            columns_.push_back(layer_->GetLayerDefn()->GetFieldIndex(field));
            if (columns_.back() < 0)
                throw EgxException(Format("В таблице КЛАДР \"%s\" нет поля %s.", path_, field));
        }
    }

    qint64 recordCount() const { return layer_->GetFeatureCount(); }

    bool next() {
        CPLErrorReset();
        record_.reset(layer_->GetNextFeature());
        if (!record_ && CPLGetLastErrorType() >= CE_Failure)
            throw damaged();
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
    OGRFeatureUniquePtr record_;
};

/// One file of the store. It is streamed, because a million streets do not belong in memory.
class StoreFile {
public:
    explicit StoreFile(const QString& path) : file_(path) {
        file_.open(QIODevice::WriteOnly);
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
        if (xml_.hasError() || !file_.flush())
            throw EgxException(Format("Не удалось записать файл \"%s\": %s", file_.fileName(), file_.errorString()));
        file_.close();
    }

private:
    QFile file_;
    QXmlStreamWriter xml_;
};

bool isCurrentCode(const QString& code) {
    return (code.size() == 13 || code.size() == 17) && code.endsWith("00") &&
           std::ranges::all_of(code, [](QChar c) { return c >= '0' && c <= '9'; });
}

void writeStore(const QString& tablesFolder, const QString& folder, Progress& progress) {
    const auto fields = {"CODE", "NAME", "SOCR", "INDEX", "OCATD"};
    DbfReader places(tablesFolder, "KLADR.DBF", fields);
    DbfReader streets(tablesFolder, "STREET.DBF", fields);
    DbfReader types(tablesFolder, "SOCRBASE.DBF", {"LEVEL", "SCNAME", "SOCRNAME"});
    progress.SetMax(places.recordCount() + streets.recordCount());

    StoreFile index(KladrStore::indexFile(folder));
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
                region = regions.try_emplace(code.left(2), KladrStore::regionFile(folder, code)).first;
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
    const QTemporaryDir staging(target + "-XXXXXX");
    const auto failure = [&] { return EgxException(Format("Не удалось записать папку \"%s\".", target)); };
    if (!staging.isValid())
        throw failure();
    const QString fresh = staging.filePath("new");
    const QString old = staging.filePath("old");
    ForceDirectories(fresh);

    Progress progress(ui);
    progress.Open("Создается локальная копия КЛАДР", tablesFolder);
    writeStore(tablesFolder, fresh, progress);

    QDir().rename(target, old);
    if (!QDir().rename(fresh, target)) {
        QDir().rename(old, target);
        throw failure();
    }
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
    if (FileExists(KladrStore::indexFile(folder)))
        return true;
    return ui.Ask(Format("Не найдена локальная копия КЛАДР (%s). Создать?", folder)) &&
           runGuarded(ui, [&] { importKladr(kladrTablesFolder(schemaFolder), folder, ui); });
}

} // namespace kivo
