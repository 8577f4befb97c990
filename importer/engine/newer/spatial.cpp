#include "importer/engine/newer/readers.h"

#include "framework/core/text.h"

namespace kivo::extract {
namespace {

void recordPoint(Run& run, const Element& ordinate, TPointSimple place, Text parcelNumber) {
    const Text tolerance = ordinate.value("delta_geopoint");
    const auto value = tolerance.empty() ? 0 : tryNumber(tolerance);
    if (!value)
        run.context.ReText("Ошибка в погрешности точки: " + toQString(tolerance));
    if (run.options.IndPoints == PointsOption::None)
        return;
    const Text name = ordinate.value("num_geopoint");
    run.PutPointTestEx({place, value.value_or(0),
                        name.empty() || sameText(name, "NaN") ? ordinate.value("ord_nmb") : name, parcelNumber});
}

TGrCont readContour(Run& run, const Element& element, Text parcelNumber) {
    TGrCont contour;
    element.each({"ordinates", "ordinate"}, [&](const Element& ordinate) {
        if (const auto place = newerPoint(ordinate))
            recordPoint(run, ordinate, contour.emplace_back(*place), parcelNumber);
        else
            run.context.ReText(Format("Ошибка в координате X: %s Y: %s", toQString(ordinate.child("y").text()),
                                      toQString(ordinate.child("x").text())));
    });
    return contour;
}

} // namespace

std::optional<TPointSimple> newerPoint(const Element& ordinate) {
    const auto northing = tryNumber(ordinate.child("x").text());
    const auto easting = tryNumber(ordinate.child("y").text());
    return northing && easting ? std::optional(TPointSimple{*easting, *northing}) : std::nullopt;
}

TGrParcel Read_NewEntity_Spatial(Run& run, const Element& entity, Rings rings, Text parcelNumber) {
    TGrParcel contours;
    entity.each({"spatials_elements"}, [&](const Element& list) {
        const int count = list.childCount();
        for (int position = 0; const Element& element : list) {
            run.showDetail("Элемент %d из %d", ++position, count);
            if (!element.has("spatial_element"))
                continue;
            TGrCont contour = readContour(run, element, parcelNumber);
            if (rings == Rings::Open || (!contour.empty() && contour.front() == contour.back()))
                contours.push_back(std::move(contour));
            else
                run.report(Format("незамкнутый контур пропущен (точек: %d)", contour.size()));
        }
    });
    return contours;
}

TGrParcel Read_NewContours(Run& run, const Element& owner, Rings rings, Text parcelNumber, Steps steps) {
    TGrParcel object;
    owner.each({"contours"}, [&](const Element& list) {
        const int count = list.childCount();
        int position = 0;
        list.each({"contour"}, [&](const Element& contour) {
            if (steps == Steps::On) {
                run.showDetail("Контур %d из %d", ++position, count);
                run.stepContour(contour);
            }
            for (const Element& entity : contour)
                if (entity.has("entity_spatial"))
                    addContours(object, Read_NewEntity_Spatial(run, entity, rings, parcelNumber));
        });
    });
    return BuildAnyObjectEx(std::move(object), Repeats::Drop);
}

} // namespace kivo::extract
