#include "importer/engine/newer/readers.h"

#include "importer/engine/output/rows.h"

namespace kivo::extract {
namespace {

struct Circle {
    TPointSimple centre;
    double radius = 0;
};

/// An outline's elements by kind: a row of a table holds only one kind.
struct Outline {
    std::vector<Circle> points;
    TGrParcel lines;
    TGrParcel rings;
};

void FillSpatialElementNew(const Element& element, Outline& outline) {
    TGrCont contour;
    double radius = 0;
    element.each({"ordinates", "ordinate"}, [&](const Element& ordinate) {
        if (const auto place = newerPoint(ordinate)) {
            if (contour.empty())
                radius = ordinate.child("r").number();
            contour.push_back(*place);
        }
    });
    if (contour.size() == 1)
        outline.points.push_back({contour.front(), radius});
    else if (contour.size() > 3 && contour.front() == contour.back())
        outline.rings.push_back(std::move(contour));
    else if (!contour.empty())
        outline.lines.push_back(std::move(contour));
}

void readConstructionParams(const Element& params, Realty& realty) {
    realty.purpose = params.value("purpose");
    params.each({"base_parameters", "base_parameter"}, [&](const Element& parameter) {
        if (const Text area = parameter.value("area"); !area.empty()) {
            realty.area = numberOrZero(area);
            append(realty.purpose, "; ", "площадь: " + std::string(area) + "кв.м");
        }
        if (const Text height = parameter.value("height"); !height.empty())
            append(realty.purpose, "; ", "высота: " + std::string(height) + "м");
    });
}

void writeRows(Run& run, const Realty& realty, const Outline& outline) {
    TMITable& table = run.tables[Table::Realty];
    const auto finish = [&](const TMITable&) { writeRealty(run, realty, realty.number, true); };
    const size_t elements = outline.points.size() + outline.lines.size() + outline.rings.size();
    if (elements == 0) {
        ++run.withoutBoundaries;
        writeRealty(run, realty, realty.number, false);
    }
    for (const auto& [centre, radius] : outline.points) {
        const bool asCircle = radius > 0 && elements > 1; // a lone circle is a point
        if (!asCircle || run.options.WriteCenter)
            finish(table.PutPointGeometry(centre));
        if (asCircle)
            finish(table.putCircle(centre, radius));
    }
    if (!outline.lines.empty())
        finish(table.PutLinearObject(outline.lines));
    if (!outline.rings.empty())
        finish(table.PutParcel(outline.rings));
}

} // namespace

void Read_NewBuildings(Run& run, const Element& record) {
    Realty realty{.cost = {.Eiz = "руб."}};
    Outline outline;
    for (const Element& child : record) {
        if (child.is("object")) {
            const Element common = child.child("common_data");
            realty.number = common.value("cad_number");
            realty.kind = common.child("type").value("value");
            run.showObject(realty.number);
        } else if (child.is("params") && record.is("build_record")) {
            realty.area = numberOrZero(child.value("area"));
            child.each({"purpose"}, [&](const Element& purpose) { realty.purpose = purpose.value("value"); });
        } else if (child.is("params")) {
            readConstructionParams(child, realty);
        } else if (child.is("cost")) {
            realty.cost.Value = numberOrZero(child.value("value"));
        } else if (child.is("address_location")) {
            realty.location.Place = child.child("address").value("readable_address");
        } else if (child.is("contours")) {
            child.each({"contour", "entity_spatial", "spatials_elements", "spatial_element"},
                       [&](const Element& element) { FillSpatialElementNew(element, outline); });
        }
    }
    writeRows(run, realty, outline);
}

} // namespace kivo::extract
