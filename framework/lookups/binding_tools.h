#pragma once

#include <QString>

class QObject;
class QTableView;
class QWidget;

namespace kivo::db {
class DataSet;
struct DataField;
} // namespace kivo::db

/// Which data set and column a control or a view's column is bound to, whether the editor stands alone on a form or
/// edits a cell of a table view.
namespace kivo::lookups {

/// What an editor is bound to: a data set (its data source), one of its columns by name, and the row it edits.
struct FieldBinding {
    db::DataSet* dataSource = nullptr;
    QString fieldName;
    int row = -1;

    /// The column of the data set, or null.
    db::DataField* field() const;
    int column() const;
};

/// A column of a table view; bound when the view shows a data set.
struct ViewColumn {
    const QTableView* view = nullptr;
    int column = -1;
};

/// A control built at run time may carry the column it stands for; it goes before any binding.
void setFieldTag(QWidget& control, db::DataField* field);

/// The binding of one of our editors, or null for any other object.
FieldBinding* GetDBEditDataBinding(QObject* object);
db::DataSet* GetDataSource(QObject* object);
db::DataSet* GetDataSource(const ViewColumn& column);
db::DataField* GetField(QObject* object);
/// Raises EgxException for a column of a view that shows no data set.
db::DataField* GetField(const ViewColumn& column);
QString GetFieldName(QObject* object);
QString GetFieldName(const ViewColumn& column);
/// True when the object takes a data source (and now has it).
bool SetDataSource(QObject* object, db::DataSet* dataSource);
bool SetFieldName(QObject* object, const QString& fieldName);
/// The column of the view bound to the field of that name (any letter case), -1 when none.
int GetColumnByFieldName(const QTableView& view, const QString& fieldName);

} // namespace kivo::lookups
