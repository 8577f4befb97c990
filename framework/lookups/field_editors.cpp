#include "framework/lookups/field_editors.h"

#include "framework/database/dataset.h"
#include "framework/lookups/lookup_edits.h"
#include "framework/lookups/lookup_service.h"
#include "framework/lookups/units.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/fields.h"
#include "framework/ui/cell_editors.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolTip>

namespace kivo::lookups {

using namespace kivo::schema;

namespace {

const QString treeEditor = "vrLookupTree";
const QString gridEditor = "vrDBLookupGrid";
const QString blobEditor = "vrDBBlobEdit";
const QString unitEditor = "vrDBUnitEdit";

template <typename Edit>
BoundEdit* makeLookup(QWidget* parent, const EditorContext& context) {
    auto* edit = new Edit(parent);
    edit->SetLookupService(context.service);
    return edit;
}

/// Binds an editor made for the column and gives it what its kind needs.
void prepare(BoundEdit& edit, db::DataSet& dataSet, int column, int row, bool inGrid, const EditorContext& context) {
    edit.setInGrid(inGrid);
    edit.bind(&dataSet, dataSet.field(column).name, row);
    if (auto* lookup = dynamic_cast<LookupEditBase*>(&edit))
        lookup->SetLookupService(context.service);
    else if (auto* blob = dynamic_cast<TgxBlobEdit*>(&edit))
        blob->SetLookupService(context.service);
    else if (auto* unit = dynamic_cast<TgxUnitEdit*>(&edit))
        unit->SetUnits(context.units);
}

} // namespace

SchemaEditors::SchemaEditors(TjzSchema* schema)
    : service_(std::make_unique<TgxLookupService>(schema)), units_(std::make_unique<TgxUnits>(schema)) {
    addAreaUnits(*units_);
}

SchemaEditors::~SchemaEditors() = default;

EditorRegistration::EditorRegistration(const QString& text, Factory factory)
    : name(text.section('|', 0, 0)), description(text.section('|', 1)), create(std::move(factory)) {}

const std::vector<EditorRegistration>& editorRegistry() {
    static const std::vector<EditorRegistration> registry{
        {"vrLookupTree|Контрол для редактирования классификаторов с выпадающим деревом", makeLookup<TgxLookupTree>},
        {"vrDBLookupGrid|Контрол для редактирования справочников с выпадающим гридом", makeLookup<TgxLookupGrid>},
        {"vrDBBlobEdit|Контрол для редактирования поля с BLOB содержимым",
         [](QWidget* parent, const EditorContext& context) -> BoundEdit* {
             auto* edit = new TgxBlobEdit(parent);
             edit->SetLookupService(context.service);
             return edit;
         }},
        {"vrDBUnitEdit|Контрол для редактирования значений с пересчетом, например, метры в гектары",
         [](QWidget* parent, const EditorContext& context) -> BoundEdit* {
             auto* edit = new TgxUnitEdit(parent);
             edit->SetUnits(context.units);
             return edit;
         }},
    };
    return registry;
}

const EditorRegistration* findEditor(const QString& name) {
    for (const EditorRegistration& registration : editorRegistry())
        if (registration.name.compare(name, Qt::CaseInsensitive) == 0)
            return &registration;
    return nullptr;
}

QString editorNameOf(const db::DataField& field) {
    const TjzField* schemaField = field.tag;
    if (!schemaField)
        return {};
    if (const TjzFieldMode* mode = schemaField->FieldMode()) {
        switch (mode->Represent()) {
        case TjzRepresentation::rpClassificator:
        case TjzRepresentation::rpClassificatorComboBox:
        case TjzRepresentation::rpAddress:
        case TjzRepresentation::rpMasterFormEx:
            return treeEditor;
        case TjzRepresentation::rpMasterForm:
        case TjzRepresentation::rpKvartalMasterKN:
        case TjzRepresentation::rpUserName:
            return gridEditor;
        case TjzRepresentation::rpArea:
            return unitEditor;
        default:
            break;
        }
    }
    if (schemaField->DataType() == TjzFieldDataType::fdImage ||
        schemaField->DataType() == TjzFieldDataType::fdSmallImage)
        return blobEditor;
    return {};
}

BoundEdit* createFieldEditor(db::DataSet& dataSet, int column, int row, const EditorContext& context, QWidget* parent) {
    if (column < 0 || column >= dataSet.fieldCount())
        return nullptr;
    const EditorRegistration* registration = findEditor(editorNameOf(dataSet.field(column)));
    if (!registration)
        return nullptr;
    BoundEdit* edit = registration->create(parent, context);
    prepare(*edit, dataSet, column, row, false, context);
    if (row >= 0 && row < dataSet.rowCount())
        edit->setValue(dataSet.value(row, column));
    // A value changed on a form goes into its row at once.
    QObject::connect(edit, &BoundEdit::edited, edit, [edit, &dataSet, column] {
        const int current = edit->binding().row;
        if (current < 0 || current >= dataSet.rowCount())
            return;
        try {
            dataSet.setValue(current, column, edit->value());
        } catch (const EgxException& error) {
            // Refused by the column (read-only, out of range): the row keeps its value and the user is told why.
            edit->setValue(dataSet.value(current, column));
            QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), error.message(), edit);
        }
    });
    return edit;
}

CellDelegate* createFieldDelegate(db::DataSet& dataSet, int column, const EditorContext& context, QObject* parent) {
    if (column < 0 || column >= dataSet.fieldCount())
        return nullptr;
    const EditorRegistration* registration = findEditor(editorNameOf(dataSet.field(column)));
    if (!registration)
        return nullptr;
    CellEditor editor;
    editor.kind = CellEditor::Kind::Widget;
    editor.readOnly = dataSet.field(column).readOnly;
    editor.createWidget = [registration, context, &dataSet, column](QWidget* parent, const QModelIndex& index) {
        BoundEdit* edit = registration->create(parent, context);
        edit->setObjectName(edit->objectName() + "Cell");
        prepare(*edit, dataSet, column, index.row(), true, context);
        if (auto* unit = dynamic_cast<TgxUnitEdit*>(edit)) {
            // The column's caption names the unit: the header follows a step.
            auto* model = const_cast<QAbstractItemModel*>(index.model());
            QObject::connect(unit, &TgxUnitEdit::unitChanged, model, [model, column] {
                Q_EMIT model->headerDataChanged(Qt::Horizontal, column, column);
                Q_EMIT model->dataChanged(model->index(0, column),
                                          model->index(std::max(0, model->rowCount() - 1), column));
            });
        }
        return edit;
    };
    editor.setWidgetData = [](QWidget* widget, const QModelIndex& index) {
        auto* edit = static_cast<BoundEdit*>(widget);
        edit->binding().row = index.row();
        edit->setValue(index.data(Qt::EditRole));
        edit->lineEdit()->selectAll();
    };
    editor.widgetData = [](QWidget* widget) -> std::optional<QVariant> {
        if (auto* unit = dynamic_cast<TgxUnitEdit*>(widget)) {
            if (!unit->acceptText())
                return std::nullopt;
            return unit->value();
        }
        if (auto* lookup = dynamic_cast<LookupEditBase*>(widget))
            return lookup->PrepareEditValue();
        return static_cast<BoundEdit*>(widget)->value();
    };
    return new CellDelegate(parent, editor);
}

void installFieldDelegates(QTableView& view, db::DataSet& dataSet, const EditorContext& context) {
    for (int column = 0; column < dataSet.fieldCount(); ++column)
        if (CellDelegate* delegate = createFieldDelegate(dataSet, column, context, &view))
            view.setItemDelegateForColumn(column, delegate);
}

std::vector<FilterOperator> GetSupportedFilterOperators(const QString& editorName, bool textValue, bool extended) {
    using F = FilterOperator;
    std::vector<F> operators;
    if (editorName.compare(unitEditor, Qt::CaseInsensitive) == 0) {
        operators = {F::fcoEqual,        F::fcoNotEqual, F::fcoLess,    F::fcoLessEqual, F::fcoGreater,
                     F::fcoGreaterEqual, F::fcoLike,     F::fcoNotLike, F::fcoBlanks,    F::fcoNonBlanks};
    } else {
        operators = {F::fcoEqual, F::fcoNotEqual, F::fcoBlanks, F::fcoNonBlanks};
        // The tree compares keys only; the grid and the blob editor also compare texts.
        if (textValue && editorName.compare(treeEditor, Qt::CaseInsensitive) != 0) {
            operators.push_back(F::fcoLike);
            operators.push_back(F::fcoNotLike);
        }
    }
    if (extended) {
        operators.push_back(F::fcoInList);
        operators.push_back(F::fcoNotInList);
    }
    return operators;
}

} // namespace kivo::lookups
