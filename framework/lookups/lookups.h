#pragma once

#include "framework/core/errors.h"
#include "framework/core/variant.h"
#include "framework/database/dataset.h"
#include "framework/lookups/tree_elements.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kivo::schema {
class TjzSchema;
class TjzField;
class TjzTable;
class TjzRelation;
enum class TjzRepresentation;
} // namespace kivo::schema

/// Look-ups: the values that a field may take, read from the database, with the text shown for each key. A field that
/// refers to another table takes its key and display field from the relation; a user-name field reads the users'
/// table; any other field offers the distinct values stored in its own column.
namespace kivo::lookups {

class TgxLookupList;
class TgxLookup;

class EgxLookup : public EgxException {
public:
    using EgxException::EgxException;
};

class TgxLookupTreeElement : public TgxTreeElement {
public:
    /// Raises for an owner that is no look-up's tree.
    explicit TgxLookupTreeElement(TgxTreeElements* owner);
};

/// The rows of a look-up that carry a PARENT_ID column, as a tree.
class TgxLookupTreeElements : public TgxTreeElements {
public:
    explicit TgxLookupTreeElements(TgxLookup* owner) : owner_(owner) {}
    TgxLookup* Owner() const { return owner_; }

protected:
    std::unique_ptr<TgxTreeElement> GetElementClass() override;
    void DoLoad() override;

private:
    TgxLookup* owner_;
};

class TgxLookup {
public:
    explicit TgxLookup(TgxLookupList* owner);
    ~TgxLookup();
    TgxLookup(const TgxLookup&) = delete;
    TgxLookup& operator=(const TgxLookup&) = delete;

    TgxLookupList* Owner() const { return owner_; }
    schema::TjzSchema* Schema() const;
    const schema::TjzField* Child() const { return child_; }
    /// Builds the command; raises when the field has no usable source.
    void SetChild(const schema::TjzField* field);
    const schema::TjzField* Parent() const { return parent_; }
    const schema::TjzField* ParentDisplay() const { return parentDisplay_; }
    const QString& CommandText() const { return commandText_; }
    /// The opened rows, or null.
    db::DataSet* DataSet() const { return dataSet_.get(); }
    bool RefreshEnabled() const { return refreshEnabled_; }
    void SetRefreshEnabled(bool value) { refreshEnabled_ = value; }
    TgxLookupTreeElements& TreeElements() const { return *tree_; }
    const QStringList& DisplayFieldList() const { return displayFields_; }
    /// Why the rows are not read, in the user's words: the user may not read the key or the shown column (a key
    /// then shows as it stands), or the field's own values. Empty when the rows are read.
    const QString& Withheld() const { return withheld_; }

    void Close();
    bool Ready() const;
    /// Opens the rows once; again only after refresh was enabled.
    void Refresh();
    /// The row of the key among every row, whatever the filter; -1 when none.
    int FindRow(const Variant& id);
    /// The row's display text; the key's own text when it is not among the rows.
    QString RowString(const Variant& id);

    QString Name() const;
    QString TraceName() const;
    /// The column of the display field in the rows; 1 when none has its name, -1 without rows.
    int ParentDispayIndex();
    /// The sibling column of the child's table whose value narrows the rows ("LookupParentFieldName").
    QString FilterSourceFieldName() const;
    /// The column of the rows that must hold the sibling's value.
    QString FilterDestFieldName() const;
    /// Narrows the rows to those whose column `destField` holds `value`, compared as values, never pasted into a
    /// filter text; an empty field name shows every row.
    void SetFilter(const QString& destField, const Variant& value);
    /// "FIELD=VALUE" of the filter in force, empty without one.
    QString Filter() const;

private:
    void CloseDataSet();
    void OpenDataSet();
    // SetChild's three kinds of look-up: rows of a parent table through a relation, the users, the column's own values.
    bool readsThrough(const schema::TjzRelation& relation, schema::TjzRepresentation represent);
    void readsUsers();
    void readsOwnValues();
    std::unique_ptr<db::DataSet> openFileRows(const schema::TjzTable& table) const;
    QString namedFieldText(int row, const schema::TjzField* field);

    TgxLookupList* owner_;
    const schema::TjzField* child_ = nullptr;
    const schema::TjzField* parent_ = nullptr;
    const schema::TjzField* parentDisplay_ = nullptr;
    int parentDisplayIndex_ = -1;
    bool loading_ = false;
    QString commandText_;
    /// The table as the command names it; a file table's sheet is read under that name.
    QString commandTable_;
    std::unique_ptr<db::DataSet> dataSet_;
    /// Every row, unfiltered, for key search; made on the first search after an opening.
    std::unique_ptr<db::DataSet> cursor_;
    int cursorKey_ = -1;
    bool refreshEnabled_ = true;
    std::unique_ptr<TgxLookupTreeElements> tree_;
    QStringList displayFields_;
    QString withheld_;
    QString filterField_;
    Variant filterValue_;
};

/// Gives the display text of a value of a schema field; the look-up service supplies it.
using TgxOnGetDisplayLookupTextEvent = std::function<QString(const schema::TjzField& field, const Variant& value)>;

/// The look-ups of a schema, one per field.
class TgxLookupList {
public:
    /// Raises for no schema.
    explicit TgxLookupList(schema::TjzSchema* schema);
    ~TgxLookupList();
    TgxLookupList(const TgxLookupList&) = delete;
    TgxLookupList& operator=(const TgxLookupList&) = delete;

    schema::TjzSchema* Schema() const { return schema_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TgxLookup& Lookups(int index) const { return *items_.at(index); }
    const TgxOnGetDisplayLookupTextEvent& OnGetDisplayLookupTextEvent() const { return onDisplayText_; }
    void SetOnGetDisplayLookupTextEvent(TgxOnGetDisplayLookupTextEvent event) { onDisplayText_ = std::move(event); }

    void Clear();
    /// The field's look-up, made and opened when it has none. A look-up that failed stays in the list; the error
    /// propagates on the call that made it.
    int AddLookup(const schema::TjzField* child);
    int FindLookup(const schema::TjzField* child) const;
    void EnableRefresh();
    void DisableRefresh();
    void RefreshLookup(const schema::TjzField* child);
    void RefreshLookup(const db::DataField& field);
    void RefreshLookups(const db::DataSet* dataSet);

    static bool LookupValueIsZero(const Variant& value);
    bool LookupItemExists(const schema::TjzField* field, const Variant& value);
    /// Through the service's text supplier; raises without one.
    QString GetDisplayLookupText(const schema::TjzField& field, const Variant& value);
    /// Empty for a value that has none (0, an empty text); the row's text otherwise.
    QString GetLookupString(const schema::TjzField* field, const Variant& value);
    QString GetLookupStr(const schema::TjzField* field, const Variant& value) { return GetLookupString(field, value); }
    bool GettingFieldText() const { return gettingFieldText_; }

private:
    schema::TjzSchema* schema_;
    bool gettingFieldText_ = false;
    TgxOnGetDisplayLookupTextEvent onDisplayText_;
    std::vector<std::unique_ptr<TgxLookup>> items_;
};

/// A workbook's sheet as a table's name gives it: what follows the first "'" up to the first "$", so that 'Лист1$',
/// Лист1$ and Лист1$A1:B9 all name the sheet Лист1.
QString workbookSheetName(const QString& name);

/// A table or field name that may enter a statement: letters, digits, "_", "$" and "#", a schema's prefix with ".".
bool isSqlName(const QString& name);

} // namespace kivo::lookups
