#pragma once

#include "framework/ui/dialog.h"
#include "plan/parcels/plan_geometry.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace kivo {

class Ui;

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
