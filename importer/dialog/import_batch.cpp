#include "importer/dialog/import_batch.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/core/ui.h"
#include "framework/geometry/tab/tab_dataset.h"
#include "importer/engine/classifiers.h"
#include "importer/engine/import_engine.h"

#include <QDir>
#include <QSet>

namespace kivo {
namespace {

bool isNonEarth(const ImportSettings& settings) {
    return settings.ProjText.contains("NonEarth");
}

void makeOutputFolder(const QString& folder) {
    if (isBlank(folder))
        throw EgxException("Не выбрана папка для выходных таблиц MapInfo.");
    if (!DirectoryExists(folder) && !QDir().mkpath(resolvePath(folder)))
        throw EgxException(Format("Ошибка при создании папки %s.\n\n%s", folder, GetLastErrorEx()));
}

ImportOptions engineOptions(const ImportSettings& settings, const QString& file) {
    ImportOptions options{.XMLName = file,
                          .OutputFile = resolvePath(settings.MiText),
                          .bounds = settings.bounds,
                          .chkBounds = settings.chkBounds,
                          .WriteParcels = settings.chkParcel,
                          .WriteBounds = settings.chkBound,
                          .WriteZones = settings.chkZone,
                          .WriteObj = settings.chkObj,
                          .WriteCenter = settings.chkCenter,
                          .IndPoints = static_cast<PointsOption>(settings.cmbPoints)};
    if (!isNonEarth(settings))
        options.miCoordSys = settings.ProjText;
    for (const QString& number : settings.txtCn)
        if (!isBlank(number))
            options.arrCn << Trim(number);
    return options;
}

/// One press of the button.
class Batch {
public:
    Batch(ImportSettings& settings, const ImportServices& services)
        : settings_(settings), services_(services), progress_(services.ui) {}

    /// Returns the outcome of the last file; nothing when there was no file.
    QString run(const QStringList& files) {
        classifiers_.Execute(services_.XSDPath, services_.ui);
        progress_.Open({}, {}, "Импорт XML", "Межевые планы");
        QString outcome;
        for (int i = 0; i < files.size(); ++i) {
            const QString name = ExtractFileName(files[i]);
            progress_.SetText({}, {}, Format("Импорт (%d из %d): %s", i + 1, files.size(), name));
            outcome = importFile(files[i]);
            if (settings_.chkPacket)
                services_.ReText(name + ": " + outcome);
        }
        return outcome;
    }

    /// The closing words of a batch: how many files gave tables, and how many did not.
    QString summary(qsizetype files) const {
        QString text = Format("Импортировано файлов: %d из %d.", imported_, int(files));
        if (imported_ < files)
            text += Format("\nНе импортировано: %d; причины — в списке сообщений.", int(files) - imported_);
        return text;
    }

    bool allImported(qsizetype files) const { return imported_ == files; }

private:
    QString importFile(const QString& file) {
        TgxTrace& protocol = services_.protocol;
        protocol.Print(Format("Перед испортом (%s)", file));
        protocol.Print("перед Execute");
        const ImportResult result =
            importExtract(engineOptions(settings_, file), {classifiers_, progress_, protocol, services_.ReText});
        if (settings_.chkBounds && isNonEarth(settings_)) {
            settings_.bounds = result.bounds;
            settings_.ProjText = nonEarthClause(result.bounds);
        }
        // A file that fails leaves the folder's tables as they were: nothing of it is imported.
        if (!result.error.isEmpty()) {
            const QString outcome = Format("Импорт не выполнен (%s).", result.error);
            protocol.Print(outcome);
            return outcome;
        }
        ++imported_;
        QString outcome = "Импорт успешно завершен." + convert(result);
        if (result.withoutBoundaries > 0)
            outcome += Format("\nОбъектов без границ (в выписке нет их координат, на карте их не будет): %d.",
                              result.withoutBoundaries);
        protocol.Print(outcome);
        return outcome;
    }

    /// Makes the TAB tables; returns what they hold, as "\nОбъектов в таблицах: 5 (Участки — 1, Точки — 4)."
    QString convert(const ImportResult& result) {
        const QString suffix = freeSuffix(result.blockCn);
        services_.protocol.Print("перед чтением mif/mid Dadezu");
        QStringList held;
        qint64 objects = 0;
        for (const QString& table : result.tables) {
            progress_.SetText("Создаем таблицы TAB", ExtractFileName(table));
            services_.protocol.Print(table + ".mif");
            qint64 steps = -1;
            const QString tab = table + '_' + suffix + ".tab";
            // Each row tells the bar, and a confirmed Cancel ends the import here too.
            services_.convert(table + ".mif", tab, [&](qint64 done, qint64 total) {
                if (total != steps)
                    progress_.SetMax(steps = total);
                progress_.SetPos(done);
            });
            const int rows = FileExists(tab) ? TmitabDataSet(tab).GetRecordCount() : 0;
            if (rows > 0)
                held << Format("%s — %d", ExtractFileName(table), int(rows));
            objects += rows;
        }
        services_.protocol.Print("после чтения mif/mid Dadezu");
        return objects > 0 ? Format("\nОбъектов в таблицах: %d (%s).", int(objects), held.join(", "))
                           : "\nВ выписке не нашлось объектов.";
    }

    /// Extracts of one quarter must not overwrite each other's tables.
    QString freeSuffix(const QString& quarter) {
        QString suffix = quarter;
        for (int number = 2; usedSuffixes_.contains(UCase(suffix)); ++number)
            suffix = Format("%s_%d", quarter, number);
        usedSuffixes_ << UCase(suffix);
        return suffix;
    }

    ImportSettings& settings_;
    const ImportServices& services_;
    TgxProgress progress_;
    TClassList classifiers_;
    QSet<QString> usedSuffixes_;
    int imported_ = 0; ///< the files that gave tables
};

} // namespace

void importExtracts(ImportSettings& settings, const ImportServices& services) {
    makeOutputFolder(settings.MiText);
    const bool wholeFolder = settings.chkPacket && !settings.XMLText.isEmpty();
    const QStringList files =
        wholeFolder ? listFiles(ExtractFilePath(settings.XMLText), ".xml", true) : QStringList{settings.XMLText};
    if (files.isEmpty()) {
        services.ReText("Не найден файл XML для импорта");
        services.ui.Note("Не найден файл XML для импорта.", DialogType::Warning);
        return;
    }
    try {
        Batch batch(settings, services);
        const QString outcome = batch.run(files);
        const bool failed = !batch.allImported(files.size());
        // The closing words tell a failure as one, on top of the windows.
        services.ui.Note(settings.chkPacket ? batch.summary(files.size()) : outcome,
                         failed ? DialogType::Warning : DialogType::Information);
    } catch (const EAbort&) {
        services.protocol.Print("Импорт прерван.");
        services.ReText("Импорт прерван.");
        throw;
    } catch (const std::exception& error) {
        services.protocol.printError(errorText(error));
        throw;
    }
}

} // namespace kivo
