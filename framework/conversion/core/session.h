#pragma once

#include "framework/conversion/core/xml_info.h"
#include "framework/core/trace.h"
#include "framework/core/variant.h"
#include "framework/xml/xsd_objects.h"

#include <QHash>

#include <deque>
#include <memory>
#include <vector>

/// Rows on their way to a destination: a process opens a session item for every registry object it meets, fills it
/// from the XML and commits it through the controller, which hands it to the active destination.
namespace kivo::schema {
class TjzTable;
class TjzField;
} // namespace kivo::schema

namespace kivo::conversion {

using xsd::TgxXMLValueDataType;

class TgxConvertManager;
class TgxFileProcess;
class TgxXMLProcessController;
class TgxXMLProcessSessionItem;

/// One value of a row: a field given by its index in the part or by its name.
struct TgxXMLProcessSessionItemValue {
    TgxXMLValueDataType DataType = TgxXMLValueDataType::dtUnknown;
    int PartType = -1;
    QString Source;
    QString PartTypeString;
    const void* SourceObject = nullptr;
    bool Changed = false;
    Variant OldValue;
    TgxXMLProcessSessionItem* SessionItem = nullptr;

    const Variant& Value() const { return value_; }
    void SetValue(const Variant& value) {
        value_ = value;
        valueSetted_ = true;
    }
    bool ValueSetted() const { return valueSetted_; }

private:
    Variant value_;
    bool valueSetted_ = false;
};

class TgxXMLProcessSessionItemValues {
public:
    explicit TgxXMLProcessSessionItemValues(TgxXMLProcessSessionItem* item) : item_(item) {}

    TgxXMLProcessSessionItemValue& AddValue(const QString& source, int part, const Variant& value,
                                            TgxXMLValueDataType type);
    TgxXMLProcessSessionItemValue& AddValue(const QString& source, const QString& field, const Variant& value,
                                            TgxXMLValueDataType type);
    /// Replaces the value of the same field, exactly so named, or appends one.
    TgxXMLProcessSessionItemValue& SetValue(const QString& source, int part, const Variant& value,
                                            TgxXMLValueDataType type);
    TgxXMLProcessSessionItemValue& SetValue(const QString& source, const QString& field, const Variant& value,
                                            TgxXMLValueDataType type);

    bool HasValue(int part) const { return GetValueItem(part) != nullptr; }
    bool HasValueBySource(const QString& source) const { return GetValueSourceItem(source) != nullptr; }
    /// Null when there is none.
    Variant GetValue(int part) const;
    TgxXMLProcessSessionItemValue* GetValueItem(int part) const;
    TgxXMLProcessSessionItemValue* GetValueSourceItem(const QString& source) const;
    int ValueCount(int part) const;
    int ValueCount(const QString& field) const;
    /// From 0: how many values of its part come before it.
    int ValueIndexInPart(const TgxXMLProcessSessionItemValue& value) const;
    /// From 1: how many values of its field name come up to it.
    int ValueIndexInPartBySource(const TgxXMLProcessSessionItemValue& value) const;

    int Count() const { return static_cast<int>(values_.size()); }
    TgxXMLProcessSessionItemValue& GetItems(int index) const { return values_.at(index); }
    /// No value any more; the room they took is kept for the next.
    void Clear() { values_.clear(); }
    TgxXMLProcessSessionItem* SessionItem() const { return item_; }

private:
    TgxXMLProcessSessionItem* item_;
    // A row's values are made in one room, which most rows fill no further: a value given by AddValue or SetValue
    // is taken at once, before the next is added.
    mutable std::vector<TgxXMLProcessSessionItemValue> values_;
};

enum class TgxXMLProcessSessionItemState { stOpen };

/// A pending row of one destination table.
class TgxXMLProcessSessionItem {
public:
    TgxXMLProcessSessionItem(TgxXMLProcessController& controller, TgxXMLProcessSessionItem* parent);

    /// The row's key, fetched from the destination the first time.
    TgxXMLProcessSessionItemValue& GetKey();
    /// As if made afresh under `parent`, keeping only the room that its values took.
    void Reopen(TgxXMLProcessSessionItem* parent);

    /// A value of the row, for a part by its number or for a field by its name.
    template <typename PartOrField>
    TgxXMLProcessSessionItemValue& AddValue(const QString& source, const PartOrField& key, const Variant& value,
                                            TgxXMLValueDataType type) {
        return Values.AddValue(source, key, value, type);
    }
    template <typename PartOrField>
    TgxXMLProcessSessionItemValue& SetValue(const QString& source, const PartOrField& key, const Variant& value,
                                            TgxXMLValueDataType type) {
        return Values.SetValue(source, key, value, type);
    }

    TgxGeometry Geometry;
    int ItemPartType = -1;
    TgxXMLProcessSessionItemValue KeyValue;
    TgxXMLProcessSessionItemValues Values{this};
    TgxXMLProcessSessionItemState ItemState = TgxXMLProcessSessionItemState::stOpen;
    QString KeyString;
    TgxXMLProcessController& Controller;
    TgxXMLProcessSessionItem* ParentSession;
    QString PartTypeString;
    bool ItemFinded = false;
    TgxXMLProcessSessionItemValue KeyValueFinded;
    QStringList SQLText;
    bool GeometryFindIsNull = false;
    QString NodeAnnotation;
    QString ExPartTypeString;
    int Tag = 0;
};

/// Per unit type, the last number given.
struct TgxXMLProcessSessionKey {
    double Key = 0;
    int TypeUnit = 0;
};

class TgxXMLProcessSessionKeys {
public:
    TgxXMLProcessSessionKey& GetItem(int index) { return keys_.at(index); }
    int Count() const { return static_cast<int>(keys_.size()); }
    void SetKey(int typeUnit, double key);
    void Clear() { keys_.clear(); }

private:
    std::vector<TgxXMLProcessSessionKey> keys_;
};

enum class TgxXMLProcessDestinationType { ddtUnknown, ddtLocal, ddtSQL };

/// Where a destination puts the converted objects, and in which coordinate system. Stored with the manager's
/// settings, as attributes.
class TgxXMLProcessDestinationConfig : public TgxInfo {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    /// UserBounds when they are fixed, else AllObjectBounds.
    const TgxGeometryBounds& ActiveBounds() const { return UseFixedBounds ? UserBounds : AllObjectBounds; }
    bool CheckConfig() const { return true; }
    /// "Earth Projection ..." or "NonEarth ..." with the clause, `Units "m"` for "0, 7".
    QString GetMapinfoCoordSystem() const;

    const TgxGeometryBounds* ProjectionBounds = nullptr;
    QString MapinfoProjClause;
    bool IsProjected = false;
    QString FileName;
    QString CoordSystemName;
    TgxGeometryBounds AutoBounds;
    bool UseFixedBounds = false;
    TgxGeometryBounds UserBounds;
    bool ProcessCoord = true;
    bool UseAutoAllObjBound = true;
    TgxGeometryBounds AllObjectBounds;
};

/// Where converted data goes. The base writes nothing; it brackets a conversion in a transaction, gives keys and
/// keeps its configuration.
class TgxXMLProcessDestination {
public:
    explicit TgxXMLProcessDestination(TgxConvertManager* manager);
    virtual ~TgxXMLProcessDestination();

    /// The name under which the class is registered and stored.
    virtual QString ClassName() const = 0;
    virtual QString GetTitle() const { return {}; }
    virtual TgxXMLProcessDestinationType GetType() const { return TgxXMLProcessDestinationType::ddtUnknown; }

    virtual void BeginTransaction() {}
    virtual void RollbackTransaction() {}
    virtual void CommitTransaction() {}
    /// Whether a row for the item exists already.
    virtual bool FindSession(TgxXMLProcessController&, TgxXMLProcessSessionItem&, XmlNode, const QString&) {
        return false;
    }
    /// Lets the active process set the configuration's extents.
    virtual void InitDestination(TgxXMLProcessController& session);
    virtual void InitConfig() {}
    virtual void Clear() {
        cache_.clear();
        exact_.clear();
        unnamed_.clear();
    }
    virtual void Complite() {}
    virtual void FixProcess() {}
    /// True when the item was written, or taken for a batch.
    virtual bool CommitSession(TgxXMLProcessSessionItem&, bool /*allowBatchCommit*/) { return true; }
    /// Writes what a batch holds.
    virtual void CommitAllSession(bool /*batchMode*/) {}
    virtual void Flush() {}
    virtual Variant GetKey(int /*partType*/, const QString& /*partTypeString*/) { return 0; }
    /// What the last commit wrote otherwise than the file gave it, a line for each object, for the user to read;
    /// empty when it wrote everything as given.
    virtual QStringList Warnings() const { return {}; }

    TgxConvertManager* Manager() const { return manager_; }
    TgxFileProcess* GetProcess() const;
    TgxXMLInfo* GetXMLInfo() const;
    TgxXMLProcessDestinationConfig& Config() { return config_; }
    const TgxXMLProcessDestinationConfig& Config() const { return config_; }
    /// A line for the conversion's trace.
    void DoError(const QString& error) const;
    /// The field of the table for a value: by name, by a numbered name for a repeated element, by the field's
    /// "XPath" property or name for the value's field name, or by its source. Found ones are kept until Clear.
    schema::TjzField* FindField(schema::TjzTable& table, const QString& fieldName, int indexValue,
                                const TgxXMLProcessSessionItemValue& value);

private:
    TgxConvertManager* manager_;
    TgxXMLProcessDestinationConfig config_;
    QHash<QString, QHash<QString, schema::TjzField*>> cache_; // table, field alias: in any letter case
    // The same found fields by the names as given, so that a row's values need no case folding; and, for each table,
    // the answer of the look-up by an empty name, which every value without a name of its own asks.
    QHash<QString, QHash<QString, schema::TjzField*>> exact_;
    QHash<QString, schema::TjzField*> unnamed_;
};

/// Opens, holds and commits the rows of one conversion, in one transaction of the destination.
class TgxXMLProcessController {
public:
    explicit TgxXMLProcessController(TgxConvertManager* manager) : manager_(manager) {}
    ~TgxXMLProcessController();

    void BeginProcess();
    /// Drops what was not committed; commits the transaction after a whole run, rolls it back otherwise.
    void EndProcess(bool completed = true);
    void Clean();

    TgxXMLProcessSessionItem& OpenSessionItem(int partType, bool getKeyFirst, TgxXMLProcessSessionItem* parent);
    TgxXMLProcessSessionItem& OpenSessionItem(const QString& partTypeString, bool getKeyFirst,
                                              TgxXMLProcessSessionItem* parent);
    void CommitSession(TgxXMLProcessSessionItem& item, bool allowBatchCommit);
    void CommitActiveSession(bool allowBatchCommit);
    /// Commits every open item, enclosing objects first when `upDownDirection`; raises when the destination will not
    /// take one.
    void CommitAllSession(bool flushAllBatch, bool upDownDirection);
    void DeleteActiveSession();

    void OpenTrace(const QString& fileName);
    void CloseTrace();
    void PrintTrace(const QString& line);
    void PrintDelimLine();
    void SetExternalTrace(TgxTrace* trace) { externalTrace_ = trace; }

    TgxXMLProcessSessionItem* ActiveSessionItem() const { return active_; }
    int SessionCount() const { return static_cast<int>(items_.size()); }
    TgxXMLProcessSessionKeys& Keys() { return keys_; }
    TgxConvertManager* Manager() const { return manager_; }
    TgxFileProcess* Process() const;
    TgxXMLProcessDestination* Destination() const;
    bool InTransaction = false;

private:
    TgxXMLProcessSessionItem& open(bool getKeyFirst, TgxXMLProcessSessionItem* parent);
    void remove(TgxXMLProcessSessionItem& item);

    TgxConvertManager* manager_;
    TgxXMLProcessSessionKeys keys_;
    // A deque: the items are mostly committed from the first on.
    std::deque<std::unique_ptr<TgxXMLProcessSessionItem>> items_;
    std::vector<std::unique_ptr<TgxXMLProcessSessionItem>> committed_;
    // Committed items whose commit of all ended, opened again rather than made: a record's points are many rows.
    std::vector<std::unique_ptr<TgxXMLProcessSessionItem>> spare_;
    TgxXMLProcessSessionItem* active_ = nullptr;
    std::unique_ptr<TgxTrace> trace_;
    TgxTrace* externalTrace_ = nullptr;
};

} // namespace kivo::conversion
