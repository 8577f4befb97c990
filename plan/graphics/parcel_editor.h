#pragma once

#include "framework/ui/table_view.h"
#include "plan/parcels/take.h"

#include <QAbstractTableModel>

namespace kivo {

class TComplexControl;
class Ui;
struct FormContext;

/// Names a parcel, a contour, a ring, or a point or boundary part of a ring; the levels below it are -1.
struct GeometryPlace {
    int parcel = -1;
    int contour = -1;
    int ring = -1;
    int item = -1;
    bool operator==(const GeometryPlace&) const = default;
};

struct GeometryColumn {
    QString caption;
    std::function<QString(const GeometryPlace&)> text;
    /// Absent in a column that is only shown. Raises to refuse the text.
    std::function<void(const GeometryPlace&, const QString&)> setText;
    /// Which rows have a cell here; absent for all.
    std::function<bool(const GeometryPlace&)> appliesTo;
    CellEditor editor;
    bool isNumber = false;
    bool isShared = false; ///< its value is often the same in every row, and can be copied to all
    /// Which of its cells can be edited; absent for all.
    std::function<bool(const GeometryPlace&)> editableIn;
};

/// A grid of the graphics field. It holds only the places of its rows: every cell is read from, and written to, the
/// geometry itself.
class GeometryTable : public QAbstractTableModel {
public:
    GeometryTable(QWidget* parent, const QString& name, std::vector<GeometryColumn> columns, Ui& ui);

    TableView& view() { return *view_; }
    /// The focus stays on its place when that is still there, else on its row. With the same rows, only repaints.
    void setPlaces(std::vector<GeometryPlace> places);
    const std::vector<GeometryPlace>& places() const { return places_; }
    /// Names nothing when no row is focused.
    GeometryPlace focusedPlace() const;
    void focusPlace(const GeometryPlace& place);
    const GeometryColumn& column(int index) const { return columns_.at(index); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    bool hasCell(const QModelIndex& index) const;

    std::vector<GeometryColumn> columns_;
    std::vector<GeometryPlace> places_;
    Ui& ui_;
    TableView* view_;
};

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
