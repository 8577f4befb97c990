// The cadastral documents' cell macros of printed tables. A macro is one row of `macros`.

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/address/address.h"
#include "plan/document/grid_text/grid_text.h"
#include "plan/print/cadastral/family.h"
#include "plan/print/form_values.h"
#include "plan/print/styles.h"

#include <cmath>

namespace kivo {
namespace {

using Call = CellMacroCall;

void areaDiscrepancy(const Call& call) {
    const QString parcel = EqualText(call.item.attr("Object"), "Parcel")
                               ? "/MapPlanTerritory/SpecifyParcel/ExistParcel"
                               : "/MapPlanTerritory/SpecifyParcel/ExistEZ/ExistEZParcels";
    const Table* areas = call.form.tableByXSDPath(parcel + "/Area");
    const std::optional<double> measured = areas ? TryStrToFloat(areas->text(0, 0)) : std::nullopt;
    const std::optional<double> registered = TryStrToFloat(comboText(call.form, parcel + "/AreaInGKN"));
    // Rounding drops the binary noise that subtracting two large areas lays bare.
    if (measured && registered && std::abs(*measured - *registered) >= 1)
        call.text += FloatToStr(roundDecimals(std::abs(*measured - *registered), 6));
}

void realtyNumbers(const Call& call) {
    const Table& table = *call.row.table;
    if (const QString number = table.text(call.row.row, 0); !number.isEmpty())
        call.text += "КН" + number;
    if (const QString others = table.text(call.row.row, 1); !others.isEmpty())
        call.text =
            CombineStr(call.text, "\n", TVirtualGridXML(call.form, others, table.column(1).xnode).GetPrintText(2));
}

/// Visits each filled cell of the columns at the path, with the trimmed text of the cell after it.
template <typename Visit>
void forEachParameter(const Call& call, const Visit& visit) {
    const Table& table = *call.row.table;
    for (int index = 0; index < table.columnCount(); ++index) {
        if (EqualText(table.column(index).XSDPath, call.path) && !table.cell(call.row.row, index).isNothing())
            visit(table.text(call.row.row, index), Trim(table.text(call.row.row, index + 1)));
    }
}

void constructionPartArea(const Call& call) {
    forEachParameter(call, [&](const QString& kind, const QString& value) {
        if (kind == "05=Площадь")
            call.text += value;
    });
}

void constructionPartParameter(const Call& call) {
    forEachParameter(
        call, [&](const QString& kind, const QString& value) { call.text = ClassifierValueText(kind) + ": " + value; });
}

/// "#АдресТекстом": the address kept in the cell at "XSDPath", as a person reads it.
void addressText(const Call& call) {
    if (const QString stored = Trim(call.cell()); !stored.isEmpty())
        call.text += TPlanAddress(call.form.description().fSchemaPath).GetStructAdr(stored, 0);
}

/// "#ТаблицаТекстом": the nested table kept in the cell at "XSDPath" as its cells are shown, rows parted by commas.
void nestedTableText(const Call& call) {
    const Table& table = *call.row.table;
    const int index = table.columnIndex(call.path);
    if (const QString stored = call.cell(); index >= 0 && !stored.isEmpty())
        call.text += TVirtualGridXML(call.form, stored, table.column(index).xnode).GetPrintText2();
}

constexpr unsigned wordGrid = in(CellBranch::WordGrid);
constexpr unsigned records = in(CellBranch::RecordRows);
constexpr unsigned oneRow = in(CellBranch::FileOneRow) | in(CellBranch::WordOneRow);
constexpr unsigned ofRows = ~oneRow; // every branch whose cells come from a table's row

constexpr CellMacro macros[] = {
    {"#ОценкаРасхожденияMapPlanTerritory", oneRow, areaDiscrepancy},
    {"#ТаблицаОКС2", wordGrid, realtyNumbers},
    {"#ПлощадьЧастиСооружения", records, constructionPartArea},
    {"#ХарактеристикаЧастиСооружения", records, constructionPartParameter},
    {"#АдресТекстом", ofRows, addressText},
    {"#ТаблицаТекстом", ofRows, nestedTableText},
};

} // namespace

std::span<const CellMacro> cadastralCellMacros() {
    return macros;
}

} // namespace kivo
