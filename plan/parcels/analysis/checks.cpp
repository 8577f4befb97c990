#include "plan/parcels/analysis/checks.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"

#include <set>

namespace kivo {

namespace {

using Element = TDadezuObj::Element;

/// Points of two objects that are closer than this, in metres, coincide.
constexpr double coincidence = 0.01;

/// A check that has passed until it is given a finding.
class Check {
public:
    Check(const QString& caption, const char* failure) : item_{caption, verdict::passed}, failure_(failure) {}

    AnalysisItem& inform(const QString& text) { return item_.items.emplace_back(AnalysisItem{.Text = text}); }
    AnalysisItem& report(const QString& text) {
        item_.Resume = failure_;
        return inform(text);
    }
    void include(Check&& part) {
        if (part.item_.Resume != verdict::passed)
            item_.Resume = failure_;
        item_.items.push_back(std::move(part.item_));
    }
    AnalysisItem take() { return std::move(item_); }

private:
    AnalysisItem item_;
    const char* failure_;
};

QString segmentText(const Element& element, int segment) {
    const TPointSimple from = element.ring.fPoints()[segment];
    const TPointSimple to = element.ring.fPoints()[segment + 1];
    return Format("Контур %d элемент %d. Отрезок от x: %s y: %s до x: %s y: %s", element.contour, element.number,
                  FormatFloat2(from.x), FormatFloat2(from.y), FormatFloat2(to.x), FormatFloat2(to.y));
}

void findDuplicates(const Element& element, Check& check) {
    const std::vector<TPointSimple>& points = element.ring.fPoints();
    for (size_t k = 1; k < points.size(); ++k)
        if (closerThan(points[k - 1], points[k], fAnTol))
            check.report(Format("Контур %d элемент %d. Точка x: %s y: %s дублируется (индексы точек %d и %d).",
                                element.contour, element.number, FormatFloat2(points[k - 1].x),
                                FormatFloat2(points[k - 1].y), k, k + 1));
}

void findCrossings(const TDadezuObj& object, const TDadezuObj& other, Check& check) {
    for (const Element* a : object.elementsNear(other.extent())) {
        for (int segment : a->ring.segmentsNear(other.extent())) {
            const TPointSimple from = a->ring.fPoints()[segment];
            const TPointSimple to = a->ring.fPoints()[segment + 1];
            const Extent box = Extent::of(from, to);
            for (const Element* b : other.elementsNear(box))
                for (int crossed : b->ring.segmentsNear(box))
                    if (SegmentsCross(from, to, b->ring.fPoints()[crossed], b->ring.fPoints()[crossed + 1]))
                        check.report(segmentText(*a, segment) + " с " + segmentText(*b, crossed));
        }
    }
}

/// Whether `inner` lies on the land that the ring `outer` of `owner` bounds. An island in a hole does not.
bool covers(const TDadezuObj& owner, const Element& outer, const Element& inner) {
    if (outer.isHole || !ContourInContour(outer.ring, inner.ring))
        return false;
    if (inner.isHole && ContourInContour(inner.ring, outer.ring))
        return false;
    return std::ranges::none_of(owner.holesNear(outer, inner.ring.extent()),
                                [&](const Element* hole) { return ContourInContour(hole->ring, inner.ring); });
}

/// The points of `b` on the land that the ring `a` of `owner` bounds.
std::vector<TPointSimple> intrusions(const TDadezuObj& owner, const Element& a, const Element& b) {
    std::vector<TPointSimple> points = innerPoints(a.ring, b.ring);
    std::erase_if(points, [&](TPointSimple point) {
        return std::ranges::any_of(owner.holesNear(a, Extent::of(point, point)), [&](const Element* hole) {
            return PointInContour(point, hole->ring) != PointPlace::Outside;
        });
    });
    return points;
}

/// The new parcel `object` against `other`.
class PairCheck {
public:
    PairCheck(const TDadezuObj& object, const TDadezuObj& other, bool quarterMode)
        : object_(object), other_(other), quarterMode_(quarterMode) {}

    AnalysisItem run() {
        Check pair = start(Format("Проверка пересечений с %s (%s) (%s)", other_.ObjectType, other_.CadastralNumber,
                                  other_.Definition));
        Check crossings = start("Пересечения участков границ");
        findCrossings(object_, other_, crossings);
        pair.include(std::move(crossings));
        pair.include(containment());
        pair.include(partialOverlap());
        if (!quarterMode_)
            pair.include(nearlyEqualPoints());
        return pair.take();
    }

private:
    Check start(const QString& caption) const { return {caption, quarterMode_ ? verdict::warning : verdict::failed}; }

    Check containment() {
        Check check = start("Проверка вхождений полностью");
        for (const Element& a : object_.elements()) {
            bool inside = false;
            for (const Element* b : other_.elementsNear(a.ring.extent()))
                inside = compareRings(a, *b, check) || inside;
            if (!quarterMode_ || inside || a.isHole)
                continue;
            for (const Element& b : other_.elements())
                if (!b.isHole)
                    check.report(Format("Контур %d элемент %d проверяемого объекта выходит за пределы Контура %d "
                                        "элемента %d объекта.",
                                        a.contour, a.number, b.contour, b.number));
        }
        return check;
    }

    /// True when `a` lies inside `b`.
    bool compareRings(const Element& a, const Element& b, Check& check) {
        const bool inside = covers(other_, b, a);
        // A parcel that fills its whole quarter is merely inside it.
        if (!(inside && quarterMode_ && !b.isHole) && covers(object_, a, b)) {
            check.report(Format("Контур %d элемент %d объекта полностью попадает внутрь Контура %d элемента %d "
                                "проверяемого объекта.",
                                b.contour, b.number, a.contour, a.number));
            nested_.insert(&b);
        }
        if (inside) {
            const QString text = Format("Контур %d элемент %d проверяемого объекта полностью попадает внутрь Контура "
                                        "%d элемента %d объекта.",
                                        a.contour, a.number, b.contour, b.number);
            quarterMode_ ? check.inform(text) : check.report(text);
            nested_.insert(&b);
        }
        return inside;
    }

    Check partialOverlap() const {
        Check check = start("Проверка частичного пересечения объектов");
        for (const Element* a : object_.elementsNear(other_.extent())) {
            for (const Element* b : other_.elementsNear(a->ring.extent())) {
                if (a->isHole || nested_.contains(b))
                    continue;
                const std::vector<TPointSimple> points = intrusions(object_, *a, *b);
                if (points.empty())
                    continue;
                AnalysisItem& overlap = check.report(Format("Контур %d элемент %d объекта частично пересекается с "
                                                            "Контуром %d элементом %d проверяемого объекта.",
                                                            b->contour, b->number, a->contour, a->number));
                for (TPointSimple point : points)
                    overlap.items.push_back(
                        {.Text = Format("Обнаружены точки (%s, %s) объекта, расположенные в границах проверяемого.",
                                        FormatFloat2(point.x), FormatFloat2(point.y))});
            }
        }
        return check;
    }

    Check nearlyEqualPoints() const {
        Check check = start("Равенство координат смежных объектов");
        const Extent reach = other_.extent().grown(fAnTol);
        for (const Element* a : object_.elementsNear(reach))
            for (int point : a->ring.segmentsNear(reach))
                comparePoint(*a, a->ring.fPoints()[point], check);
        return check;
    }

    void comparePoint(const Element& a, TPointSimple point, Check& check) const {
        const Extent around = Extent::of(point, point).grown(fAnTol);
        for (const Element* b : other_.elementsNear(around)) {
            for (int index : b->ring.segmentsNear(around)) {
                const TPointSimple twin = b->ring.fPoints()[index];
                if (closerThan(point, twin, fAnTol) && !closerThan(point, twin, coincidence))
                    check.report(Format("Контур %d элемент %d. Точка (%s, %s) не совпадает с точкой Контур %d элемент "
                                        "%d. (%s, %s)",
                                        a.contour, a.number, FormatFloat2(point.x), FormatFloat2(point.y), b->contour,
                                        b->number, FormatFloat2(twin.x), FormatFloat2(twin.y)));
            }
        }
    }

    const TDadezuObj& object_;
    const TDadezuObj& other_;
    const bool quarterMode_;
    std::set<const Element*> nested_; ///< the other object's rings that contain or are contained
};

} // namespace

AnalysisItem CheckObjectTopology(const TDadezuObj& object) {
    Check check("Проверка самопересечений", verdict::failed);
    for (const Element& element : object.elements())
        findDuplicates(element, check);
    findCrossings(object, object, check);
    return check.take();
}

AnalysisItem CheckObjectPair(const TDadezuObj& object, const TDadezuObj& other, bool quarterMode) {
    return PairCheck(object, other, quarterMode).run();
}

} // namespace kivo
