#pragma once

#include "framework/core/errors.h"
#include "framework/core/message_bus.h"
#include "framework/core/variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace kivo::schema {
class TjzSchema;
class TjzField;
class TjzTable;
struct SchemaLink;
} // namespace kivo::schema

namespace kivo::db {
struct DataField;
class DataSet;
} // namespace kivo::db

namespace kivo::lookups {

class TgxLookupList;
class TgxKlassList;
class TgxAddressList;
class TgxLookupService;

class EgxLookupService : public EgxException {
public:
    using EgxException::EgxException;
};

/// One of the buttons that a look-up editor shows, told apart by its tag.
struct LookupButton {
    enum Tag { ShowForm = 1, SetNull = 2, DropDown = 3 };
    int tag = DropDown;
    QString caption;
    QString hint;
    QString icon;
    bool isDefault = false;
    /// A button that a rule withholds is shown disabled, and its hint says which rule.
    bool enabled = true;
};

/// A table's rows changed: the look-ups that read it are read again. Empty field names mean every field.
struct DataChangedMessage : TgxMessage {
    QString tableName;
    QString fieldNames;
    bool refresh = true;
};

class TgxLookupServiceMessageHandler : public TgxMessageHandler {
public:
    explicit TgxLookupServiceMessageHandler(TgxLookupService* service) : service_(service) {}
    void ProcessMessage(TgxMessage& message) override;

private:
    TgxLookupService* service_;
};

/// For one schema, the text and the choice of every field whose display mode makes it a look-up: a reference to
/// another table's rows, a classifier code, an address, a user name or a GUID.
class TgxLookupService {
public:
    using TgxDataControlEvent = std::function<void(QWidget* control, const db::DataField* field)>;

    /// Raises for no schema. While the service lives it is the schema's text of look-up fields.
    explicit TgxLookupService(schema::TjzSchema* schema);
    ~TgxLookupService();
    TgxLookupService(const TgxLookupService&) = delete;
    TgxLookupService& operator=(const TgxLookupService&) = delete;

    schema::TjzSchema* Schema() const { return schema_; }
    TgxLookupList& LookupList() const { return *lookupList_; }
    TgxKlassList& KlassList() const { return *klassList_; }
    TgxAddressList& AddressList() const { return *addressList_; }
    /// Called when "Выбрать в диалоге" is pressed on a reference to another table's rows.
    TgxDataControlEvent OnCreateMasterForm;

    void Clear();
    void EnableRefresh();
    void Refresh(const schema::TjzField* field);
    void Refresh(const db::DataField& field);
    void Refresh(const db::DataSet& dataSet);
    /// Every field of the table, or those named (separated by ",", any letter case).
    void Refresh(const schema::TjzTable* table, const QString& fieldNames);
    void RefreshByParent(const schema::TjzField* field);

    static bool IsFieldLookup(const schema::TjzField* field);
    /// Empty for nothing; an error while looking up becomes the text.
    QString GetDisplayLookupText(const schema::TjzField* field, const Variant& value);
    QString GetDisplayLookupText(const db::DataField& field, const Variant& value);
    /// Why a look-up column shows less than it might, in the user's words: a reference shows its keys as they stand
    /// where the user may not read the named table's key or shown column. Empty when its rows are read, and for
    /// classifiers and addresses.
    QString Withheld(const schema::TjzField* field);
    /// The text handler that the schema gives the data sets' look-up and picture columns.
    QString FieldGetTextEvent(const schema::TjzField& field, const QVariant& value);

    /// The buttons of an editor of the column: "Выбрать в диалоге" (unless the field forbids it), "Очистить значение"
    /// and "Выбрать из списка" for an editable look-up outside a grid; only the last one otherwise.
    std::vector<LookupButton> CreateButtons(const db::DataField* field, bool gridColumn) const;
    static int GetButtonIndex(const std::vector<LookupButton>& buttons, int tag);
    /// What pressing a button does to the value: nothing (nullopt), cleared (Null), or the value chosen in a dialog.
    /// Codes keep all 64 bits.
    std::optional<Variant> DoButtonClick(QWidget* sender, const db::DataField* field, int tag, const Variant& current);

private:
    schema::TjzSchema* schema_;
    std::shared_ptr<schema::SchemaLink> link_;
    std::shared_ptr<TgxLookupService*> alive_;
    std::unique_ptr<TgxLookupList> lookupList_;
    std::unique_ptr<TgxKlassList> klassList_;
    std::unique_ptr<TgxAddressList> addressList_;
    std::unique_ptr<TgxLookupServiceMessageHandler> handler_;
};

} // namespace kivo::lookups
