#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/forestry/inventory/units.h"
#include "plan/parcels/zones.h"
#include "platform/mapbasic/mapinfo.h"
#include "platform/mapbasic/variables.h"

#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

namespace kivo::forest {
namespace {

/// Sends the fill's MapBasic to one MapInfo. Tables and variables are named for this run, so that none of the user's is
/// touched, and the destructor closes and releases exactly those.
class MapInfoUnits final : public TaxationUnitSource {
public:
    MapInfoUnits(MapInfo& mapInfo, const QString& borderPath) : mi_(mapInfo) {
        if (!folder_.isValid())
            throw EgxCommonException("Не удалось создать временную папку для копий слоёв.");
        suffix_ = QFileInfo(folder_.path()).fileName().remove(QRegularExpression("[^A-Za-z0-9]"));
        try {
            prepareBorder(borderPath);
        } catch (...) {
            release();
            throw;
        }
    }
    ~MapInfoUnits() override { release(); }

    int selectUnits(const QString& path) override {
        layer_ = path;
        columns_.clear();
        closeOwn(selection_);
        closeOwn(layerTable_);
        area_.reset();
        layerTable_ = open(path, Format("taxUnit%d_%s", ++layers_, suffix_));
        const QString system = mi_.miEval("TableInfo(%s,29)", layerTable_.name);
        if (!EqualText(system, plane_)) {
            const QString copy = joinPath(folder_.path(), layerTable_.name + ".tab");
            mi_.miDo("Commit Table %s As %s %s", layerTable_.name, mapBasicString(copy), plane_);
            closeOwn(layerTable_);
            layerTable_ = open(copy, Format("taxUnit%d_%s", layers_, suffix_));
        }
        selection_ = {Format("selUnits_%s", suffix_), true};
        mi_.miDo("Select * From %s Where %s Contains Part Object Into %s NoSelect", layerTable_.name, border_,
                 selection_.name);
        const int count = mi_.miEvalInt("TableInfo(%s,8)", selection_.name);
        gxPrint(Format("(%s) %d выделов", path, count));
        return count;
    }

    void fetchUnit(int number) override {
        mi_.miDo("Fetch Rec %d From %s", number, selection_.name);
        area_.reset();
    }

    QString text(const QString& column) override {
        if (!hasColumn(column))
            throw EgxCommonException(Format("В слое \"%s\" нет колонки \"%s\".", layer_, column));
        return mi_.miEval("%s.%s", selection_.name, mapBasicName(column));
    }

    bool hasColumn(const QString& column) override {
        const auto known = columns_.find(column);
        if (known != columns_.end())
            return *known;
        return *columns_.insert(column, mi_.miColumnExists(selection_.name, column));
    }

    double area() override {
        if (area_)
            return *area_;
        const QString over = "obOver_" + suffix_, unit = "O1_" + suffix_, border = "O2_" + suffix_;
        MapBasicVariables objects(mi_);
        for (const QString& name : {over, unit, border})
            objects.dim(name, "Object");
        double area = 0;
        mi_.miDo("%s = %s.Obj", unit, selection_.name);
        mi_.miDo("%s = %s", border, border_);
        if (EqualText(mi_.miEval("Str$(%s)", unit), "Region") && EqualText(mi_.miEval("Str$(%s)", border), "Region")) {
            mi_.miDo("%s = Overlap(%s,%s)", over, unit, border);
            if (EqualText(mi_.miEval("Str$(%s)", over), "Region"))
                area = mi_.miEvalDbl("CartesianArea(%s,\"sq m\")", over) / 10000;
        }
        area_ = area;
        return area;
    }

    QString layerName() const override { return layer_; }

private:
    struct Opened {
        QString name;
        bool own = false; ///< opened by this run, so closed by it
    };

    Opened open(const QString& path, const QString& alias) {
        const bool wasOpen = !mi_.miFindTableByPath(path).isEmpty();
        const QString name = mi_.miOpenTable(path, alias);
        return {name, !wasOpen};
    }

    void closeOwn(Opened& table) {
        if (table.own)
            mi_.miCloseTable(table.name);
        table = {};
    }

    void prepareBorder(const QString& path) {
        borderTable_ = open(path, "BorderTable_" + suffix_);
        mi_.miDo("Set ProgressBars Off");
        mi_.miDo("Set CoordSys Table %s", borderTable_.name);
        const double x = mi_.miEvalDbl("TableInfo(%s,20)", borderTable_.name);
        const double y = mi_.miEvalDbl("TableInfo(%s,21)", borderTable_.name);
        const QString clause = GetZoneProjection(x, y);
        gxPrint(Format("%f %f (%s)", x, y, clause));
        if (!clause.isEmpty()) {
            plane_ = "CoordSys Earth Projection " + clause;
            mi_.miDo("Set %s", plane_);
            const QString copy = joinPath(folder_.path(), "BorderTable.tab");
            mi_.miDo("Commit Table %s As %s %s", borderTable_.name, mapBasicString(copy), plane_);
            closeOwn(borderTable_);
            borderTable_ = open(copy, "BorderTable_" + suffix_);
        }
        plane_ = mi_.miEval("TableInfo(%s,29)", borderTable_.name);
        mi_.miDo("Set CoordSys Table %s", borderTable_.name);
        border_ = "oBord_" + suffix_;
        mi_.miDo("Dim %s As Object", border_);
        mi_.miDo("Create Object As Union From %s Into Variable %s", borderTable_.name, border_);
    }

    void release() noexcept {
        try {
            closeOwn(selection_);
            closeOwn(layerTable_);
            closeOwn(borderTable_);
            if (!border_.isEmpty())
                mi_.miUndim(border_);
        } catch (...) {
            // Releasing never hides the failure that ended the run.
        }
    }

    MapInfo& mi_;
    QTemporaryDir folder_;
    QString suffix_;
    Opened borderTable_, layerTable_, selection_;
    QString border_;
    QString plane_;
    QString layer_;
    int layers_ = 0;
    QHash<QString, bool> columns_;
    std::optional<double> area_;
};

} // namespace

MapInfo* AttachRunningMapInfo() {
    MapInfo& running = gxMapInfo();
    return running.miOpened() ? &running : nullptr;
}

std::unique_ptr<TaxationUnitSource> mapInfoUnits(MapInfo& mapInfo, const QString& borderPath) {
    return std::make_unique<MapInfoUnits>(mapInfo, borderPath);
}

} // namespace kivo::forest
