#include "importer/engine/older/readers.h"

#include "framework/core/text.h"
#include "importer/engine/output/rows.h"

namespace kivo::extract {
namespace {

enum class District { Always, OnlyFirst };

void readAddress(const Element& address, District district, Location& location) {
    for (const Element& step : address) {
        const Text type = step.attribute("Type"), name = step.attribute("Name");
        if (step.has("OKATO")) {
            location.OKATO = step.text();
        } else if (step.has("KLADR")) {
            location.KLADR = step.text();
        } else if (step.has("Note")) {
            append(location.Place, ", ", step.text());
        } else if (step.has("District")) {
            if (district == District::Always || (location.Place.empty() && !name.empty()))
                append(location.Place, ", ", words({name, type}));
        } else if (step.has("Locality")) {
            append(location.Place, ", ", words({type, name}));
        } else if (step.has("City", "Street", "Level1", "Level2", "Level3")) {
            append(location.Place, ", ", words({type, name, step.attribute("Value")}));
        }
    }
}

bool CheckObjectLinear(const TGrParcel& outline, const TProjectionBounds& limits) {
    const TgxGeometryBounds working{limits.MaxX, limits.MaxY, limits.MinX, limits.MinY};
    return std::ranges::any_of(outline,
                               [&](const TGrCont& line) { return RectanglesIntersects(GetRect(line), working); });
}

/// A well or a mast is given by its centre alone, and a row holds one kind of geometry: each centre gets its own.
void writeRows(Run& run, const Realty& realty, const TGrParcel& outline) {
    if (!CheckObjectLinear(outline, run.options.bounds)) {
        if (!outline.empty())
            run.report("объект лежит вне заданных границ и записан без графики");
        else
            ++run.withoutBoundaries;
        return writeRealty(run, realty, run.lastParcel, false);
    }
    TMITable& table = run.tables[Table::Realty];
    const auto finish = [&](const TMITable&) { writeRealty(run, realty, run.lastParcel, true); };
    for (const TGrCont& contour : outline)
        if (contour.size() == 1)
            finish(table.PutPointGeometry(contour.front()));
    if (std::ranges::any_of(outline, [](const TGrCont& contour) { return contour.size() > 1; }))
        finish(table.PutPolylineGeometry(outline));
}

void readRealty(Run& run, const Element& object, Text kindCode) {
    Realty realty{.number = object.attribute("CadastralNumber"), .kind = run.GetKlassString("ВидыОб", kindCode)};
    run.showObject(realty.number);
    TGrParcel outline;
    for (const Element& child : object) {
        if (child.has("AssignationBuilding")) {
            if (child.text().size() == 12)
                realty.purpose = run.GetKlassString("Назначение зданий", child.text());
        } else if (child.has("AssignationName")) {
            realty.purpose = child.text();
        } else if (child.has("Area")) {
            realty.area = child.number();
        } else if (child.has("Address")) {
            readAddress(child, District::OnlyFirst, realty.location);
        } else if (child.has("CadastralCost")) {
            realty.cost = {numberOrZero(child.attribute("Value")),
                           run.GetKlassString("Единицы измерения АИС", child.attribute("Unit"))};
        } else if (child.has("EntitySpatial")) {
            addContours(outline, Read_ES(run, child));
        } else if (child.has("KeyParameters")) {
            for (const Element& parameter : child)
                if (parameter.has("KeyParameter"))
                    realty.keyParameters.emplace_back(
                        run.GetKlassString("Тип основного параметра", parameter.attribute("Type")),
                        numberOrZero(parameter.attribute("Value")));
        }
    }
    writeRows(run, realty, outline);
}

} // namespace

Location Read_Location(const Element& element) {
    Location location;
    for (const Element& child : element) {
        if (child.has("Name"))
            location.Place = child.text();
        else if (child.has("Address"))
            readAddress(child, District::Always, location);
    }
    return location;
}

void Read_ObjectsRealty(Run& run, const Element& list) {
    run.readList(list, "Импорт объектов недвижимости...", "", [&](const Element& item) {
        if (!item.has("ObjectRealty"))
            return;
        for (const Element& object : item) {
            if (object.has("Building"))
                readRealty(run, object, "002001002000");
            else if (object.has("Construction"))
                readRealty(run, object, "002001004000");
            else if (object.has("Uncompleted"))
                readRealty(run, object, "002001005000");
        }
    });
}

} // namespace kivo::extract
