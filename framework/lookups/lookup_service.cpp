#include "framework/lookups/lookup_service.h"
#include "framework/schema/objects/representation.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/database/connection.h"
#include "framework/database/dataset.h"
#include "framework/lookups/addresses.h"
#include "framework/lookups/klasses.h"
#include "framework/lookups/lookups.h"
#include "framework/schema/core/object.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include <limits>

namespace kivo::lookups {

using namespace kivo::schema;

namespace {

/// A field that may not be chosen in a dialog, only in the list.
constexpr int withoutShowForm = 10001;

/// Names separated by ",", trimmed; a comma inside double quotes does not separate.
QStringList splitQuoted(const QString& text) {
    QStringList names;
    QString current;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted) {
            names << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    names << current.trimmed();
    for (QString& name : names)
        if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
            name = name.mid(1, name.size() - 2);
    return names;
}

std::optional<qint64> integerOf(const Variant& value) {
    if (const auto* number = value.get<qint64>())
        return *number;
    if (const auto* number = value.get<int>())
        return *number;
    bool ok = false;
    const qint64 parsed = V2S(value).trimmed().toLongLong(&ok);
    return ok ? std::optional(parsed) : std::nullopt;
}

} // namespace

void TgxLookupServiceMessageHandler::ProcessMessage(TgxMessage& message) {
    auto* changed = dynamic_cast<DataChangedMessage*>(&message);
    if (!changed || !changed->refresh || !service_ || !service_->Schema())
        return;
    const TjzTable* table = service_->Schema()->TableByBaseName(changed->tableName);
    if (!table)
        return;
    service_->RefreshByParent(table->PrimaryKeyField());
    service_->Refresh(table, changed->fieldNames);
}

TgxLookupService::TgxLookupService(TjzSchema* schema) : schema_(schema) {
    if (!schema_)
        throw EgxLookupService(Format("Owner %s должен быть %s.", "TgxLookupService", "TSchema"));
    link_ = schema_->schemaLink();
    alive_ = std::make_shared<TgxLookupService*>(this);
    lookupList_ = std::make_unique<TgxLookupList>(schema_);
    const std::weak_ptr<TgxLookupService*> alive = alive_;
    lookupList_->SetOnGetDisplayLookupTextEvent([alive](const TjzField& field, const Variant& value) {
        const auto service = alive.lock();
        return service ? (*service)->GetDisplayLookupText(&field, value) : V2S(value);
    });
    klassList_ = std::make_unique<TgxKlassList>(schema_);
    addressList_ = std::make_unique<TgxAddressList>(schema_);
    // A data set keeps a copy of the handler: once the service has gone the copy shows the value itself.
    schema_->OnLookupFieldGetText = [alive](const TjzField& field, const QVariant& value) {
        const auto service = alive.lock();
        return service ? (*service)->FieldGetTextEvent(field, value) : value.toString();
    };
    handler_ = std::make_unique<TgxLookupServiceMessageHandler>(this);
}

TgxLookupService::~TgxLookupService() {
    handler_.reset();
    // The schema must not keep a text handler of a service that has gone.
    if (link_ && link_->schema)
        schema_->OnLookupFieldGetText = {};
}

void TgxLookupService::Clear() {
    lookupList_->Clear();
    klassList_->Clear();
    addressList_->Clear();
}

void TgxLookupService::EnableRefresh() {
    lookupList_->EnableRefresh();
    klassList_->EnableRefresh();
    addressList_->EnableRefresh();
}

void TgxLookupService::Refresh(const TjzField* field) {
    EnableRefresh();
    if (!field)
        return;
    const TjzFieldMode* mode = field->FieldMode();
    if (!mode) {
        lookupList_->RefreshLookup(field);
        return;
    }
    switch (mode->Represent()) {
    case TjzRepresentation::rpMasterForm:
    case TjzRepresentation::rpKvartalMasterKN:
    case TjzRepresentation::rpMasterFormEx:
        lookupList_->RefreshLookup(field);
        break;
    case TjzRepresentation::rpClassificator:
    case TjzRepresentation::rpClassificatorComboBox:
        klassList_->RefreshKlass(mode->ClassChapter());
        break;
    case TjzRepresentation::rpAddress:
        addressList_->Refresh();
        break;
    default:
        break;
    }
}

void TgxLookupService::Refresh(const db::DataField& field) {
    Refresh(field.tag);
}

void TgxLookupService::Refresh(const db::DataSet& dataSet) {
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        Refresh(dataSet.field(i));
}

void TgxLookupService::Refresh(const TjzTable* table, const QString& fieldNames) {
    if (!table)
        return;
    const QStringList names = fieldNames.trimmed().isEmpty() ? QStringList() : splitQuoted(fieldNames);
    TjzFields& fields = table->Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const TjzField* field = fields.GetItem(i);
        if (field && (names.isEmpty() || names.contains(field->GetBaseName(), Qt::CaseInsensitive)))
            Refresh(field);
    }
}

void TgxLookupService::RefreshByParent(const TjzField* field) {
    if (!field)
        return;
    TjzRelations& relations = field->Relations();
    for (int i = 0; i < relations.Count(); ++i)
        if (const TjzRelation* relation = relations.GetItem(i); relation && relation->ParentField() == field)
            Refresh(relation->ChildField());
}

QString TgxLookupService::FieldGetTextEvent(const TjzField& field, const QVariant& value) {
    return GetDisplayLookupText(&field, db::fromSqlValue(value));
}

bool TgxLookupService::IsFieldLookup(const TjzField* field) {
    const TjzFieldMode* mode = field ? field->FieldMode() : nullptr;
    return mode && showsLookup(mode->Represent());
}

QString TgxLookupService::GetDisplayLookupText(const TjzField* field, const Variant& value) {
    if (!field || value.isNothing())
        return {};
    try {
        const TjzFieldMode* mode = field->FieldMode();
        if (mode && showsLookup(mode->Represent())) {
            switch (mode->Represent()) {
            case TjzRepresentation::rpClassificator:
            case TjzRepresentation::rpClassificatorComboBox:
            case TjzRepresentation::rpClassificatorLabel: {
                const std::optional<qint64> code = integerOf(value);
                return code ? klassList_->GetKlassString(mode->ClassChapter(), *code) : V2S(value);
            }
            case TjzRepresentation::rpAddress: {
                const std::optional<qint64> id = integerOf(value);
                if (!id || *id < std::numeric_limits<int>::min() || *id > std::numeric_limits<int>::max())
                    return V2S(value);
                return addressList_->GetAddressStr(static_cast<int>(*id));
            }
            case TjzRepresentation::rpGUID:
                return VariantToGUIDStr(value);
            default:
                return lookupList_->GetLookupStr(field, value);
            }
        }
        switch (field->DataType()) {
        case TjzFieldDataType::fdImage:
        case TjzFieldDataType::fdSmallImage:
            if (const auto* bytes = value.get<QByteArray>())
                return bytes->isEmpty() ? QString() : FormatBytes(bytes->size());
            if (value.isNumber())
                return V2D(value) == 0 ? QString() : FormatBytes(V2I64(value));
            return "(Файл)";
        case TjzFieldDataType::fdGraphic:
            return "(Графика)";
        case TjzFieldDataType::fdGUID:
            return VariantToGUIDStr(value);
        default:
            return V2S(value);
        }
    } catch (const EgxException& error) {
        return error.message();
    }
}

QString TgxLookupService::Withheld(const TjzField* field) {
    if (!IsFieldLookup(field))
        return {};
    switch (field->FieldMode()->Represent()) {
    case TjzRepresentation::rpClassificator:
    case TjzRepresentation::rpClassificatorComboBox:
    case TjzRepresentation::rpClassificatorLabel:
    case TjzRepresentation::rpAddress:
    case TjzRepresentation::rpGUID:
        return {};
    default:
        break;
    }
    try {
        return lookupList_->Lookups(lookupList_->AddLookup(field)).Withheld();
    } catch (const EgxException&) {
        // A look-up that cannot be made says so in its texts.
        const int index = lookupList_->FindLookup(field);
        return index < 0 ? QString() : lookupList_->Lookups(index).Withheld();
    }
}

QString TgxLookupService::GetDisplayLookupText(const db::DataField& field, const Variant& value) {
    return field.tag ? GetDisplayLookupText(field.tag, value) : QString();
}

std::vector<LookupButton> TgxLookupService::CreateButtons(const db::DataField* field, bool gridColumn) const {
    if (!field)
        return {};
    const TjzField* schemaField = field->tag;
    const bool editable = !field->readOnly && IsFieldLookup(schemaField) && !gridColumn;
    // A reference to a master table is chosen in its form, which only a caller that sets one can show: without it
    // the button would do nothing, and the list below offers the same rows.
    const TjzFieldMode* mode = editable ? schemaField->FieldMode() : nullptr;
    const bool needsMasterForm = mode && (mode->Represent() == TjzRepresentation::rpMasterForm ||
                                          mode->Represent() == TjzRepresentation::rpKvartalMasterKN ||
                                          mode->Represent() == TjzRepresentation::rpMasterFormEx);
    const bool showForm = editable && !schemaField->PropertyExists(withoutShowForm);
    std::vector<LookupButton> buttons;
    if (showForm && needsMasterForm && !OnCreateMasterForm)
        buttons.push_back({LookupButton::ShowForm, "Выбрать в диалоге",
                           "Выбрать в диалоге нельзя: форма таблицы, на которую ссылается поле, здесь не открывается. "
                           "Выберите значение из списка.",
                           "lookup-show-form", false, false});
    else if (showForm)
        buttons.push_back(
            {LookupButton::ShowForm, "Выбрать в диалоге", "Выбрать значение в диалоге", "lookup-show-form", false});
    if (editable)
        buttons.push_back({LookupButton::SetNull, "Очистить значение", "Очистить значение", "lookup-set-null", false});
    buttons.push_back({LookupButton::DropDown, "Выбрать из списка", "Выбрать значение из выпадающего списка",
                       "lookup-down-arrow", true});
    return buttons;
}

int TgxLookupService::GetButtonIndex(const std::vector<LookupButton>& buttons, int tag) {
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
        if (buttons[i].tag == tag)
            return i;
    return -1;
}

std::optional<Variant> TgxLookupService::DoButtonClick(QWidget* sender, const db::DataField* field, int tag,
                                                       const Variant& current) {
    if (!field || !field->tag)
        return std::nullopt;
    if (tag == LookupButton::SetNull)
        return Variant::null();
    if (tag != LookupButton::ShowForm)
        return std::nullopt;
    const TjzFieldMode* mode = field->tag->FieldMode();
    if (!mode)
        return std::nullopt;
    qint64 chosen = -1;
    switch (mode->Represent()) {
    case TjzRepresentation::rpMasterForm:
    case TjzRepresentation::rpKvartalMasterKN:
    case TjzRepresentation::rpMasterFormEx:
        if (OnCreateMasterForm)
            OnCreateMasterForm(sender, field);
        break;
    case TjzRepresentation::rpClassificator:
    case TjzRepresentation::rpClassificatorComboBox:
        if (integerOf(mode->ClassChapter()).value_or(0) > 0)
            chosen = klassList_->GetKlassValue(mode->ClassChapter(), integerOf(current).value_or(0));
        break;
    case TjzRepresentation::rpAddress: {
        const qint64 id = integerOf(current).value_or(0);
        chosen = addressList_->GetAddressValue(id > 0 && id <= std::numeric_limits<int>::max() ? int(id) : 0);
        break;
    }
    default:
        break;
    }
    if (chosen == -1)
        return std::nullopt;
    return Variant(chosen);
}

} // namespace kivo::lookups
