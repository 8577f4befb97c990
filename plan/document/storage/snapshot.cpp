#include "plan/document/storage/snapshot.h"

#include "plan/document/document.h"
#include "plan/parcels/plan_geometry.h"

namespace kivo {

DocumentSnapshot::DocumentSnapshot(const Document& document)
    : carriedControls_(document.carriedControls), carriedGroups_(document.carriedGroups), settings_(document.settings),
      modified_(document.isModified()) {
    const std::vector<const TComplexControl*> controls = document.controls();
    values_.reserve(controls.size());
    columns_.reserve(controls.size());
    for (const TComplexControl* control : controls) {
        // The rows are copied; their texts are shared until one side changes them. Parcels are edited in place, so
        // they are copied whole.
        ControlValue& value = values_.emplace_back(control->storage());
        if (value.geometry)
            value.geometry = std::make_shared<PlanGeometry>(*value.geometry);
        std::vector<Columns>& tables = columns_.emplace_back();
        if (control->XSDgr)
            for (const Table& table : control->XSDgr->tables()) {
                Columns& columns = tables.emplace_back();
                for (int column = 0; column < table.columnCount(); ++column) {
                    columns.captions << table.columnCaption(column);
                    columns.visible.push_back(table.isColumnVisible(column));
                }
            }
    }
    for (const TGroupControl* group : document.groups()) {
        groupTicks_.push_back(group->checked());
        groupsVisible_.push_back(group->visible());
        groupsEnabled_.push_back(group->enabled());
    }
    for (int page = 0; page < std::ssize(document.pages()); ++page)
        pagesVisible_.push_back(document.isPageVisible(page));
}

void DocumentSnapshot::restore(Document& document) {
    {
        const Document::Batch batch(document);
        const std::vector<TComplexControl*>& controls = document.controls();
        for (size_t index = 0; index < controls.size() && index < values_.size(); ++index) {
            TComplexControl& control = *controls[index];
            control.storage() = std::move(values_[index]);
            if (control.XSDgr)
                for (size_t alternative = 0; alternative < columns_[index].size(); ++alternative) {
                    Table& table = control.XSDgr->tables()[alternative];
                    const Columns& columns = columns_[index][alternative];
                    for (int column = 0; column < table.columnCount() && column < columns.captions.size(); ++column) {
                        if (table.columnCaption(column) != columns.captions[column])
                            table.setColumnCaption(column, columns.captions[column]);
                        table.setColumnVisible(column, columns.visible[size_t(column)]);
                    }
                }
            document.notify({Change::Kind::Value, &control});
        }
        document.carriedControls = std::move(carriedControls_);
        document.carriedGroups = std::move(carriedGroups_);
        document.settings = std::move(settings_);
        // What follows from the values first, then the ticks and visibility exactly as they were.
        document.applyLayoutRules();
        const std::vector<TGroupControl*>& groups = document.groups();
        for (size_t index = 0; index < groups.size() && index < groupTicks_.size(); ++index) {
            groups[index]->setChecked(groupTicks_[index]);
            groups[index]->setVisible(groupsVisible_[index]);
            groups[index]->setEnabled(groupsEnabled_[index]);
        }
        for (int page = 0; page < std::ssize(pagesVisible_); ++page)
            document.setPageVisible(page, pagesVisible_[size_t(page)]);
        document.notify({Change::Kind::Layout});
    }
    document.setModified(modified_);
}

} // namespace kivo
