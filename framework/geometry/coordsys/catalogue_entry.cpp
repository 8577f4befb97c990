#include "framework/geometry/coordsys/catalogue_entry.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"

#include <QRegularExpression>

#include <tuple>

namespace kivo {
namespace {

constexpr int metreCode = 7;
constexpr int customDatumCode = 9999;

/// The whole number that the item begins with, and whether it is all of the item.
struct WholeNumber {
    int value = 0;
    bool exact = false;
};

WholeNumber wholeNumber(const QString& item) {
    static const QRegularExpression pattern(R"(^([-+]?)(?:(?:\$|0[xX])([0-9A-Fa-f]+)|(\d+)))");
    const auto match = pattern.match(item);
    bool ok = false;
    const int value = match.capturedLength(2) ? match.captured(2).toInt(&ok, 16) : match.captured(3).toInt(&ok);
    return {match.captured(1) == "-" ? -value : value, ok && match.capturedLength() == item.size()};
}

QStringList itemsOf(QString text) {
    text.remove("Earth Projection");
    if (const int bounds = text.indexOf("BOUNDS", 0, Qt::CaseInsensitive); bounds >= 0)
        text.truncate(bounds);
    return StrToList(text, ",", true, true);
}

QString unquoted(QString name) {
    if (name.startsWith('"'))
        name.remove(0, 1);
    if (name.endsWith('"'))
        name.chop(1);
    return name;
}

TgxCoordSysElipsoidParam ellipsoidOf(const TgxCoordSystem& system) {
    if (system.Datum != csdCustom)
        return system.Datum == csdWGS84         ? ELIPS_WGS
               : system.Datum == csdPulkovo1942 ? ELIPS_KRAS
                                                : TgxCoordSysElipsoidParam();
    switch (system.CustomDatum.Elepsoid) {
    case cseWGS84:
        return ELIPS_WGS;
    case cseKras:
        return ELIPS_KRAS;
    case csePZ90:
        return ELIPS_PZ90;
    case cseGSK2011:
        return ELIPS_GSK2011;
    case csePZ90_11:
        return ELIPS_PZ90_11;
    }
    return {};
}

/// WKT rotates the position vector and MapInfo the frame, so the rotations change sign.
QString shiftOf(const TgxCoordSystem& system) {
    if (system.Datum == csdWGS84)
        return "0,0,0,0,0,0,0";
    if (system.Datum != csdCustom)
        return "24,-123,-94,0.02,-0.25,-0.13,1.1";
    const TgxCoodrdsysDatum& datum = system.CustomDatum;
    QStringList values;
    for (const double value : {datum.dX, datum.dY, datum.dZ, 0 - datum.EX, 0 - datum.EY, 0 - datum.EZ, datum.m})
        values << FloatToStr(value);
    return values.join(',');
}

/// The system's name as a WKT string, quotes included.
QString wktName(const TgxCoordSystem& system) {
    return quotedText(TranslitRus2Lat(system.Caption), '"');
}

} // namespace

void TgxCoordSystemAffineCustomParams::Clear() {
    Has = false;
    setCoefficients({});
}

void TgxCoordSystemAffineCustomParams::apply(double& x, double& y) const {
    std::tie(x, y) = std::pair(A * x + B * y + C, D * x + E * y + F);
}

void TgxCoordSystemAffineCustomParams::setCoefficients(const std::array<double, 6>& values) {
    std::tie(A, B, C, D, E, F) = std::tuple_cat(values);
}

void TgxCoordSystemAffineParams::Clear() {
    TgxCoordSystemAffineCustomParams::Clear();
    BackParams.Clear();
}

void TgxCoordSystemAffineParams::CalcBackAffineParams() {
    BackParams.setCoefficients(GetBackAffineParams({A, B, C, D, E, F}));
    BackParams.Has = true;
}

std::array<double, 6> GetBackAffineParams(const std::array<double, 6>& forward) {
    const auto [a, b, c, d, e, f] = forward;
    const double detMatr = a * e - b * d;
    if (detMatr == 0)
        throw EgxException("Определитель матрицы входных параметров аффинного преобразования равен нулю.");
    return {e / detMatr, -b / detMatr, (b * f - e * c) / detMatr, -d / detMatr, a / detMatr, (c * d - a * f) / detMatr};
}

void TgxCoordSystem::SetMapinfo(const QString& text) {
    mapinfo_ = text;
    FillMICoordSysParams(text);
}

void TgxCoordSystem::FillMICoordSysParams(const QString& text) {
    QStringList items = itemsOf(text);
    if (items.size() < 2)
        return;
    if (!wholeNumber(items.first()).exact)
        Caption = unquoted(items.takeFirst());
    const WholeNumber first = wholeNumber(items.value(0)), datum = wholeNumber(items.value(1));
    if (!first.exact || !datum.exact)
        return;
    const int modifier = datum.value > 0 && first.value >= 1000 ? first.value / 1000 : 0;
    const int projection = first.value - modifier * 1000;

    int unitAt = 1, affineAt = 8;
    if (projection == 8) {
        CoordSystemType = cstTransverseMercator;
        unitAt = datum.value == customDatumCode ? 11 : 2;
        affineAt = unitAt + 6;
        if (datum.value == customDatumCode) {
            readCustomDatum(items);
            if (items.size() < affineAt) {
                IsValid = false;
                return;
            }
        }
        const auto parameter = [&](int offset) { return items.value(unitAt + offset).toDouble(); };
        MerkParams = {{true}, parameter(1), parameter(2), parameter(4), parameter(5), parameter(3)};
    } else if (projection == 1 || (CoordSystemType == cstLongLat && projection != 20)) {
        CoordSystemType = cstLongLat;
        unitAt = -1;
    } else {
        CoordSystemType = cstHorizantal;
    }

    if (CoordSystemType != cstHorizantal && (datum.value == 104 || datum.value == 1001))
        Datum = datum.value == 104 ? csdWGS84 : csdPulkovo1942;
    if (wholeNumber(items.value(unitAt)).value == metreCode || items.value(unitAt) == "\"m\"")
        Metric = cmMeter;
    if (modifier == 1 || modifier == 3)
        readAffine(items.mid(affineAt));
}

void TgxCoordSystem::readCustomDatum(const QStringList& items) {
    Datum = csdCustom;
    TgxCoodrdsysDatum& d = CustomDatum;
    d.Elepsoid = TgxCoordSystemElepsoid(qBound(0, wholeNumber(items.value(2)).value, 255));
    int index = 3;
    for (double* field : {&d.dX, &d.dY, &d.dZ, &d.EX, &d.EY, &d.EZ, &d.m, &d.Longitude}) {
        bool ok = false;
        const double value = items.value(index++).toDouble(&ok);
        if (ok)
            *field = value;
    }
}

void TgxCoordSystem::readAffine(const QStringList& items) {
    AffineParams.Has = true;
    if (items.value(0) == QString::number(metreCode))
        AffineParams.Metric = cmMeter;
    std::array<double, 6> coefficients{};
    if (items.size() <= int(coefficients.size()))
        throw EgxException("В описании проекции не хватает параметров аффинного преобразования.");
    for (size_t i = 0; i < coefficients.size(); ++i)
        coefficients[i] = StrToFloat(items[int(i) + 1]);
    AffineParams.setCoefficients(coefficients);
    AffineParams.CalcBackAffineParams();
}

QString TgxCoordSystem::GetWKT() const {
    return wkt_.isEmpty() ? GenerateWKT() : wkt_;
}

QString TgxCoordSystem::GenerateWKT() const {
    switch (CoordSystemType) {
    case cstHorizantal:
        return R"~(ENGCRS["Nonearth", EDATUM[""], CS[Cartesian,2], AXIS["(E)",east, ORDER[1], )~"
               R"~(LENGTHUNIT["Meter",1]], AXIS["(N)",north, ORDER[2], LENGTHUNIT["Meter",1]]])~";
    case cstLongLat:
        return GenerateGeoWKT();
    case cstNormalMercator:
    case cstTransverseMercator:
        return GenerateMerkatWKT();
    case cstPolarStereo:
        break;
    }
    return {};
}

QString TgxCoordSystem::GenerateGeoWKT() const {
    const TgxCoordSysElipsoidParam ellipsoid = ellipsoidOf(*this);
    return QString(R"~(GEOGCRS[%1, DATUM["%2", ELLIPSOID["%2", %3, %4, LENGTHUNIT["metre",1]], TOWGS84[%5]],  )~"
                   R"~(PRIMEM["Greenwich",0, ANGLEUNIT["degree",0.0174532925199433]], CS[ellipsoidal,2], )~"
                   R"~(AXIS["geodetic latitude (Lat)",north, ORDER[1], ANGLEUNIT["degree",0.0174532925199433]], )~"
                   R"~(AXIS["geodetic longitude (Lon)",east, ORDER[2], ANGLEUNIT["degree",0.0174532925199433]]])~")
        .arg(wktName(*this), ellipsoid.Name, FloatToStr(ellipsoid.MainDiametr), FloatToStr(ellipsoid.Defence),
             shiftOf(*this));
}

QString TgxCoordSystem::GenerateMerkatWKT() const {
    const TgxCoordSysElipsoidParam ellipsoid = ellipsoidOf(*this);
    const QString base = QString(R"(PROJCS[%1,GEOGCS[%1, DATUM["CUSTOM",SPHEROID["%2",%3,%4, LENGTHUNIT["metre",1]],  )"
                                 R"(TOWGS84[%5]],  PRIMEM["Greenwich",0],  UNIT["degree",0.0174532925199433]],  )")
                             .arg(wktName(*this), ellipsoid.Name, FloatToStr(ellipsoid.MainDiametr),
                                  FloatToStr(ellipsoid.Defence), shiftOf(*this));
    return base + QString(R"(PROJECTION["Transverse_Mercator"],  PARAMETER["latitude_of_origin",%1],  )"
                          R"(PARAMETER["central_meridian",%2],  PARAMETER["scale_factor",%3],  )"
                          R"(PARAMETER["false_easting",%4,LENGTHUNIT["Meter",1]],  )"
                          R"(PARAMETER["false_northing",%5,LENGTHUNIT["Meter",1]],  )"
                          R"(UNIT["metre",1],  LENGTHUNIT["metre",1]])")
                      .arg(FloatToStr(MerkParams.Latitude), FloatToStr(MerkParams.Longitude),
                           FloatToStr(MerkParams.Scale), FloatToStr(MerkParams.FalseX), FloatToStr(MerkParams.FalseY));
}

bool TgxCoordSystem::Affine(double& x, double& y) const {
    if (AffineParams.Has)
        AffineParams.apply(x, y);
    return AffineParams.Has;
}

bool TgxCoordSystem::DeAffine(double& x, double& y) const {
    if (AffineParams.Has)
        AffineParams.BackParams.apply(x, y);
    return AffineParams.Has;
}

} // namespace kivo
