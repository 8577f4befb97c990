#include "framework/lookups/lookups.h"

#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/database/connection.h"
#include "framework/database/data_manager.h"
#include "framework/database/workbook.h"
#include "framework/lookups/database_rows.h"
#include "framework/lookups/lookup_edits.h"
#include "framework/schema/core/extended.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"

#include <QApplication>
#include <QRegularExpression>

#include <algorithm>

namespace kivo::lookups {

using namespace kivo::schema;

namespace {

const QString mapInfoTable = "Невозможно создать справочник для таблицы MapInfo";

/// The editors of open windows that show the field read its text again, depth first; an editor in a cell of a table
/// is left to its view. An editor that fails is named in the trace and the others go on.
void updateDisplayValues(const TjzField* field) {
    if (!field || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        for (BoundEdit* edit : window->findChildren<BoundEdit*>())
            if (!edit->inGrid() && edit->SchemaField() == field) {
                try {
                    edit->UpdateDisplayValue();
                } catch (const std::exception&) {
                    gxPrint(edit->objectName());
                }
            }
}

bool isMapInfo(TjzTableType type) {
    return type == TjzTableType::ttMapInfo || type == TjzTableType::ttMitab || type == TjzTableType::ttMapInfoWMS ||
           type == TjzTableType::ttMapInfoRaster;
}

QStringList splitNames(const QString& text) {
    QStringList names;
    for (const QString& piece : text.split(','))
        if (!piece.trimmed().isEmpty())
            names << piece.trimmed();
    return names;
}

/// Appends at most two of the names that the list did not hold before.
void mergeNames(QStringList& list, const QString& names) {
    const QStringList before = list;
    int added = 0;
    for (const QString& name : splitNames(names)) {
        if (added == 2)
            break;
        if (!before.contains(name, Qt::CaseInsensitive)) {
            list << name;
            ++added;
        }
    }
}

Variant extendedValue(const TjzObject& object, const QString& name) {
    auto& source = const_cast<TjzObject&>(object);
    if (!source.HasExtendedProperties() || !source.ExtendedProperties())
        return Variant::null();
    TjzExtendedProperty* property = source.ExtendedProperties()->GetItemByName(name);
    return property ? property->Value() : Variant::null();
}

bool hasExtended(const TjzObject& object, const QString& name) {
    auto& source = const_cast<TjzObject&>(object);
    return source.HasExtendedProperties() && source.ExtendedProperties() &&
           source.ExtendedProperties()->GetItemByName(name);
}

QString checkedName(const QString& name, const QString& lookupName) {
    if (!isSqlName(name))
        throw EgxLookup(Format("Недопустимое имя «%s» в справочнике [%s].", name, lookupName));
    return name;
}

/// Why a look-up does not read what the user may not read: through a key, as in the field's own column.
QString withheldText(const TjzField& field, bool throughKey) {
    const TjzTable* table = field.Table();
    const QString name = field.Title().isEmpty() ? field.GetBaseName() : field.Title();
    const QString tableName = !table ? QString() : table->Title().isEmpty() ? table->GetBaseName() : table->Title();
    return Format(throughKey ? "Показан ключ: у пользователя нет права читать поле «%s» таблицы «%s»."
                             : "Список значений не показан: у пользователя нет права читать поле «%s» таблицы «%s».",
                  name, tableName);
}

QString valueText(const QVariant& value) {
    return value.isNull() ? QString() : V2S(db::fromSqlValue(value));
}

} // namespace

QString workbookSheetName(const QString& name) {
    const int quote = name.indexOf('\'');
    const QString rest = quote < 0 ? name : name.mid(quote + 1);
    const int dollar = rest.indexOf('$');
    return dollar < 0 ? rest : rest.left(dollar);
}

bool isSqlName(const QString& name) {
    static const QRegularExpression pattern(R"(^[\p{L}_][\p{L}\p{N}_$#]*(\.[\p{L}_][\p{L}\p{N}_$#]*)?$)");
    return pattern.match(name).hasMatch();
}

TgxLookupTreeElement::TgxLookupTreeElement(TgxTreeElements* owner) : TgxTreeElement(owner) {
    if (!dynamic_cast<TgxLookupTreeElements*>(owner))
        throw EgxLookup("В конструктор TgxLookupTreeElement нужно передавать TgxLookupTreeElements.");
}

std::unique_ptr<TgxTreeElement> TgxLookupTreeElements::GetElementClass() {
    return std::make_unique<TgxLookupTreeElement>(this);
}

void TgxLookupTreeElements::DoLoad() {
    Clear();
    const db::DataSet* rows = owner_->DataSet();
    if (!rows || !owner_->Parent() || !owner_->ParentDisplay())
        return;
    const int key = rows->fieldIndex(owner_->Parent()->GetBaseName());
    const int parent = rows->fieldIndex("PARENT_ID");
    const int display = rows->fieldIndex(owner_->ParentDisplay()->GetBaseName());
    if (key < 0 || parent < 0 || display < 0)
        return;
    int longest = 0;
    for (int row = 0; row < rows->rowCount(); ++row) {
        bool number = false;
        const qint64 id = rows->value(row, key).toLongLong(&number);
        if (!number)
            continue;
        auto element = NewElement();
        element->SetRawId(id);
        element->SetId(id);
        element->SetParentRawId(rows->value(row, parent).isNull() ? 0 : rows->value(row, parent).toLongLong());
        element->SetName(valueText(rows->value(row, display)));
        element->SetShortName(element->Name());
        longest = std::max(longest, static_cast<int>(QString::number(id).size()));
        Append(std::move(element));
    }
    SetMaxIdLength(longest);
    LinkParents();
}

TgxLookup::TgxLookup(TgxLookupList* owner) : owner_(owner), tree_(std::make_unique<TgxLookupTreeElements>(this)) {
    Close();
    refreshEnabled_ = true;
}

TgxLookup::~TgxLookup() = default;

TjzSchema* TgxLookup::Schema() const {
    return owner_ ? owner_->Schema() : nullptr;
}

void TgxLookup::CloseDataSet() {
    dataSet_.reset();
    cursor_.reset();
    cursorKey_ = -1;
    parentDisplayIndex_ = -1;
}

void TgxLookup::Close() {
    CloseDataSet();
    SetChild(nullptr);
}

bool TgxLookup::Ready() const {
    return child_ && parent_ && parentDisplay_ && !commandText_.isEmpty();
}

void TgxLookup::SetChild(const TjzField* field) {
    child_ = field;
    parent_ = nullptr;
    parentDisplay_ = nullptr;
    commandText_.clear();
    commandTable_.clear();
    displayFields_.clear();
    withheld_.clear();
    filterField_.clear();
    CloseDataSet();
    if (!child_)
        return;
    const TjzFieldMode* mode = child_->FieldMode();
    const TjzRepresentation represent = mode ? mode->Represent() : TjzRepresentation::rpDefault;
    if (represent == TjzRepresentation::rpMasterForm || represent == TjzRepresentation::rpKvartalMasterKN ||
        represent == TjzRepresentation::rpMasterFormEx) {
        TjzRelations& relations = child_->Relations();
        for (int i = 0; i < relations.Count(); ++i) {
            const auto* relation = static_cast<TjzRelation*>(relations.GetItem(i));
            if (relation && readsThrough(*relation, represent))
                break;
        }
    } else if (represent == TjzRepresentation::rpUserName) {
        readsUsers();
    } else {
        readsOwnValues();
    }
    if (!parent_ || !parentDisplay_)
        throw EgxLookup(Format("В справочнике [%s] не найдена связь для родительского поля.", TraceName()));
}

/// False, leaving everything as it was, when the relation is not one of the child's own table to a parent.
bool TgxLookup::readsThrough(const TjzRelation& relation, TjzRepresentation represent) {
    if (relation.ChildField() != child_ || !relation.ParentField() || !relation.ParentDisplayField() ||
        relation.ChildField()->Table() != child_->Table())
        return false;
    const TjzRelationType type = relation.RelationType();
    if (type != TjzRelationType::rtPhysical && type != TjzRelationType::rtVisual &&
        type != TjzRelationType::rtFunctional)
        return false;
    const QString name = Name();
    parent_ = relation.ParentField();
    parentDisplay_ = relation.ParentDisplayField();
    const TjzTable* table = parent_->Table();
    QStringList select{checkedName(parent_->GetBaseName(), name)};
    if (parentDisplay_ != parent_)
        select << checkedName(parentDisplay_->GetBaseName(), name);
    if (represent == TjzRepresentation::rpMasterForm && parentDisplay_->Table())
        mergeNames(select, parentDisplay_->Table()->TreeFields());
    else if (represent == TjzRepresentation::rpMasterFormEx)
        select << "PARENT_ID";
    const QString extra = V2S(extendedValue(relation, "LookupDisplayFieldList"));
    if (hasExtended(relation, "LookupDisplayFieldList")) {
        displayFields_ = splitNames(extra);
        mergeNames(select, extra);
    }
    mergeNames(select, FilterDestFieldName());
    // Names from the file must be columns of the parent's table before they enter the statement.
    for (const QString& column : select) {
        checkedName(column, name);
        if (column.compare("PARENT_ID", Qt::CaseInsensitive) != 0 && table && !table->Fields().FieldByBaseName(column))
            throw EgxLookup(
                Format("В таблице [%s] нет поля [%s] справочника [%s].", table->GetBaseName(), column, name));
    }
    // Through the key the user reads only what the user may read in the parent's own rows: without the key
    // or the shown column nothing is read and a key shows as it stands; other columns are left out.
    for (const TjzField* needed : {parent_, parentDisplay_})
        if (withheld_.isEmpty() && !db::SchemaDataManager::CurrentUserMayRead(*needed))
            withheld_ = withheldText(*needed, true);
    const auto unreadable = [table](const QString& column) {
        const TjzField* field = table ? table->Fields().FieldByBaseName(column) : nullptr;
        return field && !db::SchemaDataManager::CurrentUserMayRead(*field);
    };
    // Of a list of shown columns, those the user may read are shown, unless there are none.
    if (withheld_.isEmpty() && !displayFields_.isEmpty() &&
        std::all_of(displayFields_.begin(), displayFields_.end(), unreadable))
        withheld_ = withheldText(*table->Fields().FieldByBaseName(displayFields_.first()), true);
    displayFields_.erase(std::remove_if(displayFields_.begin(), displayFields_.end(), unreadable),
                         displayFields_.end());
    select.erase(std::remove_if(select.begin(), select.end(), unreadable), select.end());
    const QString where = hasExtended(relation, "LookupDisplayFilter")
                              ? "Where " + V2S(extendedValue(relation, "LookupDisplayFilter"))
                              : QString();
    commandTable_ = checkedName(table ? table->GetFullName() : QString(), name);
    commandText_ = Format("Select %s From %s %s Order By %s", select.join(","), commandTable_, where,
                          parentDisplay_->GetBaseName());
    return true;
}

void TgxLookup::readsUsers() {
    const TjzTable* users = Schema() ? Schema()->TableByBaseName("RUSERS") : nullptr;
    if (users) {
        parent_ = users->Fields().FieldByBaseName("NAME");
        parentDisplay_ = users->Fields().FieldByBaseName("UFULLNAME");
    }
    if (parent_ && parentDisplay_) {
        commandTable_ = checkedName(users->GetFullName(), Name());
        commandText_ = Format("Select %s, %s From %s Order By %s", parent_->GetBaseName(),
                              parentDisplay_->GetBaseName(), commandTable_, parentDisplay_->GetBaseName());
    }
}

void TgxLookup::readsOwnValues() {
    parent_ = child_;
    parentDisplay_ = child_;
    const TjzTable* table = child_->Table();
    const TjzTableType type = table ? table->TableType() : TjzTableType::ttUnknown;
    if (isMapInfo(type))
        throw EgxException(mapInfoTable);
    const QString tableName = type == TjzTableType::ttExcel || type == TjzTableType::ttAccess
                                  ? table->GetBaseName()
                                  : (table ? table->GetFullName() : QString());
    const QString name = Name();
    const QString field = checkedName(child_->GetBaseName(), name);
    commandTable_ = checkedName(tableName, name);
    if (!db::SchemaDataManager::CurrentUserMayRead(*child_))
        withheld_ = withheldText(*child_, false);
    if (child_->DataType() == TjzFieldDataType::fdText)
        commandText_ = Format("Select Distinct %0:s From (Select Cast(%0:s as varchar(4000)) As %0:s From %1:s "
                              "Where Not %0:s Is Null) TempLookupTable Order By %0:s",
                              field, tableName);
    else
        commandText_ = Format("Select %0:s From %1:s Group By %0:s Order By %0:s", field, tableName);
}

void TgxLookup::OpenDataSet() {
    CloseDataSet();
    if (commandText_.isEmpty() || !Schema() || !withheld_.isEmpty())
        return;
    const TjzTable* table = parent_ ? parent_->Table() : nullptr;
    const TjzTableType type = table ? table->TableType() : TjzTableType::ttUnknown;
    if (isMapInfo(type))
        throw EgxException(mapInfoTable);
    const bool fileTable = type == TjzTableType::ttExcel || type == TjzTableType::ttAccess;
    // A table of no known kind opens nothing.
    if (!fileTable && type != TjzTableType::ttNormal && type != TjzTableType::ttOuter)
        return;
    db::Connection* connection = schemaConnection(*Schema());
    // A database that is not connected opens nothing, not even a file; without a database only files open.
    if (!connection && (!fileTable || hasDatabaseProvider(*Schema())))
        return;
    std::unique_ptr<db::DataSet> rows;
    if (fileTable) {
        rows = openFileRows(*table);
    } else {
        rows = std::make_unique<db::DataSet>();
        rows->open(*connection, commandText_);
    }
    db::SchemaDataManager(*Schema(), nullptr).ApplyProperties(*rows, table, db::DataMode::Browse);
    // Key search runs on an unfiltered copy, so that the rows an editor shows never move.
    cursor_ = std::make_unique<db::DataSet>(rows->clone());
    cursorKey_ = cursor_->fieldIndex(parent_->GetBaseName());
    dataSet_ = std::move(rows);
}

std::unique_ptr<db::DataSet> TgxLookup::openFileRows(const TjzTable& table) const {
    // The file is the table's outer source (what follows a "?" is no part of the path); the sheet or the Access
    // table is the one of the table's base name, a workbook's written as its sheets are listed ('Лист1$' is Лист1).
    const QString path = table.OuterSourceName().section('?', 0, 0).trimmed();
    if (path.isEmpty())
        throw EgxLookup(Format("У таблицы [%s] не указан файл.", table.GetBaseName()));
    const std::shared_ptr<db::TgxFileDataSet> source = db::TgxFileDataSet::open(path);
    QString sheet = table.GetBaseName();
    if (table.TableType() == TjzTableType::ttExcel)
        sheet = workbookSheetName(sheet);
    const QStringList sheets = source->SheetNames();
    const auto found = std::find_if(sheets.begin(), sheets.end(),
                                    [&](const QString& name) { return name.compare(sheet, Qt::CaseInsensitive) == 0; });
    if (found == sheets.end())
        throw EgxLookup(Format("В файле \"%s\" нет листа или таблицы \"%s\".", path, sheet));
    return std::make_unique<db::DataSet>(source->read(*found, commandText_, commandTable_));
}

void TgxLookup::Refresh() {
    if (!refreshEnabled_ || !Ready())
        return;
    CloseDataSet();
    loading_ = true;
    try {
        OpenDataSet();
    } catch (EgxException& error) {
        refreshEnabled_ = false;
        loading_ = false;
        if (owner_)
            owner_->DisableRefresh();
        QString message = Format("Ошибка при загрузке справочника [%s].", Name());
        if (!commandText_.isEmpty())
            message += "\n\n" + commandText_;
        ReRaise(error, message);
    }
    refreshEnabled_ = false;
    loading_ = false;
    tree_->Load();
    if (!owner_ || !owner_->GettingFieldText())
        updateDisplayValues(child_);
}

int TgxLookup::FindRow(const Variant& id) {
    if (!cursor_ || !parent_ || cursorKey_ < 0)
        return -1;
    Variant key = id;
    if (id.isText()) {
        const TjzFieldDataType type = parent_->DataType();
        if (type != TjzFieldDataType::fdString && type != TjzFieldDataType::fdText && type != TjzFieldDataType::fdChar)
            return -1;
        if (parent_->Length() > 0 && V2S(id).size() > parent_->Length())
            key = V2S(id).left(parent_->Length());
    }
    if (cursor_->rowCount() == 0 || id.isNothing())
        return -1;
    return cursor_->locate(cursorKey_, db::toSqlValue(key));
}

int TgxLookup::ParentDispayIndex() {
    if (!cursor_)
        return -1;
    if (parentDisplayIndex_ < 0) {
        const int found = parentDisplay_ ? cursor_->fieldIndex(parentDisplay_->GetBaseName()) : -1;
        parentDisplayIndex_ = found < 0 ? 1 : found;
    }
    return parentDisplayIndex_;
}

QString TgxLookup::namedFieldText(int row, const TjzField* field) {
    const int column = field ? cursor_->fieldIndex(field->GetBaseName()) : -1;
    if (column < 0)
        return {};
    const QVariant value = cursor_->value(row, column);
    if (field->IsLookup() && owner_)
        return owner_->GetDisplayLookupText(*field, db::fromSqlValue(value));
    return valueText(value);
}

QString TgxLookup::RowString(const Variant& id) {
    const int row = FindRow(id);
    if (row < 0)
        return id.isNothing() ? QString() : V2S(id);
    const TjzTable* displayTable = parentDisplay_->Table();
    if (displayTable && displayTable->GetBaseName().compare("RFIELDS", Qt::CaseInsensitive) == 0) {
        const TjzField* tableId = displayTable->Fields().FieldByBaseName("Table_ID");
        const TjzField* baseName = displayTable->Fields().FieldByBaseName("BaseName");
        const TjzField* fieldName = displayTable->Fields().FieldByBaseName("Name");
        if (tableId && baseName && fieldName)
            return Format("%s.%s.%s", namedFieldText(row, tableId), namedFieldText(row, baseName),
                          namedFieldText(row, fieldName));
    }
    if (displayFields_.isEmpty()) {
        const int column = ParentDispayIndex();
        if (column >= cursor_->fieldCount())
            return {};
        const QVariant value = cursor_->value(row, column);
        if (value.isNull())
            return {};
        if (parentDisplay_->IsLookup() && owner_)
            return owner_->GetDisplayLookupText(*parentDisplay_, db::fromSqlValue(value));
        return valueText(value);
    }
    QString text;
    for (const QString& name : displayFields_) {
        const int column = cursor_->fieldIndex(name);
        text = CombineStr(text, ", ", column < 0 ? QString() : valueText(cursor_->value(row, column)));
    }
    return text;
}

QString TgxLookup::Name() const {
    if (!child_)
        return {};
    if (const TjzFieldMode* mode = child_->FieldMode(); mode && !mode->Title().isEmpty())
        return mode->Title();
    return !child_->Title().isEmpty() ? child_->Title() : child_->GetBaseName();
}

QString TgxLookup::TraceName() const {
    if (!child_)
        return "FChild = nil";
    if (const TjzFieldMode* mode = child_->FieldMode())
        return Format("Field: %s, \"%s\"; FieldMode: %s, \"%s\";", child_->GetBaseName(), child_->Title(),
                      mode->GetBaseName(), mode->Title());
    if (!child_->Title().isEmpty())
        return Format("Field: %s, \"%s\";", child_->GetBaseName(), child_->Title());
    return Format("Field: %s;", child_->GetBaseName());
}

QString TgxLookup::FilterSourceFieldName() const {
    return child_ ? V2S(extendedValue(*child_, "LookupParentFieldName")).trimmed() : QString();
}

QString TgxLookup::FilterDestFieldName() const {
    const QString source = FilterSourceFieldName();
    if (source.isEmpty() || !child_->Table() || !parent_)
        return {};
    const TjzField* sibling = child_->Table()->Fields().FieldByBaseName(source);
    if (!sibling)
        return {};
    const TjzField* siblingParent = nullptr;
    for (int i = 0; i < sibling->Relations().Count() && !siblingParent; ++i) {
        auto* relation = static_cast<TjzRelation*>(sibling->Relations().GetItem(i));
        if (relation && relation->ChildField() == sibling)
            siblingParent = relation->ParentField();
    }
    if (!siblingParent)
        return {};
    for (int i = 0; i < siblingParent->Relations().Count(); ++i) {
        auto* relation = static_cast<TjzRelation*>(siblingParent->Relations().GetItem(i));
        if (relation && relation->ParentField() == siblingParent && relation->ChildField() &&
            relation->ChildField()->Table() == parent_->Table())
            return relation->ChildField()->GetBaseName();
    }
    return {};
}

void TgxLookup::SetFilter(const QString& destField, const Variant& value) {
    if (!dataSet_)
        return;
    const int column = destField.trimmed().isEmpty() ? -1 : dataSet_->fieldIndex(destField.trimmed());
    filterField_ = column < 0 ? QString() : destField.trimmed();
    filterValue_ = value;
    if (column < 0) {
        dataSet_->setFilter({});
        return;
    }
    dataSet_->setFilter(
        [column, value](const db::DataRow& row) { return ValuesEqual(db::fromSqlValue(row.at(column)), value); });
}

QString TgxLookup::Filter() const {
    return filterField_.isEmpty() ? QString() : NameValueStr(filterField_, filterValue_, '\'');
}

TgxLookupList::TgxLookupList(TjzSchema* schema) : schema_(schema) {
    if (!schema_)
        throw EgxLookup(Format("Owner %s должен быть %s.", "TgxLookupList", "TSchema"));
}

TgxLookupList::~TgxLookupList() = default;

void TgxLookupList::Clear() {
    items_.clear();
}

int TgxLookupList::FindLookup(const TjzField* child) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[i]->Child() == child)
            return i;
    return -1;
}

int TgxLookupList::AddLookup(const TjzField* child) {
    if (const int found = FindLookup(child); found >= 0)
        return found;
    items_.push_back(std::make_unique<TgxLookup>(this));
    TgxLookup& lookup = *items_.back();
    // A field whose look-up cannot be made keeps it, so that its keys show as themselves and the error is not
    // raised again on every text.
    lookup.SetChild(child);
    lookup.Refresh();
    return Count() - 1;
}

void TgxLookupList::EnableRefresh() {
    for (auto& lookup : items_)
        lookup->SetRefreshEnabled(true);
}

void TgxLookupList::DisableRefresh() {
    for (auto& lookup : items_)
        lookup->SetRefreshEnabled(false);
}

void TgxLookupList::RefreshLookup(const TjzField* child) {
    if (const int index = FindLookup(child); index >= 0)
        items_[index]->Refresh();
}

void TgxLookupList::RefreshLookup(const db::DataField& field) {
    if (field.tag)
        RefreshLookup(field.tag);
}

void TgxLookupList::RefreshLookups(const db::DataSet* dataSet) {
    if (!dataSet)
        return;
    for (int i = 0; i < dataSet->fieldCount(); ++i)
        RefreshLookup(dataSet->field(i));
}

bool TgxLookupList::LookupValueIsZero(const Variant& value) {
    if (value.isNumber())
        return V2D(value) == 0;
    return value.isText() && V2S(value).isEmpty();
}

bool TgxLookupList::LookupItemExists(const TjzField* field, const Variant& value) {
    return Lookups(AddLookup(field)).FindRow(value) >= 0;
}

QString TgxLookupList::GetDisplayLookupText(const TjzField& field, const Variant& value) {
    if (!onDisplayText_)
        throw EgxLookup("Не назначена функция FOnGetDisplayLookupTextEvent.");
    return onDisplayText_(field, value);
}

QString TgxLookupList::GetLookupString(const TjzField* field, const Variant& value) {
    if (!field || !VarHasValue(value))
        return {};
    const bool before = gettingFieldText_;
    gettingFieldText_ = true;
    try {
        const QString text = Lookups(AddLookup(field)).RowString(value);
        gettingFieldText_ = before;
        return text;
    } catch (...) {
        gettingFieldText_ = before;
        throw;
    }
}

} // namespace kivo::lookups
