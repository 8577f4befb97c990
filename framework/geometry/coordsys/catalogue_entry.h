#pragma once

#include "framework/geometry/model/geometry_bounds.h"

#include <QStringList>

#include <array>

namespace kivo {

enum TgxCoordSystemType : quint8 {
    cstHorizantal,
    cstLongLat,
    cstNormalMercator,
    cstTransverseMercator,
    cstPolarStereo
};
enum TgxCoordSystemDatum : quint8 { csdNone, csdCustom, csdPulkovo1942, csdWGS84 };
enum TgxCoordSystemMetric : quint8 { cmLongLat, cmFt, Yard, cmMile, cmMillimeter, cmCentimeter, cmMeter, cmKilometer };
/// MapInfo's ellipsoid codes; any other value means an unknown ellipsoid.
enum TgxCoordSystemElepsoid : quint8 { cseWGS84 = 2, cseKras = 3, csePZ90 = 52, cseGSK2011 = 56, csePZ90_11 = 57 };

struct TgxCoordSysElipsoidParam {
    const char* Name = "";
    double MainDiametr = 0; ///< semi-major axis, metres
    double Defence = 0;     ///< inverse flattening
};

inline constexpr TgxCoordSysElipsoidParam ELIPS_WGS{"WGS84", 6378137.0, 298.257223563};
inline constexpr TgxCoordSysElipsoidParam ELIPS_KRAS{"Krassovsky", 6378245.0, 298.3};
inline constexpr TgxCoordSysElipsoidParam ELIPS_PZ90{"PZ90", 6378136.0, 298.257839303};
inline constexpr TgxCoordSysElipsoidParam ELIPS_PZ90_11{"PZ90_11", 6378136.0, 298.25784};
inline constexpr TgxCoordSysElipsoidParam ELIPS_GSK2011{"GSK2011", 6378136.5, 298.2564151};

/// A custom datum as MapInfo writes it: shifts, rotations of the coordinate frame, scale difference, prime meridian.
struct TgxCoodrdsysDatum {
    double dX = 0, dY = 0, dZ = 0;
    double EX = 0, EY = 0, EZ = 0;
    double m = 0;
    double Longitude = 0;
    TgxCoordSystemElepsoid Elepsoid{};
};

struct TgxCoordSystemParams {
    bool Has = false; ///< the set applies
};

struct TgxCoordSystemMerkParams : TgxCoordSystemParams {
    double Longitude = 0, Latitude = 0;
    double FalseX = 0, FalseY = 0;
    double Scale = 0;

    void Clear() { *this = {}; }
};

/// X' = A·X + B·Y + C, Y' = D·X + E·Y + F.
struct TgxCoordSystemAffineCustomParams : TgxCoordSystemParams {
    TgxCoordSystemMetric Metric{};
    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;

    void Clear();
    void apply(double& x, double& y) const;
    void setCoefficients(const std::array<double, 6>& values);
};

struct TgxCoordSystemAffineParams : TgxCoordSystemAffineCustomParams {
    TgxCoordSystemAffineCustomParams BackParams;

    void Clear();
    void CalcBackAffineParams();
};

/// The inverse of the affine transformation A to F; throws when there is none.
std::array<double, 6> GetBackAffineParams(const std::array<double, 6>& forward);

/// A catalogue entry: a named coordinate system with the parameters read, leniently, from its projection-file text.
/// A clause that is to be used for a table is checked by CoordSys instead.
class TgxCoordSystem {
public:
    QString ID;
    QString EPSGID;
    QString Caption;
    TgxCoordSystemType CoordSystemType = cstHorizantal;
    TgxCoordSystemDatum Datum = csdNone;
    TgxCoodrdsysDatum CustomDatum;
    TgxCoordSystemMetric Metric = cmMeter;
    TgxCoordSystemMerkParams MerkParams;
    TgxCoordSystemAffineParams AffineParams;
    TgxGeometryBounds Bounds;
    bool IsValid = true;

    const QString& Mapinfo() const { return mapinfo_; }
    void SetMapinfo(const QString& text);
    /// Changes only what the text gives.
    void FillMICoordSysParams(const QString& text);

    /// The stored text if there is one, else the generated one.
    QString GetWKT() const;
    void SetWKT(const QString& wkt) { wkt_ = wkt; }
    QString GenerateWKT() const;
    QString GenerateGeoWKT() const;
    QString GenerateMerkatWKT() const;

    /// False, with the point unchanged, when the system has no affine step.
    bool Affine(double& x, double& y) const;
    bool DeAffine(double& x, double& y) const;

private:
    void readCustomDatum(const QStringList& items);
    void readAffine(const QStringList& items);

    QString mapinfo_;
    QString wkt_;
};

} // namespace kivo
