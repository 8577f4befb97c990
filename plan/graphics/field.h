#pragma once

#include "plan/graphics/graphics.h"
#include "plan/graphics/parcel_editor.h"

#include <QWidget>

class QBoxLayout;
class QLabel;
class QTabWidget;
class QToolButton;

namespace kivo {

/// The graphics field of a form: the tree of parcels, and the points and boundary parts of the entry that is focused
/// in it. Its grids are named "parcels", "points" and "bounds".
class TObjGraphic : public QWidget {
public:
    TObjGraphic(TComplexControl& control, FormContext& form, SelectionSource selection, QWidget* parent);
    ~TObjGraphic() override;

private:
    void MakeControls();
    QToolButton* addButton(QBoxLayout& bar, const char* name, const char* picture, const QString& hint,
                           void (TObjGraphic::*command)());
    QWidget* makeDetails();
    void Grid1Refresh();
    void Grid2Refresh();
    void enableButtons();
    GeometryTable& shownDetails() const;
    /// The focused ring, or the first one of the focused parcel or contour.
    std::optional<GeometryPlace> focusedRing() const;

    void takeSelection();
    void showNavigator();
    void deleteParcel();
    void deleteAll();
    void addPoint();
    void deletePoint();
    void copyToAllRows();

    TComplexControl& control_;
    FormContext& form_;
    SelectionSource selection_;
    ParcelEditor editor_;
    GeometryTable* parcels_;
    GeometryTable* points_;
    GeometryTable* bounds_;
    QTabWidget* tabs_ = nullptr;
    QLabel* summary_ = nullptr;
    /// Each button with the test of whether it can do anything now.
    std::vector<std::pair<QToolButton*, std::function<bool()>>> conditionalButtons_;
};

} // namespace kivo
