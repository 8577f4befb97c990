// The cell macros and cell styles of forest documents' printed tables. A macro is one row of `macros`: its name, the
// branches of the table filling that know it, and the function below that composes the cell; a style is one row of
// `styles`. Keep the rows of one document kind in one block, so that several can be added at once.

#include "framework/core/code_name.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/forestry/location.h"
#include "plan/document/grid_text/grid_text.h"
#include "plan/document/lists/value_list.h"
#include "plan/print/forestry/family.h"
#include "plan/print/form_values.h"
#include "plan/print/styles.h"
#include "plan/xml/forestry/schemes_attachments.h"

namespace kivo {
namespace {

using Call = CellMacroCall;
using forest::ForestLocation;
using forest::Place;

/// "stForestry": the forestry of a subforestry given as "code=name", before its own text.
QString forestryAndClassifier(const Document& form, const QString& value) {
    if (!CodeName(value).paired())
        return value;
    return forest::forestryOfPlace(form, value).forestryName + ',' +
           ClassifierValueText(forest::SubforestryCell(value).subforestry);
}

void ForestLocationText(const Call& call) {
    if (const int index = call.row.table->columnIndex(call.path); index >= 0)
        call.text +=
            forest::forestLocationText(TVirtualGridXML(call.form, call.cell(), call.row.table->column(index).xnode));
}

void forestry(const Call& call) {
    if (CodeName(call.cell()).paired())
        call.text = forest::forestryOfPlace(call.form, call.cell()).forestryName;
}

Place placeOf(const Call& call) {
    return ForestLocation::firstOf(call.cell());
}

void forestryAndTract(const Call& call) {
    const Place place = placeOf(call);
    if (!CodeName(place.subforestry).paired())
        return;
    call.text = forestryAndClassifier(call.form, place.subforestry);
    if (!isBlank(place.tract))
        call.text += ',' + ClassifierValueText(place.tract);
}

void forestQuarter(const Call& call) {
    call.text += placeOf(call).quarter;
}

void forestAllotment(const Call& call) {
    if (const QString units = placeOf(call).taxationUnit; !units.isEmpty())
        call.text += call.text.isEmpty() ? units : '(' + units + ')';
}

/// An attached file as the filing names it: a package's file by the name that the package gave it, any other by its
/// path below the work folder.
void attachedFileName(const Call& call) {
    const QString file = call.path.section('/', 0, -2);
    const auto sibling = [&](const char* step) { return call.row.value(file + '/' + step).value_or(QString()); };
    call.text += forest::attachedName(forest::relativeToWorkFolder(call.form.workFolder(), call.cell()), sibling("id"),
                                      sibling("title"));
}

constexpr unsigned wordGrid = in(CellBranch::WordGrid);
constexpr unsigned anyGrid = in(CellBranch::FileGrid) | wordGrid | in(CellBranch::RecordRows);

constexpr CellMacro macros[] = {
    // Any forest document: the parts of a forest location; a table of records words its nested places too.
    {"#ForestLocation", wordGrid | in(CellBranch::RecordRows), ForestLocationText},
    {"#ТерЛес", wordGrid, forestry},
    {"#ForestLes", wordGrid, forestryAndTract},
    {"#ForestKv", wordGrid, forestQuarter},
    {"#ForestTu", wordGrid, forestAllotment},
    // The attachments of a forest document.
    {"#ForestFileName", anyGrid, attachedFileName},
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
