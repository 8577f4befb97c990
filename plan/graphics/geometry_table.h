#pragma once

#include "framework/ui/table_view.h"

#include <QAbstractTableModel>

namespace kivo {

class Ui;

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

} // namespace kivo
