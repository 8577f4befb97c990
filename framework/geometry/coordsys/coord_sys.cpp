#include "framework/geometry/coordsys/coord_sys.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/geometry/coordsys/catalogue_entry.h"
#include "framework/geometry/tab/gdal_support.h"

#include <QRegularExpression>
#include <QStringList>

#include <ogr_spatialref.h>

#include <cmath>

namespace kivo {
namespace {

struct Unit {
    int code;
    const char* name;
    double metres;
};

constexpr Unit units[] = {
    {0, "mi", 1609.344},
    {1, "km", 1000},
    {2, "in", 0.0254},
    {3, "ft", 0.3048},
    {4, "yd", 0.9144},
    {5, "mm", 0.001},
    {6, "cm", 0.01},
    {7, "m", 1},
    {9, "nmi", 1852},
    {-1, "pt", 0.0254 / 72},
    {8, "survey ft", 1200.0 / 3937},
};

constexpr double metresInDegree = 111'195;

std::shared_ptr<const OGRSpatialReference> eastingFirst(const OGRSpatialReference& reference) {
    std::shared_ptr<OGRSpatialReference> copy(reference.Clone(), [](OGRSpatialReference* owned) { owned->Release(); });
    copy->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return copy;
}

QPointF applied(const std::optional<std::array<double, 6>>& affine, QPointF point) {
    if (!affine)
        return point;
    const auto [a, b, c, d, e, f] = *affine;
    return {a * point.x() + b * point.y() + c, d * point.x() + e * point.y() + f};
}

} // namespace

/// Reads the words, numbers and unit names of a clause. Commas and brackets only separate them.
class ClauseReader {
public:
    explicit ClauseReader(const QString& text) {
        static const QRegularExpression token(
            R"re([\s,()]*("[A-Za-z ]+"|[A-Za-z]+|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?|[^\s,()]))re");
        for (auto matches = token.globalMatch(text); matches.hasNext();)
            tokens_ << matches.next().captured(1).toLower();
    }

    std::optional<CoordSys> read() {
        skip("coordsys");
        if (skip("nonearth")) {
            readAffineClause();
            valid_ &= skip("units");
            result_.unit_ = unit();
        } else if (skip("earth") && !skip("projection")) {
            result_.projection_ = "1, 104";
        } else {
            readProjection();
        }
        readAffineClause();
        if (skip("bounds"))
            readBounds();
        if (!valid_ || !tokens_.isEmpty() || !resolve())
            return {};
        return result_;
    }

private:
    bool skip(const char* word) {
        const bool found = tokens_.value(0) == word;
        if (found)
            tokens_.removeFirst();
        return found;
    }

    bool atNumber() const {
        bool ok = false;
        return std::isfinite(tokens_.value(0).toDouble(&ok)) && ok;
    }

    double number() {
        valid_ &= atNumber();
        return valid_ ? tokens_.takeFirst().toDouble() : 0;
    }

    int code() {
        const double value = number();
        valid_ &= value >= 0 && value < 100'000 && value == std::floor(value);
        return valid_ ? int(value) : 0;
    }

    QString unit() {
        for (const Unit& known : units) {
            if (known.code >= 0 && (skip(QByteArray::number(known.code)) || skip('"' + QByteArray(known.name) + '"')))
                return known.name;
        }
        valid_ = false;
        return {};
    }

    /// In a projection file 1000 added to the projection's number announces affine items, 2000 bounds, 3000 both.
    void readProjection() {
        const int announced = code();
        const int projection = announced % 1000;
        valid_ &= projection < 100; // GDAL keeps the number in a byte
        const bool hasAffine = announced / 1000 % 2 == 1, hasBounds = announced / 1000 >= 2;
        if (projection == 0) {
            result_.unit_ = unit();
        } else {
            const int datum = code();
            QStringList items{QString::number(projection), QString::number(datum)};
            for (int left = datum == 9999 ? 9 : datum == 999 ? 4 : 0; left > 0; --left)
                items << FloatToStr(number());
            if (projection != 1) {
                result_.unit_ = unit();
                items << '"' + result_.unit_ + '"';
            }
            const int fixedItems = items.size();
            while (valid_ && atNumber() && tokens_.size() > (hasAffine ? 7 : 0) + (hasBounds ? 4 : 0))
                items << FloatToStr(number());
            constexpr int transverseMercator = 8;
            valid_ &= projection != transverseMercator || items.size() - fixedItems == 5;
            result_.projection_ = items.join(", ");
        }
        if (hasAffine && atNumber())
            readAffine();
        if (hasBounds && atNumber())
            readBounds();
    }

    void readAffineClause() {
        if (!skip("affine"))
            return;
        valid_ &= skip("units");
        readAffine();
    }

    void readAffine() {
        unit();
        const auto& m = result_.affine_.emplace(std::array{number(), number(), number(), number(), number(), number()});
        valid_ &= m[0] * m[4] != m[1] * m[3];
    }

    void readBounds() { result_.bounds_ = TProjectionBounds{number(), number(), number(), number()}; }

    bool resolve() {
        if (result_.projection_.isEmpty())
            return true;
        const GdalErrors quiet;
        OGRSpatialReference reference;
        const QString clause = "CoordSys Earth Projection " + result_.projection_;
        if (reference.importFromMICoordSys(qUtf8Printable(clause)) != OGRERR_NONE ||
            !(result_.projection_.startsWith("1,") ? reference.IsGeographic() : reference.IsProjected()))
            return false;
        result_.reference_ = eastingFirst(reference);
        return true;
    }

    QStringList tokens_;
    CoordSys result_;
    bool valid_ = true;
};

std::optional<CoordSys> CoordSys::parse(const QString& text) {
    return ClauseReader(text).read();
}

CoordSys CoordSys::fromClause(const QString& text) {
    if (const auto parsed = parse(text))
        return *parsed;
    throw EgxException("Не удалось разобрать описание системы координат: " + text);
}

CoordSys CoordSys::fromSpatialReference(const OGRSpatialReference* reference) {
    if (!reference || reference->IsEmpty())
        return {};
    const GdalErrors quiet;
    char* exported = nullptr;
    reference->exportToMICoordSys(&exported);
    CoordSys result = parse(QString::fromUtf8(exported)).value_or(CoordSys());
    CPLFree(exported);
    // The file's own definition is at least as exact as its nearest clause.
    if (reference->IsProjected() || reference->IsGeographic())
        result.reference_ = eastingFirst(*reference);
    return result;
}

CoordSys CoordSys::fromWkt(const QString& wkt) {
    const GdalErrors quiet;
    OGRSpatialReference reference;
    return reference.importFromWkt(qUtf8Printable(wkt)) == OGRERR_NONE ? fromSpatialReference(&reference) : CoordSys();
}

QString CoordSys::text() const {
    QString affineText;
    if (affine_) {
        affineText = QString(" Affine Units \"%1\"").arg(unit_);
        for (const double coefficient : *affine_)
            affineText += ", " + FloatToStr(coefficient);
    }
    const bool earth = !projection_.isEmpty();
    QString clause = earth ? "CoordSys Earth Projection " + projection_ + affineText
                           : QString("CoordSys NonEarth%1 Units \"%2\"").arg(affineText, unit_);
    if (bounds_ || !earth) { // MapInfo requires bounds of a non-earth system
        const TProjectionBounds box = bounds_.value_or(TProjectionBounds());
        clause += QString(" Bounds (%1, %2) (%3, %4)")
                      .arg(FloatToStr(box.MinX), FloatToStr(box.MinY), FloatToStr(box.MaxX), FloatToStr(box.MaxY));
    }
    return clause;
}

bool CoordSys::isGeographic() const {
    return reference_ && reference_->IsGeographic();
}

double CoordSys::metresPerUnit() const {
    return isGeographic() ? metresInDegree : metresInUnit(unit_).value_or(1);
}

bool CoordSys::operator==(const CoordSys& other) const {
    if (projection_ != other.projection_ || unit_ != other.unit_ || affine_ != other.affine_)
        return false;
    // A system that no clause can express is known only by its definition.
    return !projection_.isEmpty() || reference_ == other.reference_ ||
           (reference_ && other.reference_ && reference_->IsSame(other.reference_.get()));
}

std::optional<double> metresInUnit(const QString& name) {
    for (const Unit& unit : units) {
        if (name.compare(unit.name, Qt::CaseInsensitive) == 0)
            return unit.metres;
    }
    return {};
}

Reprojection::Reprojection(const CoordSys& from, const CoordSys& to) : after_(to.affine()) {
    if (!from.isEarth() || !to.isEarth() || from == to)
        return;
    const GdalErrors errors;
    transformation_.reset(OGRCreateCoordinateTransformation(from.spatialReference(), to.spatialReference()),
                          OGRCoordinateTransformation::DestroyCT);
    if (!transformation_)
        errors.raise("Не удалось пересчитать координаты в другую проекцию.");
    transformation_->SetEmitErrors(false);
    if (from.affine())
        before_ = GetBackAffineParams(*from.affine());
}

std::optional<QPointF> Reprojection::operator()(QPointF point) const {
    if (isIdentity())
        return point;
    point = applied(before_, point);
    if (!transformation_->Transform(1, &point.rx(), &point.ry()) || !std::isfinite(point.x() + point.y()))
        return {};
    return applied(after_, point);
}

} // namespace kivo
