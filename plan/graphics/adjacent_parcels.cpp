#include "framework/core/files.h"
#include "plan/document/document.h"
#include "plan/graphics/graphics.h"
#include "plan/graphics/parcel_editor.h"
#include "plan/store/finder.h"
#include "plan/store/parcel_tables.h"
#include "platform/mapbasic/desktop.h"

namespace kivo {

namespace {

using enum TgxRosreestrStorageLayer;

const QString analysisTable = "КонтураАнализ";

/// The store's objects on their way to one graphics field.
class Intake {
public:
    Intake(TComplexControl* control, const CoordSys& coordSys, Ui& ui) : coordSys_(coordSys) {
        if (!control || !control->geometry())
            return;
        editor_.emplace(*control, ui);
        for (const Parcel& parcel : editor_->geometry().parcels)
            present_.insert(Trim(parcel.attr("CadastralNumber")));
        present_.erase(QString());
    }

    /// Collects the objects that the field lacks. Their numbers are in the column `field`; with a "#" in it, `field`
    /// is the number of them all.
    void TakeGraphicFromTable(MapInfo& mapInfo, const QString& table, const QString& field) {
        if (!editor_)
            return;
        // The objects must lie beside the new parcels, whatever system the store keeps them in.
        HostSelection found = readMapInfoTable(mapInfo, table, coordSys_);
        for (HostFeature& feature : found.features) {
            const QString number = field.contains('#') ? QString(field).remove('#') : Trim(feature.attribute(field));
            feature.attributes = {{TakeOptions().numberColumn, number}};
            std::erase_if(feature.shapes, [&](const HostShape& shape) { return !canTake(shape); });
            // A query has an object once for each new parcel that it meets.
            if (!feature.shapes.empty() && !present_.contains(number) &&
                std::ranges::find(features_, feature) == features_.end())
                features_.push_back(std::move(feature));
        }
    }

    void finish() {
        if (!features_.empty())
            editor_->take({{}, coordSys_.text(), coordSys_.isGeographic(), std::move(features_)}, false);
    }

private:
    bool canTake(const HostShape& shape) const {
        return shape.kind == HostShape::Kind::Polygon ||
               (shape.kind != HostShape::Kind::Point && editor_->takesLines());
    }

    CoordSys coordSys_;
    std::optional<ParcelEditor> editor_;
    std::set<QString> present_;
    std::vector<HostFeature> features_;
};

/// The parcels' own system when it is tied to the earth, or else that of the report windows.
std::optional<CoordSys> earthCoordSys(const PlanGeometry& parcels, const EditorSettings& settings) {
    for (const QString& clause : {parcels.miCSClause(), settings.fReportCoordSys}) {
        if (const std::optional<CoordSys> coordSys = CoordSys::parse(clause); coordSys && coordSys->isEarth())
            return coordSys;
    }
    return {};
}

/// Fills the analysis table with the parcels, each widened by a metre. False when they cannot be widened.
bool writeBuffers(MapInfo& mapInfo, const PlanGeometry& parcels, const QString& folder, const CoordSys& coordSys) {
    CreateMiTable(mapInfo, folder, analysisTable, coordSys);
    mapInfo.miDo("Set ProgressBars Off");
    mapInfo.miDo("Set %s", coordSys.text());
    mapInfo.miDo("Set Distance Units \"m\"");
    for (const Parcel& parcel : parcels.parcels)
        MiInsertRegions(mapInfo, parcel, analysisTable);
    try {
        mapInfo.miDo("Update %s Set Obj=Buffer(Obj,3,1,\"m\")", analysisTable);
        mapInfo.miDo("Commit Table %s", analysisTable);
        return true;
    } catch (const EgxException&) {
        return false;
    }
}

void takeFound(Document& document, Ui& ui, const TgxRosreestrStorageFinderInfo& found, const CoordSys& coordSys) {
    Intake quarters(document.ControlByControlName(cadastralBlocksControl), coordSys, ui);
    Intake parcels(document.ControlByControlName(existingParcelsControl), coordSys, ui);
    for (const TgxRosreestrStorageFinderKvInfo& quarter : found.FinderKvartals) {
        for (const auto& [layer, query] : quarter.Tables) {
            if (layer == slKvartal)
                quarters.TakeGraphicFromTable(gxMapInfo(), query, '#' + quarter.KadNum);
            else if (layer == slUch)
                parcels.TakeGraphicFromTable(gxMapInfo(), query, storageNumberColumn);
        }
    }
    quarters.finish();
    parcels.finish();
}

} // namespace

void LoadSmezh(Document& document, Ui& ui) {
    const auto refuse = [&](const char* message) { ui.Note(message); };
    if (gisType() != TGisType::gtMapInfo)
        return refuse("Эта функция работает только в среде ГИС MapInfo.");
    if (!document.ControlByControlName("WorkPath"))
        return;
    const QString folder = document.workFolder();
    if (folder.isEmpty() || !DirectoryExists(folder))
        return refuse("Не определена рабочая папка.");
    const PlanGeometry* formed = document.geometryByName(newParcelsControl);
    if (!formed || formed->parcels.empty())
        return refuse("Не описана графика образуемых участков.");
    const std::optional<CoordSys> coordSys = earthCoordSys(*formed, document.settings);
    if (!coordSys)
        return refuse("Система координат графики или окон отчета в настройках должна быть географическая.");

    const WaitCursor wait(ui);
    MapInfo& mapInfo = attachMapInfo();
    if (!writeBuffers(mapInfo, *formed, folder, *coordSys))
        return refuse("Ошибка при построении буферной зоны для участков запроса.");
    TgxRosreestrStorageFinder finder(mapInfo, GetXMLStoragePath(document.settings.XMLStoragePath), ui);
    finder.Intitalize();
    if (finder.Find(analysisTable, "res", {slKvartal, slUch, slZone, slBorder}))
        takeFound(document, ui, finder.FindInfo, *coordSys);
}

} // namespace kivo
