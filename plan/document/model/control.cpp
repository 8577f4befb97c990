#include "plan/document/model/control.h"

#include "framework/core/dates.h"
#include "framework/core/text.h"
#include "plan/document/description/keywords.h"
#include "plan/document/document.h"
#include "plan/parcels/plan_geometry.h"

#include <utility>

namespace kivo {

using enum TControlType;

TSelectSection::TSelectSection(TComplexControl& owner, std::vector<Section> rows, bool unique)
    : sections(std::move(rows)), Unique(unique), owner_(&owner) {
    owner.storage().ticks.resize(sections.size());
}

bool TSelectSection::GetValue(int row) const {
    return row >= 0 && row < GetCount() && owner_->storage().ticks[row];
}

void TSelectSection::SetValue(int row, bool ticked) {
    if (row < 0 || row >= GetCount())
        return;
    std::vector<bool> ticks = Unique && ticked ? std::vector<bool>(sections.size()) : owner_->storage().ticks;
    ticks[row] = ticked;
    owner_->assign(owner_->storage().ticks, std::move(ticks));
}

TComplexControl::TComplexControl(Document& document) : document_(&document) {}

TComplexControl::~TComplexControl() = default;

void TComplexControl::changed() {
    document_->edited({Change::Kind::Value, this});
}

bool TComplexControl::hasFixedList() const {
    return type_ == ctChoice || (type_ == ctComboBox && !isFreeText());
}

QString TComplexControl::textOf(const ControlValue& value) const {
    if (hasFixedList())
        return items.value(value.itemIndex);
    if (type_ == ctCheckBox)
        return boolText(value.checked);
    return value.text;
}

QString TComplexControl::text() const {
    return textOf(value_);
}

void TComplexControl::setText(const QString& text) {
    if (hasFixedList())
        setItemIndex(GetItemIndexByString(*this, text));
    else if (type_ == ctCheckBox)
        setChecked(EqualText(text, "true"));
    else if (type_ == ctDateEdit && parseDate(text).isValid())
        setDate(parseDate(text));
    else
        assign(value_.text, type_ == ctMemo ? oneLine(text, "\n") : text);
}

QString TComplexControl::value() const {
    if (type_ == ctChoice)
        return QString::number(value_.itemIndex);
    return hasFixedList() ? cbValues.value(value_.itemIndex) : Trim(text());
}

int TComplexControl::itemIndex() const {
    return hasFixedList() ? value_.itemIndex : GetItemIndexByString(*this, value_.text);
}

void TComplexControl::setItemIndex(int index) {
    if (!hasFixedList()) {
        setText(items.value(index));
        return;
    }
    value_.text.clear(); // a stored value that the list did not have
    assign(value_.itemIndex, index >= 0 && index < items.size() ? index : -1);
}

void TComplexControl::setChecked(bool checked) {
    assign(value_.checked, checked);
}

QDate TComplexControl::date() const {
    return parseDate(value_.text);
}

void TComplexControl::setDate(QDate date) {
    assign(value_.text, DateToStr(date));
}

int TComplexControl::cntChoice() const {
    return type_ == ctChoice ? items.size() : 0;
}

const Table* TComplexControl::table(int alternative) const {
    return XSDgr && alternative >= 0 && alternative < std::ssize(XSDgr->tables()) ? &XSDgr->tables()[alternative]
                                                                                  : nullptr;
}

Table* TComplexControl::table(int alternative) {
    return const_cast<Table*>(std::as_const(*this).table(alternative));
}

const Table* TComplexControl::table() const {
    return table(type_ == ctChoice ? value_.itemIndex : 0);
}

Table* TComplexControl::table() {
    return const_cast<Table*>(std::as_const(*this).table());
}

PlanGeometry* TComplexControl::geometry() {
    if (type_ == ctGraphic && !value_.geometry)
        value_.geometry = std::make_shared<PlanGeometry>();
    return value_.geometry.get();
}

const PlanGeometry* TComplexControl::geometry() const {
    return const_cast<TComplexControl*>(this)->geometry();
}

void TComplexControl::geometryChanged() {
    changed();
}

void TComplexControl::setError(const QString& text) {
    value_.errorText = text;
    value_.testError = !text.isEmpty();
}

void TGroupControl::setChecked(bool checked) {
    if (conditional && std::exchange(checked_, checked) != checked)
        document_->edited({Change::Kind::Layout});
}

void TGroupControl::setEnabled(bool enabled) {
    if (std::exchange(enabled_, enabled) != enabled)
        document_->notify({Change::Kind::Layout});
}

void TGroupControl::setVisible(bool visible) {
    if (std::exchange(visible_, visible) != visible)
        document_->notify({Change::Kind::Layout});
}

} // namespace kivo
