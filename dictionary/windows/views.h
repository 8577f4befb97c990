#pragma once

// The views of the dictionary's window: its tables, fields, relations, users and roles, and a table's rows, each a
// view info shown by the window manager in an MDI child of the window.

#include "framework/ui/window_manager.h"

#include <QPointer>

class QLabel;
class QListWidget;
class QPushButton;

namespace kivo {
class TableView;
} // namespace kivo

namespace kivo::db {
class DataSet;
class DataSetModel;
class TgxConnection;
class TjzCustomQuery;
} // namespace kivo::db

namespace kivo::lookups {
class TgxLookupService;
class TgxUnits;
struct EditorContext;
} // namespace kivo::lookups

namespace kivo::schema {
class TjzObjects;
class TjzSchema;
class TjzTable;
class TjzTables;
} // namespace kivo::schema

namespace kivo::dictionary {

/// The window's manager: every view a page of an MDI child, and the connection whose rows the views show.
class DictionaryWindowManager : public MdiWindowManager {
public:
    DictionaryWindowManager(QWidget* defaultForm, db::TgxConnection& connection);
    ~DictionaryWindowManager() override;
    QString ClassName() const override { return "TgxDictionaryWindowManager"; }
    db::TgxConnection& connection() const { return connection_; }
    /// The tables' lists down the left quarter of the area, every other window over the rest.
    void arrange();
    /// The look-up service and the area units of the open database's dictionary, for the rows' editors; made when
    /// it opens, dropped (after its views) when it closes.
    void attachLookups(schema::TjzSchema* schema);
    lookups::EditorContext editorContext() const;
    TgxViewInfoManager& infos() { return infos_; }

    /// The view of the object in an info of that class, activated, or a new one in the window of the class's
    /// views (a new window for the first).
    TgxView& showObject(TgxViewInfoClass infoClass, TgxPropertyObject* object, bool activate = true);
    /// Closes every view whose object belongs to the schema.
    void closeSchemaViews(const void* schema);
    /// The names and connection strings of the user's list, for the conversion's destinations.
    std::function<std::vector<std::pair<QString, QString>>()> databases;
    /// What the views of a schema's objects call it: the name of its file.
    void setSourceName(const void* schema, const QString& name) { sources_[schema] = name; }
    QString sourceName(const void* schema) const { return sources_.value(schema); }

private:
    QHash<const void*, QString> sources_;
    std::unique_ptr<lookups::TgxLookupService> lookups_;
    std::unique_ptr<lookups::TgxUnits> units_;
    TgxViewInfoManager infos_;
    db::TgxConnection& connection_;
};

/// Registers every view of the dictionary's window: the one place that names them.
void registerDictionaryViews(TgxViewInfoManager& infos);

/// The tables of a dictionary: a list by title (base names in the tips). Enter opens a table's rows when the
/// dictionary is the connection's, else its fields; picking one shows its rows without taking the keyboard.
class TablesViewInfo : public TgxViewInfo {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    QString Caption() const override;
    void ReadParams() override;
    void Refresh() override;

    schema::TjzTables* tables() const;
    /// Whether the tables are those of the open database (their rows can be shown).
    bool ofDatabase() const;
    QListWidget* list() const;
    void openCurrent(bool activate);

private:
    void fill();
};

/// The objects of one of the dictionary's collections, one row each, with the columns of their class.
class ObjectsViewInfo : public TgxViewInfo {
public:
    QString Caption() const override;
    void ReadParams() override;
    void Refresh() override { ReadParams(); }

protected:
    /// (property, caption) of the columns.
    virtual std::vector<std::pair<QString, QString>> columns() const = 0;
};

class FieldsViewInfo : public ObjectsViewInfo {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    QString Caption() const override;

protected:
    std::vector<std::pair<QString, QString>> columns() const override;
};

class RelationsViewInfo : public ObjectsViewInfo {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

protected:
    std::vector<std::pair<QString, QString>> columns() const override;
};

class UsersViewInfo : public ObjectsViewInfo {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

protected:
    std::vector<std::pair<QString, QString>> columns() const override;
};

class RolesViewInfo : public ObjectsViewInfo {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

protected:
    std::vector<std::pair<QString, QString>> columns() const override;
};

class ConversionWindow;

/// The conversion of registry extracts into the store and a database, as a view of the window. Closing it while a
/// conversion runs cancels the conversion first.
class ConversionViewInfo : public TgxViewInfo {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    bool CanClose() override;
    ConversionWindow* window() const;
};

/// A table's rows from the database: captions, formats and required columns of its fields, cells read-only where
/// the user lacks the right. Changes stay in the view until they are saved, bound, in one transaction; a refusal
/// keeps them.
class RowsViewInfo : public TgxViewInfo {
public:
    RowsViewInfo();
    ~RowsViewInfo() override;
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    QString Caption() const override;
    void ReadParams() override;
    void Refresh() override { ReadParams(); }
    /// Asks what to do with unsaved changes.
    bool CanClose() override;
    void Activate() override;

    schema::TjzTable* table() const;
    TableView* grid() const;
    db::DataSetModel* model() const { return model_.get(); }
    db::DataSet* dataSet() const;
    bool pending() const;
    /// Writes the changes; false with the server's text shown when it refuses.
    bool save();
    /// A new row with a key that no row holds, saved or not, focused.
    void addRow();
    /// Drops the current row when it is new and not yet saved; says so otherwise.
    void dropNewRow();
    /// The form of the current row, with the editors a form has; modal.
    void showRowForm();
    /// The rows as the database has them.
    void revert() { ReadParams(); }
    /// Whether the view came from picking a table and was not edited: the next pick may reuse it.
    bool preview = false;

private:
    void closeQuery();
    void showStatus();
    db::TgxConnection* connection() const;

    db::TjzCustomQuery* query_ = nullptr;
    std::unique_ptr<db::DataSetModel> model_;
    /// The editors of the look-up, picture and area columns of the shown rows.
    std::vector<QPointer<QObject>> delegates_;
};

} // namespace kivo::dictionary
