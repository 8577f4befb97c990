#include "framework/conversion/core/session.h"

#include "framework/conversion/core/manager.h"
#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/tables.h"

namespace kivo::conversion {

// ---- values

TgxXMLProcessSessionItemValue& TgxXMLProcessSessionItemValues::AddValue(const QString& source, int part,
                                                                        const Variant& value,
                                                                        TgxXMLValueDataType type) {
    if (values_.capacity() == 0)
        values_.reserve(8); // a point's values, and the start of a record's
    auto& added = values_.emplace_back();
    added.PartType = part;
    added.SetValue(value);
    added.Source = source;
    added.DataType = type;
    added.SessionItem = item_;
    return added;
}

TgxXMLProcessSessionItemValue& TgxXMLProcessSessionItemValues::AddValue(const QString& source, const QString& field,
                                                                        const Variant& value,
                                                                        TgxXMLValueDataType type) {
    TgxXMLProcessSessionItemValue& added = AddValue(source, -1, value, type);
    added.PartTypeString = field;
    return added;
}

TgxXMLProcessSessionItemValue& TgxXMLProcessSessionItemValues::SetValue(const QString& source, int part,
                                                                        const Variant& value,
                                                                        TgxXMLValueDataType type) {
    if (TgxXMLProcessSessionItemValue* existing = GetValueItem(part)) {
        existing->SetValue(value);
        existing->DataType = type;
        return *existing;
    }
    return AddValue(source, part, value, type);
}

TgxXMLProcessSessionItemValue& TgxXMLProcessSessionItemValues::SetValue(const QString& source, const QString& field,
                                                                        const Variant& value,
                                                                        TgxXMLValueDataType type) {
    for (auto& existing : values_)
        if (existing.PartTypeString == field) {
            existing.SetValue(value);
            existing.DataType = type;
            return existing;
        }
    return AddValue(source, field, value, type);
}

Variant TgxXMLProcessSessionItemValues::GetValue(int part) const {
    const TgxXMLProcessSessionItemValue* found = GetValueItem(part);
    return found ? found->Value() : Variant::null();
}

TgxXMLProcessSessionItemValue* TgxXMLProcessSessionItemValues::GetValueItem(int part) const {
    for (auto& value : values_)
        if (value.PartType == part)
            return &value;
    return nullptr;
}

TgxXMLProcessSessionItemValue* TgxXMLProcessSessionItemValues::GetValueSourceItem(const QString& source) const {
    for (auto& value : values_)
        if (value.Source == source)
            return &value;
    return nullptr;
}

int TgxXMLProcessSessionItemValues::ValueCount(int part) const {
    return static_cast<int>(std::ranges::count_if(values_, [&](const auto& value) { return value.PartType == part; }));
}

int TgxXMLProcessSessionItemValues::ValueCount(const QString& field) const {
    return static_cast<int>(
        std::ranges::count_if(values_, [&](const auto& value) { return value.PartTypeString == field; }));
}

int TgxXMLProcessSessionItemValues::ValueIndexInPart(const TgxXMLProcessSessionItemValue& value) const {
    int count = 0;
    for (const auto& item : values_) {
        count += item.PartType == value.PartType;
        if (&item == &value)
            break;
    }
    return count - 1;
}

int TgxXMLProcessSessionItemValues::ValueIndexInPartBySource(const TgxXMLProcessSessionItemValue& value) const {
    int count = 0;
    for (const auto& item : values_) {
        count += item.PartTypeString == value.PartTypeString;
        if (&item == &value)
            break;
    }
    return count;
}

// ---- items and keys

TgxXMLProcessSessionItem::TgxXMLProcessSessionItem(TgxXMLProcessController& controller,
                                                   TgxXMLProcessSessionItem* parent)
    : Controller(controller), ParentSession(parent) {
    KeyValue.SessionItem = this;
    KeyValueFinded.SessionItem = this;
}

TgxXMLProcessSessionItemValue& TgxXMLProcessSessionItem::GetKey() {
    if (!KeyValue.ValueSetted()) {
        TgxXMLProcessDestination* destination = Controller.Destination();
        KeyValue.SetValue(destination ? destination->GetKey(ItemPartType, PartTypeString) : Variant(0));
    }
    return KeyValue;
}

void TgxXMLProcessSessionItem::Reopen(TgxXMLProcessSessionItem* parent) {
    Geometry = TgxGeometry();
    ItemPartType = -1;
    KeyValue = {};
    KeyValue.SessionItem = this;
    Values.Clear();
    ItemState = TgxXMLProcessSessionItemState::stOpen;
    KeyString.clear();
    ParentSession = parent;
    PartTypeString.clear();
    ItemFinded = false;
    KeyValueFinded = {};
    KeyValueFinded.SessionItem = this;
    SQLText.clear();
    GeometryFindIsNull = false;
    NodeAnnotation.clear();
    ExPartTypeString.clear();
    Tag = 0;
}

void TgxXMLProcessSessionKeys::SetKey(int typeUnit, double key) {
    for (TgxXMLProcessSessionKey& existing : keys_)
        if (existing.TypeUnit == typeUnit) {
            existing.Key = key;
            return;
        }
    keys_.push_back({key, typeUnit});
}

// ---- destination configuration

namespace {

QString boundsText(const TgxGeometryBounds& bounds) {
    return bounds.IsEmpty() && !bounds.Changed() ? QString() : bounds.GetBoundsString();
}

void readBounds(TgxGeometryBounds& bounds, const Variant& text) {
    const QStringList parts = V2S(text).split(',', Qt::SkipEmptyParts);
    bounds.Reset();
    if (parts.size() != 4)
        return;
    std::array<double, 4> numbers{};
    for (int index = 0; index < 4; ++index) {
        const std::optional<double> number = TryStrToFloat(parts[index].trimmed());
        if (!number)
            return;
        numbers[index] = *number;
    }
    bounds.XMin = numbers[0];
    bounds.XMax = numbers[1];
    bounds.YMin = numbers[2];
    bounds.YMax = numbers[3];
}

Property boundsProperty(const QString& name, TgxGeometryBounds TgxXMLProcessDestinationConfig::*member) {
    using Self = TgxXMLProcessDestinationConfig;
    return {name, PropertyKind::Text,
            [=](const TgxPropertyObject& of) { return Variant(boundsText(static_cast<const Self&>(of).*member)); },
            [=](TgxPropertyObject& of, const Variant& to) { readBounds(static_cast<Self&>(of).*member, to); }};
}

} // namespace

const ClassDescriptor& TgxXMLProcessDestinationConfig::staticDescriptor() {
    using Self = TgxXMLProcessDestinationConfig;
    static const ClassDescriptor descriptor("TgxXMLProcessDestinationConfig", &TgxInfo::staticDescriptor(),
                                            factoryOf<Self>,
                                            {
                                                property("MapinfoProjClause", &Self::MapinfoProjClause),
                                                property("CoordSystemName", &Self::CoordSystemName),
                                                property("IsProjected", &Self::IsProjected),
                                                boundsProperty("AutoBounds", &Self::AutoBounds),
                                                boundsProperty("AllObjectBounds", &Self::AllObjectBounds),
                                                boundsProperty("UserBounds", &Self::UserBounds),
                                                property("UseFixedBounds", &Self::UseFixedBounds),
                                                property("UseAutoAllObjBound", &Self::UseAutoAllObjBound),
                                                property("FileName", &Self::FileName),
                                                property("ProcessCoord", &Self::ProcessCoord),
                                            });
    return descriptor;
}

QString TgxXMLProcessDestinationConfig::GetMapinfoCoordSystem() const {
    const QString kind = IsProjected ? "Earth Projection " : "NonEarth ";
    return kind + (MapinfoProjClause == "0, 7" ? QString("Units \"m\"") : MapinfoProjClause);
}

// ---- destination

TgxXMLProcessDestination::TgxXMLProcessDestination(TgxConvertManager* manager) : manager_(manager) {}

TgxXMLProcessDestination::~TgxXMLProcessDestination() = default;

void TgxXMLProcessDestination::InitDestination(TgxXMLProcessController&) {
    if (TgxFileProcess* process = GetProcess())
        process->SetDistinationConfig(*this);
}

TgxFileProcess* TgxXMLProcessDestination::GetProcess() const {
    return manager_ ? manager_->Process.get() : nullptr;
}

TgxXMLInfo* TgxXMLProcessDestination::GetXMLInfo() const {
    TgxFileProcess* process = GetProcess();
    return process ? &process->GetXmlInfo() : nullptr;
}

namespace {

schema::TjzFieldDataType schemaType(TgxXMLValueDataType type) {
    using schema::TjzFieldDataType;
    switch (type) {
    case TgxXMLValueDataType::dtDecimal:
        return TjzFieldDataType::fdDecimal;
    case TgxXMLValueDataType::dtFloat:
        return TjzFieldDataType::fdFloat;
    case TgxXMLValueDataType::dtDate:
        return TjzFieldDataType::fdDatetime;
    case TgxXMLValueDataType::dtLogical:
        return TjzFieldDataType::fdBit;
    case TgxXMLValueDataType::dtString:
        return TjzFieldDataType::fdString;
    default:
        return TjzFieldDataType::fdInteger;
    }
}

/// The field whose extended property "XPath" is the path, of the value's type if one is.
schema::TjzField* fieldByPath(schema::TjzTable& table, const QString& path, TgxXMLValueDataType type) {
    schema::TjzField* any = nullptr;
    for (int index = 0; index < table.FieldCount(); ++index) {
        auto* field = static_cast<schema::TjzField*>(table.Fields().GetItem(index));
        if (!field || !field->HasExtendedProperties() || !field->ExtendedProperties() ||
            !field->ExtendedProperties()->GetItemByNameValue("XPath", path))
            continue;
        if (field->DataType() == schemaType(type))
            return field;
        if (!any)
            any = field;
    }
    return any;
}

} // namespace

schema::TjzField* TgxXMLProcessDestination::FindField(schema::TjzTable& table, const QString& fieldName, int indexValue,
                                                      const TgxXMLProcessSessionItemValue& value) {
    schema::TjzField* field = nullptr;
    const QString baseName = table.GetBaseName();
    if (indexValue == 0 && fieldName.isEmpty()) {
        const auto known = unnamed_.constFind(baseName);
        field = known != unnamed_.constEnd() ? *known : *unnamed_.insert(baseName, table.FieldByBaseName(fieldName));
    } else if (indexValue == 0) {
        field = table.FieldByBaseName(fieldName);
    } else if (!fieldName.isEmpty()) {
        for (int k = indexValue - 1; k <= std::max(10, indexValue) && !field; ++k)
            field = table.FieldByBaseName(fieldName + QString::number(k));
    }
    if (field)
        return field;
    if (const auto exact = exact_.constFind(baseName); exact != exact_.constEnd())
        if (const auto found = exact->constFind(value.PartTypeString); found != exact->constEnd())
            return *found;
    const QString tableName = baseName.toCaseFolded();
    const QString alias = value.PartTypeString.toCaseFolded();
    if (const auto cached = cache_.constFind(tableName); cached != cache_.constEnd() && cached->contains(alias)) {
        field = cached->value(alias);
        exact_[baseName].insert(value.PartTypeString, field);
        return field;
    }
    field = fieldByPath(table, value.PartTypeString, value.DataType);
    if (!field)
        field = table.FieldByBaseName(value.PartTypeString);
    if (!field && value.PartTypeString.isEmpty() && !value.Source.isEmpty())
        field = table.FieldByBaseName(value.Source);
    if (field && !value.PartTypeString.isEmpty()) {
        cache_[tableName].insert(alias, field);
        exact_[baseName].insert(value.PartTypeString, field);
    }
    return field;
}

void TgxXMLProcessDestination::DoError(const QString& error) const {
    if (manager_)
        manager_->Session.PrintTrace(error);
}

// ---- controller

namespace {

constexpr size_t spareItems = 4096;

} // namespace

TgxXMLProcessController::~TgxXMLProcessController() = default;

TgxFileProcess* TgxXMLProcessController::Process() const {
    return manager_ ? manager_->Process.get() : nullptr;
}

TgxXMLProcessDestination* TgxXMLProcessController::Destination() const {
    return manager_ ? manager_->ActiveDestination : nullptr;
}

void TgxXMLProcessController::Clean() {
    items_.clear();
    committed_.clear();
    spare_.clear();
    active_ = nullptr;
    keys_.Clear();
}

void TgxXMLProcessController::BeginProcess() {
    Clean();
    InTransaction = false;
}

void TgxXMLProcessController::EndProcess(bool completed) {
    Clean();
    if (!InTransaction)
        return;
    InTransaction = false;
    if (TgxXMLProcessDestination* destination = Destination()) {
        if (completed)
            destination->CommitTransaction();
        else
            destination->RollbackTransaction();
    }
}

TgxXMLProcessSessionItem& TgxXMLProcessController::open(bool getKeyFirst, TgxXMLProcessSessionItem* parent) {
    if (!InTransaction) {
        if (TgxXMLProcessDestination* destination = Destination())
            destination->BeginTransaction();
        InTransaction = true;
    }
    std::unique_ptr<TgxXMLProcessSessionItem> made;
    if (spare_.empty()) {
        made = std::make_unique<TgxXMLProcessSessionItem>(*this, parent);
    } else {
        made = std::move(spare_.back()); // emptied when it went there
        spare_.pop_back();
        made->ParentSession = parent;
    }
    auto& item = *items_.emplace_back(std::move(made));
    active_ = &item;
    if (getKeyFirst)
        item.GetKey();
    return item;
}

TgxXMLProcessSessionItem& TgxXMLProcessController::OpenSessionItem(int partType, bool getKeyFirst,
                                                                   TgxXMLProcessSessionItem* parent) {
    TgxXMLProcessSessionItem& item = open(false, parent);
    item.ItemPartType = partType;
    if (getKeyFirst)
        item.GetKey();
    return item;
}

TgxXMLProcessSessionItem& TgxXMLProcessController::OpenSessionItem(const QString& partTypeString, bool getKeyFirst,
                                                                   TgxXMLProcessSessionItem* parent) {
    TgxXMLProcessSessionItem& item = open(false, parent);
    item.ItemPartType = -1;
    item.PartTypeString = partTypeString;
    if (getKeyFirst)
        item.GetKey();
    return item;
}

void TgxXMLProcessController::remove(TgxXMLProcessSessionItem& item) {
    if (active_ == &item)
        active_ = nullptr;
    // Kept until the commit of all items ends: the items of an object's parts still name it as their parent.
    const auto held = std::ranges::find_if(items_, [&](const auto& one) { return one.get() == &item; });
    if (held != items_.end()) {
        committed_.push_back(std::move(*held));
        items_.erase(held);
    }
    if (!active_ && !items_.empty())
        active_ = items_.back().get();
}

void TgxXMLProcessController::CommitSession(TgxXMLProcessSessionItem& item, bool allowBatchCommit) {
    TgxXMLProcessDestination* destination = Destination();
    if (!destination || destination->CommitSession(item, allowBatchCommit))
        remove(item);
}

void TgxXMLProcessController::CommitActiveSession(bool allowBatchCommit) {
    if (active_)
        CommitSession(*active_, allowBatchCommit);
}

void TgxXMLProcessController::CommitAllSession(bool flushAllBatch, bool upDownDirection) {
    try {
        if (upDownDirection && !items_.empty())
            active_ = items_.front().get();
        while (active_) {
            TgxXMLProcessSessionItem* committing = active_;
            CommitActiveSession(true);
            // A destination that keeps the item would have it offered again without end. An item taken is the last
            // one committed, unless the destination committed others meanwhile.
            const bool taken = !committed_.empty() && committed_.back().get() == committing;
            if (!taken && std::ranges::any_of(items_, [&](const auto& held) { return held.get() == committing; }))
                throw EgxCommonException(Format("Не удалось записать объект %s в таблицу %s.", committing->KeyString,
                                                committing->ItemPartType >= 0 && committing->ItemPartType < partCount
                                                    ? tabName(static_cast<TgxXMLPart>(committing->ItemPartType))
                                                    : committing->PartTypeString));
            if (upDownDirection && !items_.empty())
                active_ = items_.front().get();
        }
        if (TgxXMLProcessDestination* destination = Destination())
            destination->CommitAllSession(flushAllBatch);
        // What they hold goes now; the items themselves wait to be opened again, as many as a large record has.
        for (auto& item : committed_) {
            if (spare_.size() >= spareItems)
                break;
            item->Reopen(nullptr);
            spare_.push_back(std::move(item));
        }
        committed_.clear();
        // The transaction stays open: the conversion's end commits it, or rolls it back.
    } catch (EgxException& error) {
        ReRaise(error, {});
    }
}

void TgxXMLProcessController::DeleteActiveSession() {
    if (active_)
        remove(*active_);
}

void TgxXMLProcessController::OpenTrace(const QString& fileName) {
    CloseTrace();
    trace_ = std::make_unique<TgxTrace>(fileName);
    trace_->setCanDeleteFile(false);
    trace_->PrintHeader();
}

void TgxXMLProcessController::CloseTrace() {
    if (!trace_)
        return;
    trace_->PrintDelimLine();
    trace_.reset();
}

void TgxXMLProcessController::PrintTrace(const QString& line) {
    if (trace_)
        trace_->Print(line);
    if (externalTrace_)
        externalTrace_->Print(line);
}

void TgxXMLProcessController::PrintDelimLine() {
    if (trace_)
        trace_->PrintDelimLine();
}

} // namespace kivo::conversion
