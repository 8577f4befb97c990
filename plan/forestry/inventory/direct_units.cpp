#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "framework/geometry/coordsys/coord_sys.h"
#include "framework/geometry/tab/gdal_support.h"
#include "framework/geometry/tab/tab_integrity.h"
#include "plan/forestry/inventory/units.h"
#include "plan/parcels/zones.h"

#include <gdal_priv.h>
#include <geos_c.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <QHash>

#include <limits>

namespace kivo::forest {
namespace {

using GeometryPtr = std::unique_ptr<OGRGeometry>;
using TransformPtr = std::unique_ptr<OGRCoordinateTransformation>;

/// The spatial reference of a layer with x as the easting, or null for a layer without one.
std::unique_ptr<OGRSpatialReference> referenceOf(OGRLayer& layer) {
    const OGRSpatialReference* reference = layer.GetSpatialRef();
    if (!reference)
        return nullptr;
    auto copy = std::make_unique<OGRSpatialReference>(*reference);
    copy->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return copy;
}

OGRLayer& firstLayer(GDALDataset& dataset, const QString& path) {
    OGRLayer* layer = dataset.GetLayer(0);
    if (!layer)
        throw EgxCommonException(Format("В файле \"%s\" нет слоя.", path));
    return *layer;
}

/// Reads the units with OGR and measures them with GEOS on the plane of the border: its own projected system, or the
/// Gauss-Krüger zone of its western edge when it is in degrees, as in MapInfo.
class DirectUnits final : public TaxationUnitSource {
public:
    explicit DirectUnits(const QString& borderPath) {
        registerGdalDrivers();
        GdalErrors errors;
        DatasetPtr dataset = openVectorFile(borderPath);
        OGRLayer& layer = firstLayer(*dataset, borderPath);
        std::vector<GeometryPtr> parts;
        double minX = std::numeric_limits<double>::max(), minY = minX;
        qint64 rows = 0;
        for (auto& feature : layer) {
            ++rows;
            if (const OGRGeometry* geometry = feature->GetGeometryRef(); geometry && !geometry->IsEmpty()) {
                OGREnvelope box;
                geometry->getEnvelope(&box);
                minX = std::min(minX, box.MinX), minY = std::min(minY, box.MinY);
                parts.emplace_back(geometry->clone());
            }
        }
        checkRowsRead(borderPath, rows, errors);
        if (parts.empty())
            throw EgxCommonException(Format("В таблице границы проекта \"%s\" нет объектов.", borderPath));

        plane_ = referenceOf(layer);
        if (const QString clause = GetZoneProjection(minX, minY); !clause.isEmpty()) {
            const CoordSys zone = CoordSys::fromClause("Earth Projection " + clause);
            auto reference = std::make_unique<OGRSpatialReference>(*zone.spatialReference());
            reference->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
            if (plane_) {
                TransformPtr into(OGRCreateCoordinateTransformation(plane_.get(), reference.get()));
                if (!into)
                    errors.refuse(Format("Не удаётся перевести границу проекта \"%s\" в зону.", borderPath));
                for (GeometryPtr& part : parts)
                    if (part->transform(into.get()) != OGRERR_NONE)
                        errors.refuse(Format("Не удаётся перевести границу проекта \"%s\" в зону.", borderPath));
            }
            plane_ = std::move(reference);
        }
        border_.reset(parts.front().release());
        for (size_t i = 1; i < parts.size(); ++i)
            border_.reset(border_->Union(parts[i].get()));
        if (!border_)
            errors.refuse(Format("Не удаётся объединить объекты границы проекта \"%s\".", borderPath));
        border_->getEnvelope(&borderBox_);
        if (isLinearSurface(*border_))
            borderGeos_ = border_->exportToGEOS(geos_);
    }

    ~DirectUnits() override {
        if (borderGeos_)
            GEOSGeom_destroy_r(geos_, borderGeos_);
    }
    Q_DISABLE_COPY(DirectUnits)

    int selectUnits(const QString& path) override {
        layerPath_ = path;
        units_.clear();
        starts_.clear();
        values_.clear();
        current_ = nullptr;
        fields_.clear();
        columns_.clear();
        GdalErrors errors;
        DatasetPtr dataset = openVectorFile(path);
        OGRLayer& layer = firstLayer(*dataset, path);
        OGRFeatureDefn* definition = layer.GetLayerDefn();
        fieldCount_ = definition->GetFieldCount();
        for (int i = 0; i < fieldCount_; ++i)
            fields_.insert(UCase(QString::fromUtf8(definition->GetFieldDefn(i)->GetNameRef())), i);

        TransformPtr into;
        const std::unique_ptr<OGRSpatialReference> own = referenceOf(layer);
        if (own && plane_ && !own->IsSame(plane_.get())) {
            into.reset(OGRCreateCoordinateTransformation(own.get(), plane_.get()));
            if (!into)
                errors.refuse(Format("Слой \"%s\" не переводится в систему координат границы.", path));
        }
        qint64 rows = 0;
        for (auto& feature : layer) {
            ++rows;
            OGRGeometry* geometry = feature->GetGeometryRef();
            if (!geometry || geometry->IsEmpty())
                continue;
            if (into && geometry->transform(into.get()) != OGRERR_NONE)
                errors.refuse(Format("Слой \"%s\" не переводится в систему координат границы.", path));
            OGREnvelope box;
            geometry->getEnvelope(&box);
            if (!box.Intersects(borderBox_))
                continue;
            if (const std::optional<double> area = areaInside(*geometry))
                keepValues(*feature, *area);
        }
        checkRowsRead(path, rows, errors);
        return int(units_.size());
    }

    void fetchUnit(int number) override {
        if (number < 1 || size_t(number) > units_.size())
            throw EgxCommonException(Format("В выборке слоя \"%s\" нет выдела %d.", layerPath_, number));
        current_ = &units_[size_t(number - 1)];
    }

    QString text(const QString& column) override {
        const int field = fieldOf(column);
        if (!current_)
            return {};
        const quint32 start = starts_[current_->firstStart + size_t(field)];
        if (start == null)
            return {};
        return QString::fromUtf8(values_.c_str() + current_->text + start);
    }

    bool hasColumn(const QString& column) override { return fieldOrNone(column) >= 0; }
    double area() override { return current_ ? current_->area : 0; }
    QString layerName() const override { return layerPath_; }

private:
    /// A unit of the selection: where its fields begin in `starts_` and its texts in `values_`, and its area inside
    /// the border.
    struct Unit {
        size_t firstStart = 0;
        size_t text = 0;
        double area = 0;
    };
    static constexpr quint32 null = std::numeric_limits<quint32>::max();

    /// Keeps the feature's values as text, as the row writers read them, and lets the feature go: a selection of many
    /// thousand units then holds a few small blocks instead of every feature with its geometry and a block per value.
    void keepValues(OGRFeature& feature, double area) {
        const Unit& unit = units_.emplace_back(Unit{starts_.size(), values_.size(), area});
        for (int field = 0; field < fieldCount_; ++field) {
            if (!feature.IsFieldSetAndNotNull(field)) {
                starts_.push_back(null);
                continue;
            }
            starts_.push_back(quint32(values_.size() - unit.text));
            values_.append(feature.GetFieldAsString(field));
            values_.push_back('\0');
        }
    }

    /// The unit's area inside the border in hectares, or nothing when it does not meet the border. A polygon is
    /// measured on the border that was handed to GEOS once, with the calls that OGR makes for each pair; the others go
    /// through OGR.
    std::optional<double> areaInside(const OGRGeometry& unit) const {
        if (!borderGeos_ || !isLinearSurface(unit)) {
            if (!border_->Intersects(&unit))
                return std::nullopt;
            if (isSurface(unit))
                if (const GeometryPtr inside{border_->Intersection(&unit)}; inside && isSurface(*inside))
                    return surfaceArea(*inside) / 10000;
            return 0.0;
        }
        GEOSGeometry* geos = unit.exportToGEOS(geos_);
        if (!geos)
            return std::nullopt;
        std::optional<double> area;
        if (GEOSIntersects_r(geos_, borderGeos_, geos) == 1) {
            area = 0.0;
            if (GEOSGeometry* product = GEOSIntersection_r(geos_, borderGeos_, geos)) {
                if (const GeometryPtr inside{OGRGeometryFactory::createFromGEOS(geos_, product)};
                    inside && isSurface(*inside))
                    area = surfaceArea(*inside) / 10000;
                GEOSGeom_destroy_r(geos_, product);
            }
        }
        GEOSGeom_destroy_r(geos_, geos);
        return area;
    }

    /// A polygon or polygons of straight edges, which OGR hands to GEOS as they are.
    static bool isLinearSurface(const OGRGeometry& geometry) {
        const OGRwkbGeometryType type = wkbFlatten(geometry.getGeometryType());
        return (type == wkbPolygon || type == wkbMultiPolygon) && !geometry.hasCurveGeometry() && !geometry.IsEmpty();
    }

    static bool isSurface(const OGRGeometry& geometry) {
        const OGRwkbGeometryType type = wkbFlatten(geometry.getGeometryType());
        return type == wkbPolygon || type == wkbMultiPolygon || type == wkbCurvePolygon || type == wkbMultiSurface ||
               type == wkbGeometryCollection;
    }

    /// The area of the regions of a geometry; lines and points of a collection count nothing.
    static double surfaceArea(const OGRGeometry& geometry) {
        if (const auto* surface = dynamic_cast<const OGRSurface*>(&geometry))
            return surface->get_Area();
        if (const auto* collection = dynamic_cast<const OGRGeometryCollection*>(&geometry)) {
            double sum = 0;
            for (const OGRGeometry* part : *collection)
                sum += surfaceArea(*part);
            return sum;
        }
        return 0;
    }

    /// The field of a column or -1, looked up by its upper-case name once for every spelling the writers ask.
    int fieldOrNone(const QString& column) {
        if (const auto known = columns_.constFind(column); known != columns_.cend())
            return *known;
        return *columns_.insert(column, fields_.value(UCase(column), -1));
    }

    int fieldOf(const QString& column) {
        const int field = fieldOrNone(column);
        if (field < 0)
            throw EgxCommonException(Format("В слое \"%s\" нет колонки \"%s\".", layerPath_, column));
        return field;
    }

    std::unique_ptr<OGRSpatialReference> plane_;
    GeometryPtr border_;
    OGREnvelope borderBox_;
    /// A GEOS context that reports as OGR's own do.
    struct GeosContext {
        GEOSContextHandle_t handle = OGRGeometry::createGEOSContext();
        GeosContext() = default;
        ~GeosContext() { OGRGeometry::freeGEOSContext(handle); }
        Q_DISABLE_COPY(GeosContext)
        operator GEOSContextHandle_t() const { return handle; }
    };

    GeosContext geos_;
    GEOSGeometry* borderGeos_ = nullptr; ///< the border in GEOS, when it is a polygon or polygons of straight edges
    QString layerPath_;
    QHash<QString, int> fields_;
    QHash<QString, int> columns_; ///< the fields (or -1) of the columns asked so far, as they were spelt
    int fieldCount_ = 0;
    std::vector<Unit> units_;
    std::vector<quint32> starts_; ///< per unit and field, where its text begins after the unit's; `null` for null
    std::string values_;          ///< the texts of the selection in UTF-8, each ended by a zero
    const Unit* current_ = nullptr;
};

} // namespace

std::unique_ptr<TaxationUnitSource> directUnits(const QString& borderPath) {
    return std::make_unique<DirectUnits>(borderPath);
}

} // namespace kivo::forest
