#include "plan/document/autofill/autofill.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/autofill/recalc.h"
#include "plan/document/autofill/rule.h"
#include "plan/parcels/tolerance.h"

namespace kivo {

using namespace autofill;

namespace {

bool isError(const Mapping& mapping) {
    return CText(mapping.Source, {"Inaccuracy", "Formula"});
}

/// The parcel's own attribute, or the field of its record.
bool isName(const Mapping& mapping) {
    return mapping.Source.endsWith("Definition", Qt::CaseInsensitive) ||
           mapping.Source.endsWith("CadastralNumber", Qt::CaseInsensitive);
}

bool isMtFormula(const Mapping& mapping) {
    return EqualText(mapping.Style, "stFormula");
}

struct Named {
    const GeometryAttributes* item = nullptr;
    QString name;                   ///< "участка :ЗУ1", "контура :ЗУ1(2)"
    const Parcel* parcel = nullptr; ///< the item's parcel
};

/// The parcel or contour that a row of a table of parcels calls by this name, as the recalculation names them.
Named byName(const PlanGeometry& graphics, const QString& name) {
    if (name.isEmpty())
        return {};
    for (const Parcel& parcel : graphics.parcels) {
        const QString designation = Trim(parcel.attr("Definition", parcel.attr("CadastralNumber")));
        if (EqualText(Trim(parcel.attr("Definition")), name) || EqualText(Trim(parcel.attr("CadastralNumber")), name))
            return {&parcel, "участка " + name, &parcel};
        if (parcel.contours.size() > 1)
            for (const Contour& contour : parcel.contours)
                if (EqualText(contourDesignation(designation, Trim(contour.attr("NumberRecord"))), name))
                    return {&contour, "контура " + name, &parcel};
    }
    return {};
}

/// The parcel whose single row the table holds: the record's own, or the only one.
Named ofRecord(const Document& document, const Rule& rule, const PlanGeometry& graphics) {
    if (rule.node.attr("VirtualGrid").isEmpty())
        return graphics.parcels.size() == 1 ? Named{&graphics.parcels.front(), "объекта"} : Named{};
    const QString link = fieldText(document, rule.ParentField);
    const Parcel* last = nullptr;
    if (!link.isEmpty())
        for (const Parcel* parcel : LinkedParcels(document, rule).find(link))
            if (parcel->hasAttr("ObjectType"))
                last = parcel;
    return last ? Named{last, "участка " + Trim(link)} : Named{};
}

/// The message when a cell of the table and the same value in the graphics disagree; empty when they agree.
QString disagreement(const Table& table, int row, int column, const Mapping& mapping, const Named& owner) {
    const QString cell = Trim(table.text(row, column));
    if (cell.isEmpty())
        return {};
    QString shown;
    if (EqualText(mapping.Source, "Inaccuracy")) {
        const std::optional<double> typed = typedInaccuracy(*owner.item);
        const std::optional<double> copied = parseTypedNumber(cell);
        if (!typed || (copied && std::abs(*copied - *typed) <= 0.005))
            return {};
        shown = plainDecimal(*typed);
    } else {
        shown = displayFormula(Trim(owner.item->attr("Formula")));
        if (shown.isEmpty() || sameAreaErrorFormula(cell, shown))
            return {};
    }
    return Format("Строка %d колонка %s: «%s», а у %s в графике — «%s». Заполните таблицу заново («Пересчет данных») "
                  "или исправьте значение.",
                  row + 1, table.column(column).Caption, displayFormula(cell), owner.name, shown);
}

/// A formula of Mt that gives less than some of the parcel's points carry; empty otherwise.
QString understatedMt(const Table& table, int row, int column, const Named& owner) {
    const QString cell = Trim(table.text(row, column));
    if (!cell.contains('=') || !owner.parcel)
        return {};
    QString result = Trim(cell.section('=', -1));
    if (result.endsWith(QStringLiteral("м")))
        result = Trim(result.chopped(1));
    const std::optional<double> Mt = parseTypedNumber(result);
    const std::optional<double> points = pointsLargestError(*owner.parcel);
    if (!Mt || !points || *points <= *Mt + 1e-9)
        return {};
    return Format("Строка %d колонка %s: формула «%s» даёт Mt = %s м, а наибольшая средняя квадратическая погрешность "
                  "положения точек %s — %s м. Если Mt рассчитана не так, исправьте формулу в настройках погрешностей и "
                  "заполните таблицу заново («Пересчет данных»).",
                  row + 1, table.column(column).Caption, cell, plainDecimal(*Mt), owner.name, plainDecimal(*points));
}

/// The rows of a table filled from a record list, each naming its parcel, whose formula of Mt its points belie.
QStringList mtDisagreements(const Rule& rule, const Table& table, const PlanGeometry& graphics) {
    const auto name = std::ranges::find_if(rule.mappings, isName);
    const auto formula = std::ranges::find_if(rule.mappings, isMtFormula);
    if (name == rule.mappings.end() || formula == rule.mappings.end())
        return {};
    const int nameColumn = table.columnIndex(name->Dest), formulaColumn = table.columnIndex(formula->Dest);
    QStringList messages;
    if (nameColumn >= 0 && formulaColumn >= 0)
        for (int row = 0; row < table.rowCount(); ++row)
            if (const QString message =
                    understatedMt(table, row, formulaColumn, byName(graphics, Trim(table.text(row, nameColumn))));
                !message.isEmpty())
                messages << message;
    return messages;
}

} // namespace

AreaErrorReview copiedErrorDisagreements(const TComplexControl& section) {
    const Document& document = section.document();
    const PlanGeometry* graphics = document.geometryByName(newParcelsControl);
    const Table* table = section.table();
    if (!graphics || graphics->parcels.empty() || !table)
        return {};
    AreaErrorReview messages;
    for (const Rule& rule : fillRules(recalcRules(document))) {
        if (!EqualText(rule.Dest, section.XSDPath))
            continue;
        messages.notes << mtDisagreements(rule, *table, *graphics);
        if (std::ranges::none_of(rule.mappings, isError))
            continue;
        const bool rowPerParcel = rule.hasStyle("stSpatial");
        if (!rowPerParcel && !(rule.isNoGrid() && rule.hasStyle("stSpatialArea")))
            continue;
        const auto nameColumn = std::ranges::find_if(rule.mappings, isName);
        if (rowPerParcel && nameColumn == rule.mappings.end())
            continue;
        for (int row = 0; row < (rowPerParcel ? table->rowCount() : std::min(table->rowCount(), 1)); ++row) {
            const Named owner = rowPerParcel
                                    ? byName(*graphics, Trim(table->text(row, table->columnIndex(nameColumn->Dest))))
                                    : ofRecord(document, rule, *graphics);
            if (!owner.item)
                continue;
            for (const Mapping& mapping : rule.mappings)
                if (const int column = table->columnIndex(mapping.Dest); isError(mapping) && column >= 0)
                    if (const QString message = disagreement(*table, row, column, mapping, owner); !message.isEmpty())
                        messages.findings << message;
        }
    }
    return messages;
}

} // namespace kivo
