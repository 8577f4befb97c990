#pragma once

#include "plan/document/model/control.h"

#include <QHash>

#include <memory>
#include <vector>

namespace kivo {

/// The controls and sections of a form in description order, and the look-ups by which every value is found.
/// Paths, names and titles match with Latin letters in any case; the first match wins; a miss gives null or empty.
class TXSDControl {
public:
    /// Every control, those of record pages too (each after its list).
    const std::vector<TComplexControl*>& controls() { return controls_; }
    std::vector<const TComplexControl*> controls() const { return {controls_.begin(), controls_.end()}; }
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TComplexControl* Control(int index);
    const TComplexControl* Control(int index) const;

    TComplexControl* ControlByXSDPath(const QString& path);
    const TComplexControl* ControlByXSDPath(const QString& path) const;
    TComplexControl* ControlByControlName(const QString& name);
    const TComplexControl* ControlByControlName(const QString& name) const;
    /// The first control whose path contains the text, in exact case.
    TComplexControl* ControlByXSDPathSub(const QString& text);
    const TComplexControl* ControlByXSDPathSub(const QString& text) const;
    TComplexControl* firstOfType(TControlType type);
    const TComplexControl* firstOfType(TControlType type) const;

    /// The table of the section at this path (of a choice, the chosen alternative's).
    Table* tableByXSDPath(const QString& path);
    const Table* tableByXSDPath(const QString& path) const;
    /// The parcels of the graphics field with this name: "NewParcel", "ExistParcel".
    PlanGeometry* geometryByName(const QString& name);
    const PlanGeometry* geometryByName(const QString& name) const;

    const std::vector<TGroupControl*>& groups() { return groups_; }
    std::vector<const TGroupControl*> groups() const { return {groups_.begin(), groups_.end()}; }
    TGroupControl* GroupByIndex(int id);
    const TGroupControl* GroupByIndex(int id) const;
    TGroupControl* GroupByCaption(const QString& title);
    const TGroupControl* GroupByCaption(const QString& title) const;

    /// TComplexControl::value() of the control at the path; with `realText` a fixed list gives its shown text.
    /// A table gives the non-null cells of `column`, joined by "; ".
    QString GetValueByXSDPath(const QString& path, bool realText = false, int column = 0) const;
    /// The text of one row of the column with this path, in a table or in a chosen alternative (there a date reads
    /// "yyyy-mm-dd").
    QString GetCellByXSDPath(const QString& path, int row) const;

    struct ColumnRef {
        TComplexControl* section;
        const TGridRecord* column;
    };
    /// Every table column with this path, in description order.
    const std::vector<ColumnRef>& columnsByXSDPath(const QString& path) const;

    /// For the builder: enters a control whose XSDPath and ControlName are set.
    TComplexControl& Add(std::unique_ptr<TComplexControl> control);
    TGroupControl& AddGroup(std::unique_ptr<TGroupControl> group);
    /// For the builder: makes the columns of a section findable by their paths.
    void indexColumns(TComplexControl& section);
    /// The prefix, "_" and a number, unlike any name in use.
    QString GetName(const QString& prefix) const;

protected:
    TXSDControl() = default;
    ~TXSDControl() = default;

private:
    std::vector<std::unique_ptr<TComplexControl>> ownedControls_;
    std::vector<std::unique_ptr<TGroupControl>> ownedGroups_;
    std::vector<TComplexControl*> controls_;
    std::vector<TGroupControl*> groups_;
    QHash<QString, TComplexControl*> byPath_;
    QHash<QString, TComplexControl*> byName_;
    QHash<QString, std::vector<ColumnRef>> columnsByPath_;
};

} // namespace kivo
