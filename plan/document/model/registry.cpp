#include "plan/document/model/registry.h"

#include "framework/core/dates.h"
#include "framework/core/text.h"
#include "plan/document/lookup.h"

namespace kivo {
namespace {

template <typename T, typename Test>
T* firstThat(const std::vector<T*>& items, Test test) {
    const auto found = std::ranges::find_if(items, test);
    return found == items.end() ? nullptr : *found;
}

/// The look-ups are written once, for a mutable registry; the const forms add the const back.
TXSDControl& mutableOf(const TXSDControl* registry) {
    return *const_cast<TXSDControl*>(registry);
}

} // namespace

TComplexControl* TXSDControl::Control(int index) {
    return index >= 0 && index < ControlCount() ? controls_[index] : nullptr;
}

TComplexControl* TXSDControl::ControlByXSDPath(const QString& path) {
    return byPath_.value(UpperCase(path));
}

TComplexControl* TXSDControl::ControlByControlName(const QString& name) {
    return byName_.value(UpperCase(name));
}

TComplexControl* TXSDControl::ControlByXSDPathSub(const QString& text) {
    return firstThat(controls_, [&](auto* control) { return containsText(control->XSDPath, text); });
}

TComplexControl* TXSDControl::firstOfType(TControlType type) {
    return firstThat(controls_, [&](auto* control) { return control->type_ == type; });
}

Table* TXSDControl::tableByXSDPath(const QString& path) {
    TComplexControl* section = ControlByXSDPath(path);
    return section ? section->table() : nullptr;
}

PlanGeometry* TXSDControl::geometryByName(const QString& name) {
    TComplexControl* field = ControlByControlName(name);
    return field ? field->geometry() : nullptr;
}

TGroupControl* TXSDControl::GroupByIndex(int id) {
    return id >= 1 && id <= std::ssize(groups_) ? groups_[id - 1] : nullptr;
}

TGroupControl* TXSDControl::GroupByCaption(const QString& title) {
    return firstThat(groups_, [&](auto* group) { return !title.isEmpty() && EqualText(group->Title, title); });
}

const TComplexControl* TXSDControl::Control(int index) const {
    return mutableOf(this).Control(index);
}

const TComplexControl* TXSDControl::ControlByXSDPath(const QString& path) const {
    return mutableOf(this).ControlByXSDPath(path);
}

const TComplexControl* TXSDControl::ControlByControlName(const QString& name) const {
    return mutableOf(this).ControlByControlName(name);
}

const TComplexControl* TXSDControl::ControlByXSDPathSub(const QString& text) const {
    return mutableOf(this).ControlByXSDPathSub(text);
}

const TComplexControl* TXSDControl::firstOfType(TControlType type) const {
    return mutableOf(this).firstOfType(type);
}

const Table* TXSDControl::tableByXSDPath(const QString& path) const {
    return mutableOf(this).tableByXSDPath(path);
}

const PlanGeometry* TXSDControl::geometryByName(const QString& name) const {
    return mutableOf(this).geometryByName(name);
}

const TGroupControl* TXSDControl::GroupByIndex(int id) const {
    return mutableOf(this).GroupByIndex(id);
}

const TGroupControl* TXSDControl::GroupByCaption(const QString& title) const {
    return mutableOf(this).GroupByCaption(title);
}

QString TXSDControl::GetValueByXSDPath(const QString& path, bool realText, int column) const {
    const TComplexControl* control = ControlByXSDPath(path);
    if (!control)
        return {};
    if (control->type_ == TControlType::ctGrid) {
        const Table& table = *control->table();
        QStringList values;
        for (int row = 0; row < table.rowCount(); ++row)
            if (!table.cell(row, column).isNull())
                values << table.text(row, column);
        return values.join("; ");
    }
    return realText && control->type_ == TControlType::ctComboBox ? Trim(control->text()) : control->value();
}

QString TXSDControl::GetCellByXSDPath(const QString& path, int row) const {
    for (const auto& [section, column] : columnsByXSDPath(path)) {
        const Table* table = section->table();
        if (!table || table->alternative() != column->viewindex)
            continue;
        const QString text = table->text(row, column->index);
        const bool isoDate = section->type_ == TControlType::ctChoice && column->type_ == TControlType::ctDateEdit;
        return isoDate ? DateToXSD(text) : text;
    }
    return {};
}

const std::vector<TXSDControl::ColumnRef>& TXSDControl::columnsByXSDPath(const QString& path) const {
    static const std::vector<ColumnRef> none;
    const auto found = columnsByPath_.constFind(UpperCase(path));
    return found == columnsByPath_.constEnd() ? none : *found;
}

TComplexControl& TXSDControl::Add(std::unique_ptr<TComplexControl> control) {
    TComplexControl* added = ownedControls_.emplace_back(std::move(control)).get();
    controls_.push_back(added);
    if (!added->XSDPath.isEmpty() && !ControlByXSDPath(added->XSDPath))
        byPath_.insert(UpperCase(added->XSDPath), added);
    if (!ControlByControlName(added->ControlName))
        byName_.insert(UpperCase(added->ControlName), added);
    return *added;
}

TGroupControl& TXSDControl::AddGroup(std::unique_ptr<TGroupControl> group) {
    return *groups_.emplace_back(ownedGroups_.emplace_back(std::move(group)).get());
}

void TXSDControl::indexColumns(TComplexControl& section) {
    for (const TGridRecord& column : section.XSDgr->columns())
        columnsByPath_[UpperCase(column.XSDPath)].push_back({&section, &column});
}

QString TXSDControl::GetName(const QString& prefix) const {
    for (int number = ControlCount() + 1;; ++number)
        if (QString name = prefix + '_' + QString::number(number); !ControlByControlName(name))
            return name;
}

} // namespace kivo
