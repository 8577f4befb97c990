#include "framework/lookups/binding_tools.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "framework/database/dataset.h"
#include "framework/lookups/lookup_edits.h"

#include <QAbstractProxyModel>
#include <QTableView>

namespace kivo::lookups {

namespace {

constexpr const char* fieldTag = "kivoField";

const db::DataSetModel* dataSetModel(const QAbstractItemModel* model) {
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model))
        model = proxy->sourceModel();
    return dynamic_cast<const db::DataSetModel*>(model);
}

} // namespace

db::DataField* FieldBinding::field() const {
    const int index = column();
    return index < 0 ? nullptr : &dataSource->field(index);
}

int FieldBinding::column() const {
    return dataSource && !fieldName.isEmpty() ? dataSource->fieldIndex(fieldName) : -1;
}

void setFieldTag(QWidget& control, db::DataField* field) {
    control.setProperty(fieldTag, QVariant::fromValue(static_cast<void*>(field)));
}

FieldBinding* GetDBEditDataBinding(QObject* object) {
    auto* edit = dynamic_cast<BoundEdit*>(object);
    return edit ? &edit->binding() : nullptr;
}

db::DataSet* GetDataSource(QObject* object) {
    const FieldBinding* binding = GetDBEditDataBinding(object);
    return binding ? binding->dataSource : nullptr;
}

db::DataSet* GetDataSource(const ViewColumn& column) {
    const db::DataSetModel* model = column.view ? dataSetModel(column.view->model()) : nullptr;
    return model ? &model->dataSet() : nullptr;
}

db::DataField* GetField(QObject* object) {
    if (!object)
        return nullptr;
    if (const QVariant tag = object->property(fieldTag); tag.isValid() && tag.value<void*>())
        return static_cast<db::DataField*>(tag.value<void*>());
    const FieldBinding* binding = GetDBEditDataBinding(object);
    return binding ? binding->field() : nullptr;
}

db::DataField* GetField(const ViewColumn& column) {
    if (!column.view || !column.view->model())
        throw EgxException(Format("Не назначен биндинг для объекта [%s]", "QTableView"));
    const db::DataSetModel* model = dataSetModel(column.view->model());
    if (!model)
        throw EgxException(Format("Неизвестный тип биндинга [%s] у объекта [%s]",
                                  QString(column.view->model()->metaObject()->className()), "QTableView"));
    if (column.column < 0 || column.column >= model->dataSet().fieldCount())
        return nullptr;
    return &model->dataSet().field(column.column);
}

QString GetFieldName(QObject* object) {
    const db::DataField* field = GetField(object);
    return field ? field->name : QString();
}

QString GetFieldName(const ViewColumn& column) {
    const db::DataField* field = GetField(column);
    return field ? field->name : QString();
}

bool SetDataSource(QObject* object, db::DataSet* dataSource) {
    FieldBinding* binding = GetDBEditDataBinding(object);
    if (!binding)
        return false;
    binding->dataSource = dataSource;
    return true;
}

bool SetFieldName(QObject* object, const QString& fieldName) {
    FieldBinding* binding = GetDBEditDataBinding(object);
    if (!binding)
        return false;
    binding->fieldName = fieldName;
    return true;
}

int GetColumnByFieldName(const QTableView& view, const QString& fieldName) {
    const db::DataSetModel* model = dataSetModel(view.model());
    return model && !fieldName.isEmpty() ? model->dataSet().fieldIndex(fieldName) : -1;
}

} // namespace kivo::lookups
