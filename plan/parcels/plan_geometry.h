#pragma once

#include "framework/core/xml.h"
#include "plan/parcels/point.h"

#include <QString>
#include <QVector>

#include <optional>
#include <vector>

/// The parcels of a document: PlanGeometry > Parcel > Contour > EntitySpatial > Ordinate and Boundary.
/// Plain values, described in docs/plan-geometry.md. Every level answers attr() and hasAttr() for any stored name.
namespace kivo {

// The names by which the graphics fields of a form are found.
constexpr auto newParcelsControl = "NewParcel";
constexpr auto existingParcelsControl = "ExistParcel";
constexpr auto cadastralBlocksControl = "CadastralBlocks";

/// The texts that attributes of the geometry take.
namespace parcel_text {
constexpr auto landParcel = "Земельный участок";
constexpr auto landParcelPart = "Часть ЗУ";
constexpr auto construction = "ОКС";
constexpr auto constructionPart = "Часть ОКС";
constexpr auto outerRing = "наружная граница";
constexpr auto innerRing = "внутренняя граница (дырка)";
constexpr auto statusNew = "новый";
constexpr auto statusExisting = "существующий";
constexpr auto statusLiquidated = "ликвидируемый";
constexpr auto onGround = "Наземный контур";
constexpr auto aboveGround = "Надземный контур";
constexpr auto underground = "Подземный контур";
constexpr auto newPointPrefix = "н";
constexpr auto pointUnit = "Точка";
constexpr auto circleUnit = "Окружность";
constexpr auto otherMethod = "Иное описание";
constexpr auto noMarking = "Закрепление отсутствует";
} // namespace parcel_text

/// Named texts in stored order. Names are found in any Latin letter case; absent is not the same as empty.
class GeometryAttributes {
public:
    bool hasAttr(const QString& name) const { return indexOf(name) >= 0; }
    QString attr(const QString& name, const QString& fallback = {}) const;
    /// 0 when absent or blank; raises EConvertError for a text that is no number.
    double number(const QString& name) const;
    void setAttr(const QString& name, const QString& value);
    void removeAttr(const QString& name);
    const QVector<XmlAttribute>& attributes() const { return attributes_; }
    bool operator==(const GeometryAttributes& other) const;

private:
    int indexOf(const QString& name) const;
    QVector<XmlAttribute> attributes_; // shared between copies, as most points carry the same texts
};

enum class PointSymbol { New = 1, Existing = 2, Liquidated = 3 };
enum class BoundaryStyle { New = 1, Existing = 2 };

/// A turning point.
struct Ordinate {
    QString Number;  ///< "12", or "н12" for a new point
    TPointSimple at; ///< X1, the easting, and Y1, the northing
    PointSymbol Symbol = PointSymbol::New;
    GeometryAttributes other; ///< Tolerance, GeopointOpred, Zakrep, ElType, Radius and unknown ones

    /// Any stored attribute by name, the members above and X2, Y2 included.
    bool hasAttr(const QString& name) const;
    QString attr(const QString& name, const QString& fallback = {}) const;
    /// By the label, as the registry sees it.
    bool isNew() const { return Number.contains(parcel_text::newPointPrefix); }
    /// The label without the new-point letter.
    QString bareNumber() const { return QString(Number).remove(parcel_text::newPointPrefix); }
    bool operator==(const Ordinate&) const = default;
};

/// The part of a boundary between two neighbouring points.
struct Boundary {
    QString FromPoint;
    QString ToPoint;
    TPointSimple from; ///< FromX, FromY
    TPointSimple to;   ///< ToX, ToY
    BoundaryStyle Style = BoundaryStyle::New;
    GeometryAttributes other; ///< Length, Definition and unknown ones

    /// Any stored attribute by name, the members above included.
    bool hasAttr(const QString& name) const;
    QString attr(const QString& name, const QString& fallback = {}) const;
    bool operator==(const Boundary&) const = default;
};

/// A ring, which repeats its first point; or an open line, a single point or a circle. Attribute: BoundType.
struct EntitySpatial : GeometryAttributes {
    std::vector<Ordinate> ordinates;
    std::vector<Boundary> bounds; ///< one fewer than the points; empty until the points were numbered

    /// Also when BoundType is absent.
    bool isOuter() const;
    bool isClosed() const;
    std::vector<TPointSimple> points() const;
    bool operator==(const EntitySpatial&) const = default;
};

/// An outer ring and its holes. Attributes: NumberRecord, Area, Inaccuracy, Formula, Access, Status, Underground.
struct Contour : GeometryAttributes {
    std::vector<EntitySpatial> rings;

    Extent extent() const;
    bool operator==(const Contour&) const = default;
};

/// Attributes: ObjectType, Definition, CadastralNumber, Area, Inaccuracy, Formula, EZStatus, EZBlock, EZType, and any
/// that a form description links to.
struct Parcel : GeometryAttributes {
    std::vector<Contour> contours;

    Extent extent() const;
    bool operator==(const Parcel&) const = default;
};

/// Whether a parcel enters a unified land tenure as one the registry already holds: its EZStatus is "существующий".
bool isRegisteredEntry(const Parcel& parcel);

/// Attributes: CoordSys, Geographic.
struct PlanGeometry : GeometryAttributes {
    std::vector<Parcel> parcels;

    int GetParcelCount() const { return static_cast<int>(parcels.size()); }
    /// nullptr when there is no such parcel.
    const Parcel* GetParcelData(int index) const;
    /// Whether some ring has boundary parts, that is, whether the points were ever numbered.
    bool TestBounds() const;
    /// The MapBasic "CoordSys ..." clause of the map that the parcels were taken from; empty when unknown.
    QString miCSClause() const { return attr("CoordSys"); }
    /// The coordinates are degrees; only forestry documents allow that.
    bool isGeographic() const { return attr("Geographic") == "true"; }
    Extent extent() const;

    /// From a PlanGeometry element (a null one gives no parcels). Raises EConvertError naming a bad point.
    static PlanGeometry read(XmlNode element);
    /// Fills an empty PlanGeometry element.
    void write(XmlNode element) const;
    XmlDocument toDocument() const;
    bool operator==(const PlanGeometry&) const = default;
};

/// Calls `visit` with each ring of a parcel, const or not.
template <typename ParcelType, typename Visit>
void forEachRing(ParcelType& parcel, Visit&& visit) {
    for (auto& contour : parcel.contours)
        for (auto& ring : contour.rings)
            visit(ring);
}

/// A coordinate as it is stored: every significant digit, and at least two decimals.
QString coordinateText(double value);

/// The designation of a contour of the parcel so designated, from its number: ":ЗУ1" and "2" give ":ЗУ1(2)"; a number
/// typed in full, ":ЗУ1(2)" or "26:01:000000:146:ЗУ1(2)", stands as typed.
QString contourDesignation(const QString& parcel, const QString& number);

/// A formula as it is shown: older files hold "?" for "∆" and "v" for "√".
QString displayFormula(const QString& formula);

} // namespace kivo
