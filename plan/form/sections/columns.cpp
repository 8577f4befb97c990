#include "plan/form/sections/columns.h"

#include "framework/core/code_name.h"
#include "framework/core/paths.h"
#include "framework/ui/guard.h"
#include "framework/ui/qt_ui.h"
#include "plan/address/address.h"
#include "plan/document/defaults/field_prompts.h"
#include "plan/document/document.h"
#include "plan/document/edit/field_rules.h"
#include "plan/document/edit/nested_list.h"
#include "plan/form/address/address_dialog.h"
#include "plan/form/address/kladr_picker.h"
#include "plan/form/dialogs/pickers.h"

namespace kivo {
namespace {

using Kind = CellEditor::Kind;

QString nestedTableText(const QString& value) {
    QStringList rows;
    for (const QStringList& row : parseNestedList(value)) {
        QStringList shown;
        for (const QString& each : row) {
            const QString name = classifierName(each);
            if (!each.isEmpty() && each != "true" && each != "false")
                shown.append(name.isEmpty() ? each : name);
        }
        rows.append(shown.join(", "));
    }
    return rows.isEmpty() ? value : rows.join("; ").replace("$$", " ");
}

QString cellText(const Document& document, const TGridRecord& column, QString text) {
    switch (column.subtype) {
    case ColumnPicker::Address:
        return addressText(document, column, text);
    case ColumnPicker::Memo:
        return text.replace("$$", "\n");
    case ColumnPicker::Grid:
        return nestedTableText(text);
    case ColumnPicker::File:
        return ExtractFileName(text);
    case ColumnPicker::Klass:
    case ColumnPicker::PopupGrid:
        return classifierText(text);
    default:
        return text;
    }
}

std::optional<QString> unlessEmpty(const QString& value) {
    return value.isEmpty() ? std::nullopt : std::optional(value);
}

} // namespace

QVariant toEditValue(const Cell& cell) {
    if (cell.isNothing())
        return {};
    if (const bool* tick = cell.get<bool>())
        return *tick;
    if (const double* number = cell.get<double>())
        return *number;
    return V2S(cell);
}

Cell fromEditValue(const QVariant& value) {
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return Variant::null();
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::Double:
        return value.toDouble();
    default:
        return value.toString();
    }
}

QString addressText(const Document& document, const ValueDescription& target, const QString& value) {
    if (value.isEmpty())
        return value;
    TPlanAddress address(document.description().fSchemaPath);
    address.NewStyle = target.newstyle;
    try {
        return address.GetStructAdr(value, 0);
    } catch (const std::exception&) {
        return value; // a damaged dictionary is reported by the dialog and the check, not while painting
    }
}

QString classifierText(const QString& value) {
    const CodeName pair(value);
    return pair.name().isEmpty() ? pair.codeOrText() : pair.name();
}

QVariant cellData(const Document& document, const TGridRecord& column, const Cell& cell, int role) {
    if (role == Qt::DisplayRole)
        return cellText(document, column, V2S(cell));
    if (role == Qt::EditRole || (role == Qt::ToolTipRole && column.subtype == ColumnPicker::File))
        return toEditValue(cell);
    return {};
}

bool hasPicker(const TGridRecord& column) {
    return column.type_ == TControlType::ctButtonEdit || column.type_ == TControlType::ctPopupEdit;
}

std::vector<CellButton> pickerButtons(Ui& ui, const std::function<void(const QModelIndex&, int)>& click,
                                      const QString& pickIcon) {
    const auto button = [&](int position) {
        return guarded(ui, [click, position](const QModelIndex& index) { click(index, position); });
    };
    return {{pickIcon, "Выбор из классификатора", button(0)}, {"clear", "Очистить поле", button(1)}};
}

CellEditor columnEditor(FormContext& form, const TGridRecord& column) {
    CellEditor editor;
    editor.readOnly = column.readOnly || (hasPicker(column) && !column.typed);
    if (column.sum) {
        editor.kind = Kind::Number;
    } else if (column.integer) {
        editor.kind = Kind::Integer;
    } else if (column.type_ == TControlType::ctComboBox) {
        editor.kind = column.isFreeText() ? Kind::FreeList : Kind::List;
        editor.items = [&form, items = column.items, path = column.XSDPath, free = column.isFreeText()] {
            QStringList offered = free ? items + form.prompts.values(path) : items;
            offered.removeDuplicates();
            return offered;
        };
    } else if (column.type_ == TControlType::ctDateEdit) {
        editor.kind = Kind::Date;
    } else if (column.type_ == TControlType::ctCheckBox) {
        editor.kind = Kind::Check;
    } else if (column.type_ == TControlType::ctColorComboBox) {
        editor.kind = Kind::Color;
    }
    return editor;
}

std::optional<QString> pickCellValue(FormContext& form, const TGridRecord& column, const QString& value,
                                     const QString& filterCode) {
    const QString& schemaFolder = form.document.description().fSchemaPath;
    switch (column.subtype) {
    case ColumnPicker::Kladr: {
        const auto choice = ShowKladr(form.ui, schemaFolder, value);
        return choice ? unlessEmpty(kladrCellValue(column, choice->kladr, choice->okato)) : std::nullopt;
    }
    case ColumnPicker::File: {
        const QString filter = column.mask.isEmpty() ? "Файлы *.pdf|*.pdf|Все файлы *.*|*.*" : column.mask;
        const QString start =
            value.isEmpty() ? form.document.workFolder() : joinPath(form.document.workFolder(), value);
        return unlessEmpty(form.ui.openFile("Выберите файл", start, fileFilter(filter)));
    }
    case ColumnPicker::Memo:
        return GetLongText(form, value, column.Caption, column.XSDPath);
    case ColumnPicker::Grid:
        return editNestedTable(form, column.xnode, value, column.Caption);
    case ColumnPicker::Address:
        return EditAddress(form.ui, schemaFolder, value, column.newstyle, column.expand);
    case ColumnPicker::PopupGrid:
        return GetFromPickList(form, column, value, filterCode);
    default:
        return GetFromKlass(form, column.xdoc ? *column.xdoc : ValueList(), value, column.Caption, column.expand);
    }
}

} // namespace kivo
