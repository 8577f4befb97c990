#include "plan/document/model/record_list.h"

#include "plan/document/document.h"

// The current record's values live in the controls; its slot among the records holds leftovers meanwhile.
// "Parking" swaps them back into the slot, so that the records can be reordered or another one taken out.

namespace kivo {

TVirtualGrid::TVirtualGrid(TComplexControl& owner) : owner_(&owner) {}

int TVirtualGrid::recordCount() const {
    return static_cast<int>(owner_->storage().records.size());
}

int TVirtualGrid::fCurRec() const {
    return owner_->storage().currentRecord;
}

void TVirtualGrid::swapWithControls(RecordValue& record) {
    for (size_t i = 0; i < controls.size(); ++i)
        std::swap(controls[i]->storage(), record.controls[i]);
    for (size_t i = 0; i < groups.size(); ++i)
        record.groupTicks[i] = std::exchange(groups[i]->checked_, record.groupTicks[i]);
}

void TVirtualGrid::park() {
    for (TComplexControl* control : controls)
        if (control->ovg)
            control->ovg->park();
    if (fCurRec() >= 0)
        swapWithControls(owner_->storage().records[fCurRec()]);
}

void TVirtualGrid::unpark() {
    if (fCurRec() >= 0) {
        swapWithControls(owner_->storage().records[fCurRec()]);
    } else {
        RecordValue blank = blank_;
        swapWithControls(blank);
    }
    for (TComplexControl* control : controls)
        if (control->ovg)
            control->ovg->unpark();
}

void TVirtualGrid::moveTo(int record) {
    if (record == fCurRec())
        return;
    park();
    owner_->storage().currentRecord = record;
    unpark();
}

void TVirtualGrid::currentChanged() {
    Document& document = owner_->document();
    const Document::Batch batch(document);
    document.notify({Change::Kind::Value, owner_});
    for (TComplexControl* control : controls) {
        if (control->ovg)
            control->ovg->currentChanged();
        else
            document.notify({Change::Kind::Value, control});
    }
    document.notify({Change::Kind::Layout});
    document.notify({Change::Kind::Errors});
}

void TVirtualGrid::DrawRecord(int record) {
    if (record < 0 || record >= recordCount() || record == fCurRec())
        return;
    moveTo(record);
    currentChanged();
}

int TVirtualGrid::appendRecord() {
    const Document::Batch batch(owner_->document());
    setRecordCount(recordCount() + 1);
    DrawRecord(recordCount() - 1);
    return fCurRec();
}

void TVirtualGrid::removeRecord(int record) {
    if (record < 0 || record >= recordCount())
        return;
    ControlValue& value = owner_->storage();
    park();
    value.records.erase(value.records.begin() + record);
    if (value.currentRecord > record || value.currentRecord == recordCount())
        --value.currentRecord;
    unpark();
    owner_->document().setModified(true);
    currentChanged();
}

void TVirtualGrid::setRecordCount(int count) {
    count = std::max(count, 0);
    if (count == recordCount())
        return;
    ControlValue& value = owner_->storage();
    if (value.records.empty()) {
        value.records.resize(count, blank_);
        value.currentRecord = 0; // the first record takes over what the controls hold
    } else {
        park();
        value.records.resize(count, blank_);
        value.currentRecord = std::min(value.currentRecord, count - 1);
        unpark();
    }
    owner_->document().setModified(true);
    currentChanged();
}

QString TVirtualGrid::text(int record, const TComplexControl& field) const {
    const auto slot = std::ranges::find(controls, &field);
    if (record < 0 || record >= recordCount() || slot == controls.end())
        return {};
    if (record == fCurRec())
        return field.text();
    return field.textOf(owner_->storage().records[record].controls[slot - controls.begin()]);
}

bool TVirtualGrid::hasError(int record) const {
    return record >= 0 && record < recordCount() && owner_->storage().records[record].failed;
}

void TVirtualGrid::takeBlankRecord() {
    blank_ = {};
    for (const TComplexControl* control : controls) {
        // Parcels and inner records are never a default: two records must not share them.
        blank_.controls.push_back(control->ovg || control->storage().geometry ? ControlValue() : control->storage());
    }
    for (const TGroupControl* group : groups)
        blank_.groupTicks.push_back(group->checked_);
}

CarriedElements& TVirtualGrid::carried() {
    return owner_->storage().records.at(fCurRec()).carried;
}

const CarriedElements& TVirtualGrid::carried() const {
    return owner_->storage().records.at(fCurRec()).carried;
}

RecordCursor::RecordCursor(const TVirtualGrid& list) : list_(const_cast<TVirtualGrid&>(list)), saved_(list.fCurRec()) {
    list_.owner().document().beginBatch();
}

RecordCursor::RecordCursor(const TVirtualGrid& list, int record) : RecordCursor(list) {
    moveTo(record);
}

RecordCursor::~RecordCursor() {
    if (list_.recordCount() > 0)
        list_.moveTo(std::clamp(saved_, 0, list_.recordCount() - 1));
    list_.owner().document().endBatch();
}

bool RecordCursor::next() {
    return moveTo(index_ + 1);
}

bool RecordCursor::moveTo(int record) {
    if (record < 0 || record >= list_.recordCount())
        return false;
    list_.moveTo(record);
    index_ = record;
    return true;
}

} // namespace kivo
