#include "importer/engine/older/readers.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"

namespace kivo::extract {
namespace {

bool isUnit(const Element& element) {
    return element.has("SpelementUnit", "Spelement_Unit");
}

double requiredNumber(Text text, const char* what) {
    if (const auto number = tryNumber(text))
        return *number;
    throw EConvertError(Format("Ошибка в %s точки: \"%s\" не является числом.", what, toQString(text)));
}

/// Ordinates that are all numbered "1", or not at all, leave the numbering to their units.
bool isNumberedByUnits(const Element& element) {
    for (const Element& unit : element) {
        if (!isUnit(unit))
            continue;
        if (unit.attribute("Su_Nmb", "SuNmb").empty())
            return false;
        for (const Element& ordinate : unit)
            if (const Text number = ordinate.attribute("Ord_Nmb", "OrdNmb"); ordinate.has("Ordinate") && number != "1")
                return number.empty();
    }
    return true;
}

Text pointNumber(Run& run, const Element& unit, const Element& ordinate) {
    const Text ofUnit = unit.attribute("Su_Nmb", "SuNmb");
    if (!CText(toQString(unit.attribute("Type_Unit", "TypeUnit")), "Точка"))
        return ofUnit;
    const Text ofOrdinate = ordinate.attribute("Ord_Nmb", "OrdNmb");
    if (ofUnit.empty() != ofOrdinate.empty())
        run.numberedByUnits = ofOrdinate.empty();
    const Text geopoint = ordinate.attribute("Num_Geopoint", "NumGeopoint");
    return !geopoint.empty() ? geopoint : run.numberedByUnits ? ofUnit : ofOrdinate;
}

bool isSpatialElement(const Element& element) {
    return element.has("SpatialElement", "Spatial_Element");
}

TGrCont readContour(const Element& element, bool reversXY, const auto& visit) {
    TGrCont contour;
    for (const Element& unit : element)
        if (isUnit(unit))
            for (const Element& ordinate : unit)
                if (ordinate.has("Ordinate"))
                    visit(unit, ordinate, contour.emplace_back(olderPoint(ordinate, reversXY)));
    return contour;
}

} // namespace

TPointSimple olderPoint(const Element& ordinate, bool reversXY) {
    const double x = requiredNumber(ordinate.attribute("X"), "координате");
    const double y = requiredNumber(ordinate.attribute("Y"), "координате");
    return reversXY ? TPointSimple{x, y} : TPointSimple{y, x};
}

TGrParcel Read_ES(const Run& run, const Element& entity) {
    TGrParcel contours;
    for (const Element& element : entity)
        if (isSpatialElement(element))
            contours.push_back(readContour(element, run.options.ReversXY, [](const auto&...) {}));
    return contours;
}

TGrParcel Read_Entity_Spatial(Run& run, const Element& entity, Text parcelNumber) {
    const bool wantsPoints = run.options.IndPoints != PointsOption::None;
    const auto record = [&](const Element& unit, const Element& ordinate, TPointSimple place) {
        if (!wantsPoints)
            return;
        const Text tolerance = ordinate.attribute("Delta_Geopoint", "DeltaGeopoint");
        run.PutPointTestEx({place, tolerance.empty() ? 0 : requiredNumber(tolerance, "погрешности"),
                            pointNumber(run, unit, ordinate), parcelNumber});
    };
    TGrParcel rings;
    const int count = entity.childCount();
    for (int position = 0; const Element& element : entity) {
        run.showDetail("Элемент %d из %d", ++position, count);
        if (!isSpatialElement(element))
            continue;
        if (wantsPoints && !run.numberedByUnits)
            run.numberedByUnits = isNumberedByUnits(element);
        rings.push_back(readContour(element, run.options.ReversXY, record));
    }
    return BuildAnyObjectEx(std::move(rings));
}

TGrParcel Read_Contours(Run& run, const Element& contours, Text parcelNumber) {
    TGrParcel object;
    const int count = contours.childCount();
    int position = 0;
    contours.each({"Contour"}, [&](const Element& contour) {
        run.showDetail("Контур %d из %d", ++position, count);
        run.stepContour(contour);
        for (const Element& entity : contour)
            if (isEntitySpatial(entity))
                addContours(object, Read_Entity_Spatial(run, entity, parcelNumber));
    });
    return object;
}

} // namespace kivo::extract
