// The cell macros and cell styles of forest documents' printed tables. A macro is one row of `macros`: its name, the
// branches of the table filling that know it, and the function below that composes the cell; a style is one row of
// `styles`. Keep the rows of one document kind in one block, so that several can be added at once.

#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/forestry/location.h"
#include "plan/document/grid_text/grid_text.h"
#include "plan/document/lists/value_list.h"
#include "plan/print/forestry/family.h"
#include "plan/print/form_values.h"
#include "plan/print/styles.h"

namespace kivo {
namespace {

using Call = CellMacroCall;

/// "stForestry": the forestry of a subforestry given as "code=name", before its own text.
QString forestryAndClassifier(const Document& form, const QString& value) {
    if (!value.contains('='))
        return value;
    return ForestryBySubForestryId(form, classifierCode(value)).forestryName + ',' + ClassifierValueText(value);
}

void ForestLocationText(const Call& call) {
    if (const int index = call.row.table->columnIndex(call.path); index >= 0)
        call.text += forestLocationText(TVirtualGridXML(call.form, call.cell(), call.row.table->column(index).xnode));
}

void forestry(const Call& call) {
    if (call.cell().contains('='))
        call.text = ForestryBySubForestryId(call.form, classifierCode(call.cell())).forestryName;
}

/// The fields of a forest location that a "#" closes: subforestry, tract, quarter, allotment.
QStringList locationFields(const Call& call) {
    QStringList fields = call.cell().split('#');
    fields.removeLast();
    return fields;
}

void forestryAndTract(const Call& call) {
    const QStringList fields = locationFields(call);
    if (!fields.value(0).contains('='))
        return;
    call.text = forestryAndClassifier(call.form, fields[0]);
    if (!isBlank(fields.value(1)))
        call.text += ',' + ClassifierValueText(fields[1]);
}

void forestQuarter(const Call& call) {
    call.text += locationFields(call).value(2);
}

void forestAllotment(const Call& call) {
    if (const QStringList fields = locationFields(call); fields.size() > 3)
        call.text += call.text.isEmpty() ? fields[3] : '(' + fields[3] + ')';
}

constexpr unsigned wordGrid = in(CellBranch::WordGrid);

constexpr CellMacro macros[] = {
    // Any forest document: the parts of a forest location.
    {"#ForestLocation", wordGrid, ForestLocationText}, {"#ТерЛес", wordGrid, forestry},
    {"#ForestLes", wordGrid, forestryAndTract},        {"#ForestKv", wordGrid, forestQuarter},
    {"#ForestTu", wordGrid, forestAllotment},
};

} // namespace

std::span<const CellMacro> forestryCellMacros() {
    return macros;
}

std::span<const CellStyle> forestryCellStyles() {
    static constexpr CellStyle styles[] = {{"stForestry", forestryAndClassifier}};
    return styles;
}

} // namespace kivo
