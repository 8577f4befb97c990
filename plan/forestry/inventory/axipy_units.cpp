#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "plan/forestry/inventory/units.h"
#include "plan/parcels/zones.h"
#include "platform/python/python_bridge.h"

#include <QHash>

namespace kivo::forest {
namespace {

const char* const module = "_kivo_taxation_units";

/// Reads the units through the host's axipy, by the functions of gxForest/taxation_units.py.
class AxipyUnits final : public TaxationUnitSource {
public:
    explicit AxipyUnits(const QString& borderPath) {
        ExecuteString(Format("import gxForest.taxation_units as %s", module));
        // The same plane as MapInfo and OGR take: the zone of the western edge of a border in degrees.
        const QStringList least =
            EvaluateString(Format("%s.open_border(%s)", module, pythonString(borderPath))).split(' ');
        if (least.size() == 2)
            if (const QString zone = GetZoneProjection(StrToFloatDef(least[0], 0), StrToFloatDef(least[1], 0));
                !zone.isEmpty())
                ExecuteString(Format("%s.project_border(%s)", module, pythonString(zone)));
    }
    ~AxipyUnits() override {
        try {
            ExecuteString(Format("%s.release()", module));
        } catch (...) {
            // Releasing never hides the failure that ended the run.
        }
    }

    int selectUnits(const QString& path) override {
        layer_ = path;
        columns_.clear();
        area_.reset();
        return StrToIntDef(EvaluateString(Format("%s.select(%s)", module, pythonString(path))), 0);
    }

    void fetchUnit(int number) override {
        ExecuteString(Format("%s.fetch(%d)", module, number));
        columns_.clear();
        area_.reset();
    }

    QString text(const QString& column) override {
        if (!hasColumn(column))
            throw EgxCommonException(Format("В слое \"%s\" нет колонки \"%s\".", layer_, column));
        return EvaluateString(Format("%s.value(%s)", module, pythonString(column)));
    }

    bool hasColumn(const QString& column) override {
        const auto known = columns_.find(column);
        if (known != columns_.end())
            return *known;
        return *columns_.insert(column, EvaluateString(Format("%s.has(%s)", module, pythonString(column))) == "True");
    }

    double area() override {
        if (!area_)
            area_ = TryStrToFloat(EvaluateString(Format("%s.area()", module))).value_or(0);
        return *area_;
    }

    QString layerName() const override { return layer_; }

private:
    QString layer_;
    QHash<QString, bool> columns_;
    std::optional<double> area_;
};

} // namespace

std::unique_ptr<TaxationUnitSource> axipyUnits(const QString& borderPath) {
    return std::make_unique<AxipyUnits>(borderPath);
}

} // namespace kivo::forest
