#include "importer/engine/extents.h"

#include "framework/core/ui.h"
#include "importer/engine/newer/readers.h"
#include "importer/engine/older/readers.h"

namespace kivo::extract {
namespace {

constexpr const char* checking = "Проверка экстремумов в файле XML...";

/// A list whose records the walk counts off, as the writing pass does.
struct CheckedList {
    Text name;
    const char* message;
    const char* caption;
    std::span<const Text> contours = {};
};

constexpr CheckedList checkedLists[] = {
    {"land_records", checking, "Проверка участка: %d из %d, Номер: ", newerContourPath},
    {"build_records", checking, "Проверка здания: %d из %d, Номер: "},
    {"construction_records", checking, "Проверка сооружения: %d из %d, Номер: "},
    {"object_under_construction_records", checking, "Проверка ОНС: %d из %d, Номер: "},
    {"subject_boundaries", "", "Проверка границы: %d из %d"},
    {"municipal_boundaries", "", "Проверка границы: %d из %d"},
    {"inhabited_locality_boundaries", "", "Проверка границы: %d из %d"},
    {"coastline_boundaries", "", "Проверка границы: %d из %d"},
    {"zones_and_territories_boundaries", "", "Проверка зоны: %d из %d"},
    {"ObjectsRealty", "Импорт объектов недвижимости...", ""},
};

bool isLeftOut(const Element& group, const ImportOptions& options) {
    return (!options.WriteParcels && group.is("land_records", "Parcels") && group.parent().has("Block", "base_data")) ||
           (!options.WriteZones && group.is("Zones", "zones_and_territories_boundaries")) ||
           (!options.WriteBounds && (group.is("Bounds") || isBoundaryGroup(group))) ||
           (!options.WriteObj &&
            group.is("ObjectsRealty", "build_records", "construction_records", "object_under_construction_records"));
}

class Walk {
public:
    Walk(const ImportOptions& options, Feedback& feedback) : options_(options), feedback_(feedback) {}

    TgxGeometryBounds extent;

    void measure(const Element& element) {
        for (const Element& child : element)
            if (!measurePoint(child) && !isLeftOut(child, options_))
                measureChild(element, child);
    }

private:
    bool measurePoint(const Element& element) {
        if (element.name() == "ordinate") {
            if (const auto point = newerPoint(element))
                extent.widen(point->x, point->y);
        } else if (element.has("Ordinate")) {
            const TPointSimple point = olderPoint(element, options_.ReversXY);
            extent.widen(point.x, point.y);
        } else {
            return false;
        }
        return true;
    }

    /// The points of a spatial element, where no list is to be looked for.
    void measurePoints(const Element& element) {
        for (const Element& child : element)
            if (!measurePoint(child))
                measurePoints(child);
    }

    void measureChild(const Element& parent, const Element& child) {
        // Every list and spatial container below ends so; most other elements are passed at once.
        if (const char last = child.name().empty() ? 0 : child.name().back();
            last != 's' && last != 'a' && last != 'y' && last != 'l')
            return measure(child);
        if (child.is("Parcels") && parent.is("Cadastral_Block", "CadastralBlock")) {
            feedback_.readList(
                child, checking, "Проверка участка: %d из %d, Номер: ",
                [&](const Element& parcel) {
                    const Text number = trimmed(parcel.attribute("CadastralNumber"));
                    feedback_.showObject(number.empty() ? parcel.attribute("Definition") : number);
                    measure(parcel);
                },
                olderContourPath);
        } else if (const CheckedList* list = checkedList(child)) {
            feedback_.readList(
                child, list->message, list->caption,
                [&](const Element& record) {
                    feedback_.showObject({}); // the number is read in the writing pass only
                    if (record.is("land_record")) {
                        feedback_.protocol("Read_NewParcels");
                        for (const Element& field : record)
                            feedback_.protocol(field.name());
                    }
                    measure(record);
                },
                list->contours);
        } else if (child.is("SpatialData", "spatial_data")) {
            feedback_.context.progress.SetText({}, "Проверяем границу квартала");
            measureSteps(child, "Проверка квартала: %d из %d", &Walk::measure);
        } else if (child.is("Contours", "contours")) {
            measureSteps(child, "Контур %d из %d", &Walk::measureContour);
        } else if (isEntitySpatial(child) || child.is("spatials_elements")) {
            measureSteps(child, "Элемент %d из %d", &Walk::measurePoints);
        } else {
            measure(child);
        }
    }

    static const CheckedList* checkedList(const Element& element) {
        const auto found =
            std::ranges::find_if(checkedLists, [&](const CheckedList& list) { return element.is(list.name); });
        return found == std::end(checkedLists) ? nullptr : found;
    }

    void measureContour(const Element& contour) {
        feedback_.stepContour(contour);
        measure(contour);
    }

    /// Measures the children one by one, and tells the position within a long list.
    void measureSteps(const Element& list, const char* caption, void (Walk::*visit)(const Element&)) {
        const int count = list.childCount();
        for (int position = 0; const Element& child : list) {
            feedback_.showDetail(caption, ++position, count);
            (this->*visit)(child);
        }
    }

    const ImportOptions& options_;
    Feedback& feedback_;
};

void addMargin(double& low, double& high) {
    low -= 0.05 * (high - low);
    high += 0.05 * (high - low);
}

} // namespace

std::optional<TProjectionBounds> TestCS(const Element& root, const ImportOptions& options, Feedback& feedback) {
    Walk walk(options, feedback);
    walk.measure(root);
    if (!walk.extent.Changed())
        return std::nullopt;
    addMargin(walk.extent.XMin, walk.extent.XMax);
    addMargin(walk.extent.YMin, walk.extent.YMax);
    return TProjectionBounds{walk.extent.XMin, walk.extent.YMin, walk.extent.XMax, walk.extent.YMax};
}

} // namespace kivo::extract
