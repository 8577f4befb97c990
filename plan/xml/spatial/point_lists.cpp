#include "plan/xml/spatial/point_lists.h"

#include "framework/core/numbers.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace kivo {
namespace {

// A large plan has tens of thousands of points: their names and fixed texts are converted once, and their numbers
// are written from buffers of their own.
const QString toleranceName = QStringLiteral("Tolerance");
const QString fixingName = QStringLiteral("Zakrep");
const QString newPointLetter = QString(parcel_text::newPointPrefix);

/// For a new attribute whose value needs no cleaning.
void append(XmlNode element, const char* name, std::string_view value) {
    element.raw().append_attribute(name).set_value(value.data(), value.size());
}

void append(XmlNode element, const char* name, size_t value) {
    element.raw().append_attribute(name).set_value(value);
}

/// A coordinate as the registry wants it: plainDecimal cut (not rounded) or padded to two decimals.
std::string_view coordinateText(double value, std::span<char, plainDecimalRoom + 3> room) {
    const std::string_view plain = plainDecimal(value, room.first<plainDecimalRoom>());
    std::size_t point = plain.find('.'), size = plain.size();
    if (point == plain.npos) {
        point = size;
        room[size++] = '.';
    }
    const std::size_t cut = point + 3;
    std::fill(room.begin() + std::ptrdiff_t(std::min(size, cut)), room.begin() + std::ptrdiff_t(cut), '0');
    return {room.data(), cut};
}

/// Most points of a plan share one tolerance: its text is converted when it differs from the point before.
class ToleranceText {
public:
    std::string_view of(const Ordinate& point) {
        const QString typed = point.other.attr(toleranceName);
        if (written_.data() == nullptr || typed != typed_) {
            written_ = plainDecimal(point.other.number(toleranceName), room_);
            typed_ = typed;
        }
        return written_;
    }

private:
    QString typed_;
    char room_[plainDecimalRoom];
    std::string_view written_;
};

/// The label without the new-point letter. Most labels are a few digits, which are written as they are; any other
/// goes through the cleaning of every attribute.
void appendNumber(XmlNode element, const QString& number) {
    char digits[24];
    std::size_t size = 0;
    for (const QChar c : number) {
        if (c == newPointLetter.front())
            continue;
        if (c.unicode() < 0x20 || c.unicode() >= 0x80 || size == sizeof digits) {
            element.setAttr("NumGeopoint", QString(number).remove(newPointLetter));
            return;
        }
        digits[size++] = char(c.unicode());
    }
    append(element, "NumGeopoint", {digits, size});
}

XmlNode addNumberedPoint(const TObjXML& run, const Ordinate& point, XmlNode parent, const char* name) {
    const XmlNode element = parent.addChild(name);
    writeCoordinates(run, point.at, element);
    appendNumber(element, point.Number);
    return element;
}

} // namespace

ContourStatus statusOf(const Contour& contour) {
    const QString status = contour.attr("Status");
    if (status == parcel_text::statusExisting)
        return ContourStatus::Existing;
    return status == parcel_text::statusLiquidated ? ContourStatus::Liquidated : ContourStatus::New;
}

const std::vector<Parcel>& newParcels(const TObjXML& run) {
    static const std::vector<Parcel> none;
    const PlanGeometry* geometry = run.document.geometryByName(newParcelsControl);
    return geometry ? geometry->parcels : none;
}

bool hasCoordSystem(TObjXML& run) {
    if (run.fCsId.isEmpty())
        run.note("Не указан Id системы координат.");
    return !run.fCsId.isEmpty();
}

void writeCoordinates(const TObjXML& run, TPointSimple at, XmlNode out) {
    if (run.fCsType != 0)
        std::swap(at.x, at.y);
    char room[plainDecimalRoom + 3];
    append(out, "X", coordinateText(at.x, room));
    append(out, "Y", coordinateText(at.y, room));
}

void addOldOrdinate(const TObjXML& run, const Ordinate& point, XmlNode parent) {
    addNumberedPoint(run, point, parent, "OldOrdinate");
}

XmlNode addOrdinate(const TObjXML& run, const Ordinate& point, XmlNode parent, const char* name) {
    const XmlNode element = addNumberedPoint(run, point, parent, name);
    thread_local ToleranceText tolerance;
    append(element, "DeltaGeopoint", tolerance.of(point));
    if (point.Number.contains(newPointLetter))
        append(element, "PointPref", parcel_text::newPointPrefix);
    return element;
}

XmlNode addOldAndNew(const TObjXML& run, const Ordinate& point, XmlNode parent) {
    if (!point.isNew())
        addOldOrdinate(run, point, parent);
    return addOrdinate(run, point, parent, "NewOrdinate");
}

QString typedFixing(const Ordinate& point) {
    return point.other.attr(fixingName);
}

void addFixing(const Ordinate& point, XmlNode ordinate) {
    if (const QString fixing = typedFixing(point); !fixing.isEmpty())
        ordinate.setAttr("GeopointZacrep", fixing);
}

XmlNode addPointUnit(XmlNode parent, const char* name) {
    const XmlNode unit = parent.addChild(name);
    append(unit, "TypeUnit", parcel_text::pointUnit);
    return unit;
}

const char* GeopointMethodCode(const Ordinate& point) {
    static const QHash<QString, const char*> codes = {
        {"Геодезический метод", "692001000000"},
        {"Фотограмметрический метод", "692002000000"},
        {"Картометрический метод", "692003000000"},
        {"Метод спутниковых геодезических измерений (определений)", "692005000000"},
        {"Аналитический метод", "692006000000"},
    };
    return codes.value(point.other.attr("GeopointOpred"), "692004000000");
}

QString unitNumber(const EntitySpatial& ring, size_t index) {
    return QString::number(index + 1 == ring.ordinates.size() && ring.isClosed() ? 1 : index + 1);
}

void addBorders(const EntitySpatial& ring, int ringNumber, XmlNode parent, const char* name,
                const std::function<void(const Boundary&, XmlNode)>& describe) {
    const size_t count = ring.bounds.size();
    const bool openLine = !ring.isClosed() && count < ring.ordinates.size();
    for (size_t number = 1; number <= count; ++number) {
        const XmlNode border = parent.addChild(name);
        append(border, "Point1", number);
        append(border, "Point2", number < count || openLine ? number + 1 : 1);
        append(border, "Spatial", size_t(ringNumber));
        describe(ring.bounds[number - 1], border);
    }
}

void WriteChangeBorders(const TObjXML& run, const Contour& contour, XmlNode out) {
    for (const EntitySpatial& ring : contour.rings)
        for (const Ordinate& point : ring.ordinates)
            addFixing(point, addOldAndNew(run, point, addPointUnit(out, "ChangeBorder")));
}

void WriteDeletedOrdinates(const TObjXML& run, const Contour& contour, XmlNode out) {
    for (const EntitySpatial& ring : contour.rings)
        for (const Ordinate& point : ring.ordinates)
            addOldOrdinate(run, point, out);
}

} // namespace kivo
