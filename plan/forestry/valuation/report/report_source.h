// What the valuation report reads: the valuation control's two tables as its grid shows them, and its look-ups.
#pragma once

#include "framework/core/variant.h"

#include <QString>

#include <optional>
#include <vector>

namespace kivo::forest {

/// Target uses of a stand.
constexpr int protectiveForests = 100000;
constexpr int exploitableForests = 200000;
constexpr int reserveForests = 300000;

/// An entry of a column's drop-down list: the text shown for a code.
struct ListEntry {
    QString text;
    Variant value;
};

/// A field of one of the control's tables, with what its grid column shows.
struct GridField {
    QString name;
    QString caption;
    int width = 10; ///< in characters
    bool shown = true;
    /// The column shows its codes through a list (an image combo box); `list` may still be empty.
    bool hasList = false;
    std::vector<ListEntry> list;
};

/// One of the control's in-memory tables: fields in table order, each record with one value a field (Null where
/// the table holds none).
struct GridTable {
    std::vector<GridField> fields;
    std::vector<std::vector<Variant>> records;

    /// The field of that name in any letter case.
    std::optional<size_t> field(const QString& name) const;
    /// The value of the named field; Null when the table has no such field.
    const Variant& value(size_t record, const QString& name) const;
    /// The same with the field found beforehand, for walks over every record.
    const Variant& value(size_t record, std::optional<size_t> field) const;
};

/// A group of stands by target use, as the control's `CelNaz` builds them.
struct TCel {
    int cel = 0;           ///< target use of the group
    int cat = 0;           ///< protective category of its first stand
    int urcnt = 0;         ///< number of distinct tracts
    std::vector<int> arur; ///< the tracts, each once, in order of first appearance
};

/// A parcel of the document's graphics, as the assortment sheet walks them.
struct TParcel {
    int id = 0; ///< its cadastral number when that is a whole number, else 0
    QString name;
    int count = 0;
};

/// The valuation control (the control named "MDO"), as far as the report uses it. Its look-ups may ask the GIS and
/// raise what it raises.
class ValuationControl {
public:
    virtual ~ValuationControl() = default;

    /// The stand table (`dxMemData1_1`) and the species table (`dxMemData1_2`).
    virtual const GridTable& stands() const = 0;
    virtual const GridTable& species() const = 0;

    /// Detach the grid from the tables for a walk, and attach it again.
    virtual void DataOff() = 0;
    virtual void DataOn() = 0;
    /// The species types met, as a comma list in neuter form; reads the species classifier for GetPorName.
    virtual QString GetHoz() = 0;
    /// The target-use words, as a comma list; rebuilds arCel.
    virtual QString CelNaz() = 0;
    virtual const std::vector<TCel>& arCel() const = 0;
    virtual QString GetUroch(int tract) = 0;
    virtual QString GetCatProtectName(int code) = 0;
    virtual QString GetPorName(const QString& code) = 0;
    /// -1 for a code the species classifier does not hold.
    virtual int GetPorId(const QString& code) = 0;
    /// Fills the drop-down lists of the stand table's code columns.
    virtual void ChangeLists() = 0;
};

/// Detaches the grid for the length of a scope and attaches it again however the scope ends.
class DetachedGrid {
public:
    explicit DetachedGrid(ValuationControl* control) : control_(control) {
        if (control_)
            control_->DataOff();
    }
    ~DetachedGrid() {
        if (control_)
            control_->DataOn();
    }
    DetachedGrid(const DetachedGrid&) = delete;
    DetachedGrid& operator=(const DetachedGrid&) = delete;

private:
    ValuationControl* control_;
};

/// What the report takes from the document besides the control.
struct ReportSettings {
    bool GroupCategoryProtect = false; ///< "/DovoToGKN/Title/GroupCategoryProtect"
    bool ShowEmptyLots = false;        ///< "/DovoToGKN/Title/ShowEmptyLots"
    bool SplitParcels = false;         ///< "/DovoToGKN/Title/SplitParcels"
    QString declarant;                 ///< "/DovoToGKN/Title/Declarant"
    QString name;                      ///< "/DovoToGKN/Title/Name"
    QString forestry;                  ///< "/DovoToGKN/Title/TerLeshoz"
    QString subforestry;               ///< "/DovoToGKN/Title/UchLeshoz"
    /// The parcels of the graphics field "NewParcel", in document order.
    std::vector<TParcel> parcels;
};

} // namespace kivo::forest
