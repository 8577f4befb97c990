#include "plan/forestry/valuation/report/report.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/settings.h"
#include "plan/document/document.h"
#include "plan/parcels/plan_geometry.h"

#include <QDir>

namespace kivo::forest {
namespace {

/// The control with its look-ups asked once a code: each may be a query in the GIS, and a report repeats them for
/// every tract run and species block.
class CachedLookups : public ValuationControl {
public:
    explicit CachedLookups(ValuationControl& control) : control_(control) {}

    const GridTable& stands() const override { return control_.stands(); }
    const GridTable& species() const override { return control_.species(); }
    void DataOff() override { control_.DataOff(); }
    void DataOn() override { control_.DataOn(); }
    QString GetHoz() override {
        names_.clear(); // the species classifier is read anew
        ids_.clear();
        return control_.GetHoz();
    }
    QString CelNaz() override { return control_.CelNaz(); }
    const std::vector<TCel>& arCel() const override { return control_.arCel(); }
    QString GetUroch(int tract) override {
        return cached(tracts_, tract, [&] { return control_.GetUroch(tract); });
    }
    QString GetCatProtectName(int code) override {
        return cached(categories_, code, [&] { return control_.GetCatProtectName(code); });
    }
    QString GetPorName(const QString& code) override {
        return cached(names_, code, [&] { return control_.GetPorName(code); });
    }
    int GetPorId(const QString& code) override {
        return cached(ids_, code, [&] { return control_.GetPorId(code); });
    }
    void ChangeLists() override { control_.ChangeLists(); }

private:
    template <typename Key, typename Value, typename Ask>
    static Value cached(std::map<Key, Value>& known, const Key& key, Ask ask) {
        auto found = known.find(key);
        if (found == known.end())
            found = known.emplace(key, ask()).first;
        return found->second;
    }

    ValuationControl& control_;
    std::map<int, QString> tracts_, categories_;
    std::map<QString, QString> names_;
    std::map<QString, int> ids_;
};

/// "Отчет МДО.xlsx", or "Отчет МДО (2).xlsx" and on when the user kept an earlier one.
QString freeReportPath(const QString& folder) {
    const QDir dir(folder);
    QString path = dir.filePath(reportFileName);
    const QString stem = QFileInfo(reportFileName).completeBaseName();
    for (int number = 2; QFileInfo::exists(path); ++number)
        path = dir.filePath(QString("%1 (%2).xlsx").arg(stem).arg(number));
    return path;
}

} // namespace

xlsx::Workbook buildValuationReport(const ReportSettings& settings, ValuationControl* given, TgxProgress& progress) {
    std::optional<CachedLookups> cache;
    if (given)
        cache.emplace(*given);
    ValuationControl* control = given ? &*cache : nullptr;
    xlsx::Workbook book;
    xlsx::Sheet& volumes = book.addSheet(volumeSheetName);
    volumes.setShowZeros(false);
    writeVolumeSheet(volumes, settings, control, progress);
    // The two later sheets read the control alone; without it there is nothing to write on them.
    if (!control)
        return book;
    MdoAssortmentSheet(book.sheetCount() > 1 ? book.sheet(2) : book.addSheet(assortmentSheetName), settings, *control,
                       progress);
    book.sheet(2).setName(assortmentSheetName);
    StandCharacteristicsSheet(book.sheetCount() > 2 ? book.sheet(3) : book.addSheet(characteristicsSheetName), *control,
                              progress);
    book.sheet(3).setName(characteristicsSheetName);
    return book;
}

QString MdoExcelReport(const ReportSettings& settings, ValuationControl* control, const QString& workFolder, Ui& ui) {
    if (gisType() != TGisType::gtMapInfo) {
        ui.Note("Оценку МДО выводит окно карты MapInfo: запустите Киво командой «kivo --gis mapinfo».");
        return {};
    }
    if (workFolder.isEmpty() || !DirectoryExists(workFolder)) {
        ui.Note("Не задана рабочая папка документа: отчет по МДО некуда сохранить.");
        return {};
    }
    xlsx::Workbook book;
    {
        const WaitCursor wait(ui);
        TgxProgress progress(ui);
        progress.Open({}, {}, "Сведения об объеме и породном составе древесины", "Формирование отчета по МДО", 0);
        const DetachedGrid detached(control);
        book = buildValuationReport(settings, control, progress);
    }
    const QString path = freeReportPath(workFolder);
    book.save(path);
    if (!ui.openDocument(path))
        ui.Note(QString("Отчет сохранен в файле \"%1\", но открыть его не удалось.").arg(path));
    return path;
}

ReportSettings reportSettings(const Document& document) {
    const auto value = [&](const char* path) { return document.GetValueByXSDPath(path, true, 0); };
    ReportSettings settings;
    settings.GroupCategoryProtect = flagIsOn(value("/DovoToGKN/Title/GroupCategoryProtect"));
    settings.ShowEmptyLots = flagIsOn(value("/DovoToGKN/Title/ShowEmptyLots"));
    settings.SplitParcels = flagIsOn(value("/DovoToGKN/Title/SplitParcels"));
    settings.declarant = value("/DovoToGKN/Title/Declarant");
    settings.name = value("/DovoToGKN/Title/Name");
    settings.forestry = value("/DovoToGKN/Title/TerLeshoz");
    settings.subforestry = value("/DovoToGKN/Title/UchLeshoz");
    if (const PlanGeometry* geometry = document.geometryByName(newParcelsControl)) {
        for (const Parcel& parcel : geometry->parcels) {
            bool whole = false;
            const int id = parcel.attr("CadastralNumber").toInt(&whole);
            settings.parcels.push_back({whole ? id : 0, parcel.attr("Definition"), 0});
        }
    }
    return settings;
}

void PrintMdo(int kind, const Document& document, ValuationControl* control, Ui& ui) {
    if (kind != 0)
        return;
    MdoExcelReport(reportSettings(document), control, document.workFolder(), ui);
}

} // namespace kivo::forest
