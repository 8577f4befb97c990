#pragma once

#include "plan/graphics/geometry_table.h"
#include "plan/parcels/take.h"

namespace kivo {

class TComplexControl;
struct FormContext;

/// What the graphics of a document outside the cadastral family holds: the forester's cutting areas.
constexpr auto cuttingArea = "Лесосека";

/// The changes that a graphics field makes to its parcels. Each one brings up to date what depends on it, and tells the
/// document; one that raises leaves the parcels as they were.
class ParcelEditor {
public:
    ParcelEditor(TComplexControl& control, Ui& ui) : control_(control), ui_(ui) {}

    const TComplexControl& control() const { return control_; }
    const PlanGeometry& geometry() const;
    bool isTechnicalPlan() const;
    /// Whether the objects are parcels of the registry, with its numbers, errors of area and marks of points; the
    /// forester's cutting areas have none of them.
    bool holdsRegistryParcels() const;
    /// Whether an object may be something else than an area.
    bool takesLines() const;
    /// The type of new objects.
    QString ObjectTypeStr() const;

    // These raise std::out_of_range for a place that is not there.
    const GeometryAttributes& element(const GeometryPlace& place) const; ///< a parcel, a contour or a ring
    const EntitySpatial& ring(const GeometryPlace& place) const;

    /// Adds the selected objects, or puts them in place of the present ones.
    void take(const HostSelection& selection, bool replace);
    /// `reshaped` are measured again.
    void setParcels(std::vector<Parcel> parcels, const std::vector<int>& reshaped = {});

    /// Of a parcel or a contour. Area brings new errors, and Status a new area.
    void setAttribute(const GeometryPlace& place, const QString& name, const QString& value);
    /// Changes what describes points or boundary parts, but not where they lie.
    void describe(const GeometryPlace& place, const std::function<void(EntitySpatial&)>& edit);
    /// Moves, adds or removes points: the parcel is measured, and the document's points are numbered, again.
    void reshape(const GeometryPlace& place, const std::function<void(EntitySpatial&)>& edit);

private:
    /// Edits one parcel, and puts it back when that fails.
    void change(const GeometryPlace& place, const std::function<void(Parcel&)>& edit);
    void measure(int parcel);
    void renumber(bool checkContours);

    TComplexControl& control_;
    Ui& ui_;
};

// The columns of the three grids of a graphics field. The editor and the form must outlive them.

/// Parcels, with their contours and rings indented below them.
std::vector<GeometryColumn> treeColumns(ParcelEditor& editor, FormContext& form);
std::vector<GeometryColumn> pointColumns(ParcelEditor& editor);
std::vector<GeometryColumn> boundaryColumns(ParcelEditor& editor);

} // namespace kivo
