#pragma once

#include "framework/ui/dialog.h"
#include "plan/graphics/graphics.h"
#include "plan/graphics/parcel_editor.h"
#include "plan/parcels/plan_geometry.h"

#include <QWidget>

class QBoxLayout;
class QLabel;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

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

/// The tree of parcels, contours and rings, in which they are reordered, added and deleted; or only chosen.
class TfrmNavigator : public Dialog {
public:
    enum class Mode { Edit, Choose };

    /// The geometry must outlive the dialog. `objectType` is that of parcels that have none, and of new ones.
    TfrmNavigator(const QString& caption, const PlanGeometry& geometry, const QString& objectType, Mode mode, Ui& ui);

    struct Result {
        std::vector<Parcel> parcels; ///< in the order of the tree
        std::vector<int> reshaped;   ///< those of them that gained or lost a contour or a ring
    };
    Result outcome() const;
    /// The position in the tree of the chosen entry's parcel, or -1.
    int chosenParcel() const;
    /// The chosen parcel or contour as it was given; null for anything else.
    const GeometryAttributes* chosenElement() const;

private:
    void fill(bool withRings);
    void addButtons();
    QTreeWidgetItem* selNode() const;
    int nextNumber(int level) const;
    void addEntry(QTreeWidgetItem* parent);
    void BtnAddClick();
    void BtnAddCHildClick();
    void BtnDelClick();
    void moveEntry(int step);

    const PlanGeometry& geometry_;
    const QString objectType_;
    Ui& ui_;
    QTreeWidget* tree_;
};

/// Lets the user choose a parcel or a contour, and gives its formula; empty when there is none or on a cancel.
QString chooseFormula(const PlanGeometry& geometry, Ui& ui);

} // namespace kivo
