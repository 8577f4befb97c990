#include "framework/lookups/klasses.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/database/connection.h"
#include "framework/database/dataset.h"
#include "framework/lookups/database_rows.h"
#include "framework/schema/objects/schema.h"

#include <QCollator>

#include <QScopeGuard>

namespace kivo::lookups {

namespace {

qint64 largeOf(const QVariant& value) {
    return value.isNull() ? 0 : value.toLongLong();
}

} // namespace

int TgxElementField::AsInteger() const {
    return StrToInt(value_.isEmpty() ? "0" : value_);
}

qint64 TgxElementField::AsLargeInt() const {
    const std::optional<qint64> number = TryStrToInt64(value_.isEmpty() ? "0" : value_);
    if (!number)
        throw EConvertError(Format("\"%s\" не является целым числом", value_));
    return *number;
}

double TgxElementField::AsFloat() const {
    if (value_.isEmpty())
        return 0;
    const std::optional<double> number = parseTypedNumber(value_);
    if (!number)
        throw EConvertError(Format("\"%s\" не является числом", value_));
    return *number;
}

TgxKlassElement::TgxKlassElement(TgxTreeElements* owner) : TgxTreeElement(owner) {
    if (!dynamic_cast<TgxKlass*>(owner))
        throw EgxKlass("В конструктор TgxKlassElement нужно передавать TgxKlass.");
}

TgxKlass& TgxKlassElement::KlassOwner() const {
    return static_cast<TgxKlass&>(*Owner());
}

TgxElementField* TgxKlassElement::FindField(qint64 fieldDefId) const {
    for (const auto& field : fields_)
        if (field->FieldDef().Id() == fieldDefId)
            return field.get();
    return nullptr;
}

TgxElementField* TgxKlassElement::FindField(const QString& name) const {
    for (const auto& field : fields_)
        if (CText(field->Name(), name))
            return field.get();
    return nullptr;
}

// A classifier.

TgxKlass::TgxKlass(TgxKlassList* owner, qint64 id, const QString& name, const QString& descript) : owner_(owner) {
    SetId(id);
    SetName(name);
    SetDescript(descript);
}

std::unique_ptr<TgxTreeElement> TgxKlass::GetElementClass() {
    return std::make_unique<TgxKlassElement>(this);
}

void TgxKlass::Clear() {
    TgxTreeElements::Clear();
    fieldDefs_.clear();
}

int TgxKlass::FieldDefCount() {
    CheckLoaded();
    return static_cast<int>(fieldDefs_.size());
}

TgxElementFieldDef& TgxKlass::FieldDefs(int index) {
    CheckLoaded();
    return *fieldDefs_.at(index);
}

TgxElementFieldDef* TgxKlass::FindFieldDef(qint64 id) {
    CheckLoaded();
    for (const auto& fieldDef : fieldDefs_)
        if (fieldDef->Id() == id)
            return fieldDef.get();
    return nullptr;
}

// Over 60 lines: the classifier's row, its definitions and its values are read one after the other into one state.
void TgxKlass::DoLoad() {
    const qint64 wantedId = Id();
    const QString wantedName = Name();
    Clear();
    if (wantedId <= 0 && wantedName.isEmpty())
        throw EgxKlass("Не задано имя или номер классификатора.");
    if (!owner_ || !owner_->Connection())
        throw EgxKlass("Не задано или закрыто соединение.");
    // The classifier's own row: by number, integers formatted in, or by name, the name bound.
    const db::DataSet names = wantedId > 0 ? owner_->CreateDS(Format("Select * From KLASSNAMES Where ID=%d", wantedId))
                                           : owner_->CreateDS("Select * From KLASSNAMES Where NAME = ?", {wantedName});
    if (names.rowCount() == 0)
        throw EgxKlass(Format("Классификатор [%s] не найден.", wantedName));
    const qint64 id = largeOf(rowValue(names, 0, "ID"));
    const QString name = rowValue(names, 0, "NAME").toString();
    const QString descript = rowValue(names, 0, "DESCRIPT").toString();

    const db::DataSet defs = owner_->CreateDS(Format("Select * From KLASSFIELDDEFS Where KLASS_ID=%d Order By ID", id));
    for (int r = 0; r < defs.rowCount(); ++r)
        fieldDefs_.push_back(std::make_unique<TgxElementFieldDef>(
            this, largeOf(rowValue(defs, r, "ID")), rowValue(defs, r, "NAME").toString(),
            rowValue(defs, r, "DATATYPE").toInt(), rowValue(defs, r, "DESCRIPT").toString()));

    db::DataSet rows = owner_->CreateDS(Format("Select * From KLASSELEMENTS Where KLASS_ID=%d", id));
    if (rows.rowCount() == 0)
        throw EgxKlass(Format("Классификатор [%s] не содержит элементов.", name));
    // Ordered by name in the client: SQLite neither folds nor orders Cyrillic. Each name's key is made once, which
    // spares the collator a comparison of two texts at every step of the sort.
    const int idColumn = rows.fieldIndex("ID"), codeColumn = rows.fieldIndex("IDK"),
              parentColumn = rows.fieldIndex("PARENT_ID"), nameColumn = rows.fieldIndex("NAME"),
              shortNameColumn = rows.fieldIndex("SHORTNAME");
    const auto value = [&rows](int row, int column) { return column < 0 ? QVariant() : rows.value(row, column); };
    static const QCollator collator = [] {
        QCollator russian{QLocale(QLocale::Russian, QLocale::Russia)};
        russian.setCaseSensitivity(Qt::CaseInsensitive);
        return russian;
    }();
    std::vector<std::pair<QCollatorSortKey, int>> order;
    order.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        order.emplace_back(collator.sortKey(value(r, nameColumn).toString()), r);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    int longest = 0;
    for (const auto& [key, r] : order) {
        auto element = std::make_unique<TgxKlassElement>(this);
        element->SetRawId(largeOf(value(r, idColumn)));
        element->SetId(largeOf(value(r, codeColumn)));
        element->SetParentRawId(largeOf(value(r, parentColumn)));
        element->SetName(value(r, nameColumn).toString());
        const QString shortName = value(r, shortNameColumn).toString();
        element->SetShortName(shortName.isEmpty() ? element->Name() : shortName);
        for (const auto& fieldDef : fieldDefs_)
            element->fields_.push_back(std::make_unique<TgxElementField>(*fieldDef));
        element->SetModified(false);
        longest = std::max(longest, static_cast<int>(QString::number(element->Id()).size()));
        Append(std::move(element));
    }
    SetMaxIdLength(longest);

    const db::DataSet values = owner_->CreateDS(Format(
        "Select A.KLASS_ID, B.ID, B.ELEMENT_ID, B.FIELDDEF_ID, B.DATAVALUE  From KLASSFIELDDEFS A, klassFields B "
        " Where A.ID = B.FIELDDEF_ID And A.KLASS_ID=%d",
        id));
    for (int r = 0; r < values.rowCount(); ++r) {
        auto* element = static_cast<TgxKlassElement*>(FindByRawId(largeOf(values.value(r, 2))));
        TgxElementField* field = element ? element->FindField(largeOf(values.value(r, 3))) : nullptr;
        if (!field)
            continue;
        field->id_ = largeOf(values.value(r, 1));
        field->value_ = values.value(r, 4).toString();
    }
    LinkParents();
    SetId(id);
    SetName(name);
    SetDescript(descript);
}

// The list.

TgxKlassList::TgxKlassList(schema::TjzSchema* schema) : schema_(schema) {
    if (!schema)
        throw EgxKlass(Format("Owner %s должен быть %s.", QString("TgxKlassList"), QString("TSchema")));
}

TgxKlassList::~TgxKlassList() {
    Clear();
}

db::Connection* TgxKlassList::Connection() const {
    return schemaConnection(*schema_);
}

db::DataSet TgxKlassList::CreateDS(const QString& commandText, const QVariantList& values) const {
    if (commandText.isEmpty())
        return {};
    return readRows(*schema_, commandText, values, "Не задано или закрыто соединение.");
}

void TgxKlassList::Clear() {
    loaded_ = false;
    for (const auto& klass : items_)
        klass->Clear();
    items_.clear();
}

void TgxKlassList::Load() {
    Clear();
    if (!Connection())
        throw EgxKlass("Не задано или закрыто соединение.");
    loading_ = true;
    const auto done = qScopeGuard([this] { loading_ = false; });
    const db::DataSet rows = CreateDS("Select ID, NAME From KLASSNAMES");
    for (int r = 0; r < rows.rowCount(); ++r)
        items_.push_back(
            std::make_unique<TgxKlass>(this, rows.value(r, 0).toInt(), rows.value(r, 1).toString(), QString()));
    loaded_ = true;
}

void TgxKlassList::checkLoaded() {
    if (!loading_ && !loaded_)
        Load();
}

int TgxKlassList::ItemCount() {
    checkLoaded();
    return static_cast<int>(items_.size());
}

TgxKlass& TgxKlassList::Items(int index) {
    checkLoaded();
    return *items_.at(index);
}

void TgxKlassList::EnableRefresh() {
    for (const auto& klass : items_)
        klass->EnableRefresh();
}

void TgxKlassList::RefreshKlass(const Variant& klassId) {
    if (V2I64(klassId) <= 0)
        return;
    TgxKlass* klass = FindKlass(klassId);
    if (!klass)
        throw EgxKlass(Format("Классификатор с номером [%s] не найден.", V2S(klassId)));
    klass->Refresh();
}

TgxKlass* TgxKlassList::FindKlass(const Variant& klassId) {
    checkLoaded();
    const std::optional<qint64> id = TryStrToInt64(V2S(klassId));
    for (const auto& klass : items_)
        if (id && klass->Id() == *id)
            return klass.get();
    return nullptr;
}

TgxKlass* TgxKlassList::FindKlass(const QString& klassName) {
    checkLoaded();
    for (const auto& klass : items_)
        if (CText(klass->Name(), klassName))
            return klass.get();
    return nullptr;
}

TgxKlassElement* TgxKlassList::FindElement(const Variant& klassId, qint64 elementId) {
    TgxKlass* klass = FindKlass(klassId);
    return klass ? static_cast<TgxKlassElement*>(klass->FindElement(elementId)) : nullptr;
}

TgxKlassElement* TgxKlassList::FindElement(const QString& klassName, qint64 elementId) {
    TgxKlass* klass = FindKlass(klassName);
    return klass ? static_cast<TgxKlassElement*>(klass->FindElement(elementId)) : nullptr;
}

QString TgxKlassList::GetKlassName(const Variant& klassId) {
    const TgxKlass* klass = FindKlass(klassId);
    return klass ? klass->Name() : QString();
}

int TgxKlassList::GetKlassId(const QString& klassName) {
    const TgxKlass* klass = FindKlass(klassName);
    return klass ? static_cast<int>(klass->Id()) : -1;
}

QString TgxKlassList::GetKlassString(TgxKlass* klass, qint64 elementId) {
    if (!klass || elementId == 0)
        return {};
    const TgxTreeElement* element = klass->FindElement(elementId);
    return element ? element->Name() : QString::number(elementId);
}

QString TgxKlassList::GetKlassString(const Variant& klassId, qint64 elementId) {
    return GetKlassString(FindKlass(klassId), elementId);
}

QString TgxKlassList::GetKlassString(const QString& klassName, qint64 elementId) {
    return GetKlassString(FindKlass(klassName), elementId);
}

QString TgxKlassList::GetKlassStr(TgxKlass* klass, qint64 elementId) {
    if (!klass)
        return {};
    const TgxTreeElement* element = klass->FindElement(elementId);
    return element ? element->ShortName() : QString();
}

QString TgxKlassList::GetKlassStr(const Variant& klassId, qint64 elementId) {
    return GetKlassStr(FindKlass(klassId), elementId);
}

QString TgxKlassList::GetKlassStr(const QString& klassName, qint64 elementId) {
    return GetKlassStr(FindKlass(klassName), elementId);
}

QString TgxKlassList::GetElementItems(const TgxKlassElement* element, bool recursive) const {
    return element ? element->ItemsAsString(recursive) : QString();
}

QString TgxKlassList::GetElementItems(const Variant& klassId, qint64 elementId, bool recursive) {
    return GetElementItems(FindElement(klassId, elementId), recursive);
}

namespace {

TgxKlassList::KlassChooser& klassChooser() {
    static TgxKlassList::KlassChooser chooser;
    return chooser;
}

} // namespace

void TgxKlassList::SetKlassChooser(KlassChooser chooser) {
    klassChooser() = std::move(chooser);
}

qint64 TgxKlassList::GetKlassValue(const Variant& klassId, qint64 elementId) {
    return klassChooser() ? klassChooser()(*this, klassId, elementId) : -1;
}

} // namespace kivo::lookups
