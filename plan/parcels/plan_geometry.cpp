#include "plan/parcels/plan_geometry.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"

namespace kivo {

namespace {

/// An attribute that is held in a typed member.
template <typename Item>
struct Member {
    const char* name;
    QString (*text)(const Item&);
};

constexpr Member<Ordinate> ordinateMembers[] = {
    {"Number", [](const Ordinate& point) { return point.Number; }},
    {"X1", [](const Ordinate& point) { return coordinateText(point.at.x); }},
    {"Y1", [](const Ordinate& point) { return coordinateText(point.at.y); }},
    {"X2", [](const Ordinate& point) { return coordinateText(point.at.x); }},
    {"Y2", [](const Ordinate& point) { return coordinateText(point.at.y); }},
    {"Symbol", [](const Ordinate& point) { return QString::number(static_cast<int>(point.Symbol)); }},
};

constexpr Member<Boundary> boundaryMembers[] = {
    {"FromPoint", [](const Boundary& part) { return part.FromPoint; }},
    {"ToPoint", [](const Boundary& part) { return part.ToPoint; }},
    {"FromX", [](const Boundary& part) { return coordinateText(part.from.x); }},
    {"FromY", [](const Boundary& part) { return coordinateText(part.from.y); }},
    {"ToX", [](const Boundary& part) { return coordinateText(part.to.x); }},
    {"ToY", [](const Boundary& part) { return coordinateText(part.to.y); }},
    {"Style", [](const Boundary& part) { return QString::number(static_cast<int>(part.Style)); }},
};

template <typename Item, size_t count>
const Member<Item>* findMember(const Member<Item> (&members)[count], const QString& name) {
    for (const auto& member : members)
        if (EqualText(name, member.name))
            return &member;
    return nullptr;
}

void readAttributes(XmlNode element, GeometryAttributes& target) {
    for (const XmlAttribute& attribute : element.attributes())
        target.setAttr(attribute.name, attribute.value);
}

/// The attributes that no member holds.
template <typename Item, size_t count>
GeometryAttributes readOther(XmlNode element, const Member<Item> (&members)[count]) {
    GeometryAttributes other;
    for (const pugi::xml_attribute attribute : element.raw().attributes())
        if (std::ranges::none_of(members, [&](const auto& member) { return !qstricmp(member.name, attribute.name()); }))
            other.setAttr(attribute.name(), attribute.value());
    return other;
}

double readCoordinate(XmlNode element, const char* name) {
    const QString text = element.attr(name);
    const std::optional<double> value = TryStrToFloat(text);
    if (!value || !std::isfinite(*value))
        throw EConvertError(Format("Некорректная координата %s=\"%s\" точки \"%s\" (%s).", name, text,
                                   element.attr("Number", element.attr("FromPoint")), element.path()));
    return *value;
}

Ordinate readOrdinate(XmlNode element) {
    Ordinate point{element.attr("Number"), {readCoordinate(element, "X1"), readCoordinate(element, "Y1")}};
    const int symbol = StrToIntDef(element.attr("Symbol"), 0);
    if (symbol >= 1 && symbol <= 3)
        point.Symbol = static_cast<PointSymbol>(symbol);
    else if (!point.Number.isEmpty() && !point.isNew())
        point.Symbol = PointSymbol::Existing;
    point.other = readOther(element, ordinateMembers);
    return point;
}

/// What the element leaves out is taken from the points that it lies between.
Boundary readBoundary(XmlNode element, const EntitySpatial& ring) {
    Boundary part;
    if (const size_t index = ring.bounds.size(); index + 1 < ring.ordinates.size()) {
        const Ordinate& from = ring.ordinates[index];
        const Ordinate& to = ring.ordinates[index + 1];
        part = {from.Number, to.Number, from.at, to.at};
    }
    part.FromPoint = element.attr("FromPoint", part.FromPoint);
    part.ToPoint = element.attr("ToPoint", part.ToPoint);
    if (element.hasAttr("FromX")) {
        part.from = {readCoordinate(element, "FromX"), readCoordinate(element, "FromY")};
        part.to = {readCoordinate(element, "ToX"), readCoordinate(element, "ToY")};
    }
    part.Style = StrToIntDef(element.attr("Style"), 1) == 1 ? BoundaryStyle::New : BoundaryStyle::Existing;
    part.other = readOther(element, boundaryMembers);
    return part;
}

EntitySpatial readRing(XmlNode element) {
    EntitySpatial ring;
    readAttributes(element, ring);
    for (XmlNode list : childrenNamed(element, "Ordinates"))
        for (XmlNode point : childrenNamed(list, "Ordinate"))
            ring.ordinates.push_back(readOrdinate(point));
    for (XmlNode list : childrenNamed(element, "Bounds"))
        for (XmlNode part : childrenNamed(list, "Boundary"))
            ring.bounds.push_back(readBoundary(part, ring));
    return ring;
}

XmlNode writeAttributes(XmlNode element, const GeometryAttributes& source) {
    for (const XmlAttribute& attribute : source.attributes())
        element.setAttr(attribute.name, attribute.value);
    return element;
}

template <typename Item, size_t count>
void writeItems(XmlNode list, const char* name, const std::vector<Item>& items, const Member<Item> (&members)[count]) {
    for (const Item& item : items) {
        const XmlNode element = list.addChild(name);
        for (const auto& member : members)
            element.setAttr(member.name, member.text(item));
        writeAttributes(element, item.other);
    }
}

template <typename Items>
Extent unitedExtent(const Items& items) {
    Extent extent;
    for (const auto& item : items)
        extent.add(item.extent());
    return extent;
}

} // namespace

int GeometryAttributes::indexOf(const QString& name) const {
    for (int index = 0; index < attributes_.size(); ++index)
        if (attributes_[index].name.size() == name.size() && EqualText(attributes_[index].name, name))
            return index;
    return -1;
}

QString GeometryAttributes::attr(const QString& name, const QString& fallback) const {
    const int index = indexOf(name);
    return index < 0 ? fallback : attributes_[index].value;
}

double GeometryAttributes::number(const QString& name) const {
    const QString text = attr(name);
    return isBlank(text) ? 0 : StrToFloat(text);
}

void GeometryAttributes::setAttr(const QString& name, const QString& value) {
    const int index = indexOf(name);
    if (index < 0)
        attributes_.append({name, value});
    else if (attributes_.at(index).value != value)
        attributes_[index].value = value;
}

void GeometryAttributes::removeAttr(const QString& name) {
    if (const int index = indexOf(name); index >= 0)
        attributes_.remove(index);
}

bool GeometryAttributes::operator==(const GeometryAttributes& other) const {
    return std::ranges::equal(attributes_, other.attributes_, [](const XmlAttribute& a, const XmlAttribute& b) {
        return a.name == b.name && a.value == b.value;
    });
}

bool Ordinate::hasAttr(const QString& name) const {
    return findMember(ordinateMembers, name) || other.hasAttr(name);
}

QString Ordinate::attr(const QString& name, const QString& fallback) const {
    const auto* member = findMember(ordinateMembers, name);
    return member ? member->text(*this) : other.attr(name, fallback);
}

bool Boundary::hasAttr(const QString& name) const {
    return findMember(boundaryMembers, name) || other.hasAttr(name);
}

QString Boundary::attr(const QString& name, const QString& fallback) const {
    const auto* member = findMember(boundaryMembers, name);
    return member ? member->text(*this) : other.attr(name, fallback);
}

bool EntitySpatial::isOuter() const {
    return attr("BoundType", parcel_text::outerRing) == parcel_text::outerRing;
}

bool EntitySpatial::isClosed() const {
    return ordinates.size() > 3 && ordinates.front().at == ordinates.back().at;
}

std::vector<TPointSimple> EntitySpatial::points() const {
    std::vector<TPointSimple> points(ordinates.size());
    std::ranges::transform(ordinates, points.begin(), &Ordinate::at);
    return points;
}

Extent Contour::extent() const {
    Extent extent;
    for (const EntitySpatial& ring : rings)
        for (const Ordinate& point : ring.ordinates)
            extent.add(point.at);
    return extent;
}

Extent Parcel::extent() const {
    return unitedExtent(contours);
}

bool isRegisteredEntry(const Parcel& parcel) {
    return Trim(parcel.attr("EZStatus")) == parcel_text::statusExisting;
}

Extent PlanGeometry::extent() const {
    return unitedExtent(parcels);
}

const Parcel* PlanGeometry::GetParcelData(int index) const {
    return index >= 0 && index < GetParcelCount() ? &parcels[index] : nullptr;
}

bool PlanGeometry::TestBounds() const {
    bool found = false;
    for (const Parcel& parcel : parcels)
        forEachRing(parcel, [&](const EntitySpatial& ring) { found = found || !ring.bounds.empty(); });
    return found;
}

PlanGeometry PlanGeometry::read(XmlNode element) {
    PlanGeometry geometry;
    readAttributes(element, geometry);
    for (XmlNode parcelElement : childrenNamed(element, "Parcel")) {
        Parcel& parcel = geometry.parcels.emplace_back();
        readAttributes(parcelElement, parcel);
        for (XmlNode contourElement : childrenNamed(parcelElement, "Contour")) {
            Contour& contour = parcel.contours.emplace_back();
            readAttributes(contourElement, contour);
            for (XmlNode ringElement : childrenNamed(contourElement, "EntitySpatial"))
                contour.rings.push_back(readRing(ringElement));
        }
    }
    return geometry;
}

void PlanGeometry::write(XmlNode element) const {
    writeAttributes(element, *this);
    for (const Parcel& parcel : parcels) {
        const XmlNode parcelElement = writeAttributes(element.addChild("Parcel"), parcel);
        for (const Contour& contour : parcel.contours) {
            const XmlNode contourElement = writeAttributes(parcelElement.addChild("Contour"), contour);
            for (const EntitySpatial& ring : contour.rings) {
                const XmlNode ringElement = writeAttributes(contourElement.addChild("EntitySpatial"), ring);
                writeItems(ringElement.addChild("Ordinates"), "Ordinate", ring.ordinates, ordinateMembers);
                if (!ring.bounds.empty())
                    writeItems(ringElement.addChild("Bounds"), "Boundary", ring.bounds, boundaryMembers);
            }
        }
    }
}

XmlDocument PlanGeometry::toDocument() const {
    XmlDocument document("PlanGeometry");
    write(document.root());
    return document;
}

QString coordinateText(double value) {
    const QString text = plainDecimal(value);
    const int point = text.indexOf('.');
    return point < 0 ? text + ".00" : text.leftJustified(point + 3, '0');
}

QString contourDesignation(const QString& parcel, const QString& number) {
    const QString typed = Trim(number);
    if (typed.isEmpty() || Trim(parcel).isEmpty() || (typed.contains('(') && typed.endsWith(')')))
        return typed;
    return Trim(parcel) + "(" + typed + ")";
}

QString displayFormula(const QString& formula) {
    return QString(formula).replace('?', "∆").replace('v', "√");
}

} // namespace kivo
