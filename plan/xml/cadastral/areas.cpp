#include "plan/xml/cadastral/areas.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/autofill/recalc.h"
#include "plan/parcels/tolerance.h"
#include "plan/xml/spatial/point_lists.h"

namespace kivo {
namespace {

/// Nothing, and an error of the run, when the settings allow no formula.
std::optional<AreaTolerance> permissibleError(TObjXML& run, double area, const Parcel* parcel = nullptr) {
    try {
        return parcel ? parcelAreaError(*parcel, area, areaErrorRule(run.document))
                      : CalcAreaTolerance(area, areaErrorRule(run.document), true);
    } catch (const EgxException& error) {
        run.AddError(error.message());
        return std::nullopt;
    }
}

/// The area as typed, digit for digit.
void writeAreaAndUnit(const QString& area, XmlNode out) {
    out.addChild("Area", typedDecimal(area).value_or(area));
    out.addChild("Unit", squareMetres);
}

void writeComputedArea(TObjXML& run, const QString& source, bool withFormula, XmlNode out) {
    const Table* table = run.table(source);
    const QString text = table ? Trim(table->text(0, 0)) : QString();
    if (text.isEmpty())
        return;
    const std::optional<double> area = TryStrToFloat(text);
    if (!area)
        return run.AddError(Format("Площадь (%s) не является числом.", text));
    writeAreaAndUnit(text, out);
    // What the user typed into the parcel is filed as typed; the check tells where it disagrees with its formula.
    const Parcel* parcel = areaParcel(run.document, source);
    const std::optional<double> typed = parcel ? typedInaccuracy(*parcel) : std::nullopt;
    const QString typedFormula = parcel ? displayFormula(Trim(parcel->attr("Formula"))) : QString();
    if (typed) {
        out.addChild("Inaccuracy", typedDecimal(parcel->attr("Inaccuracy")).value_or(plainDecimal(*typed)));
        if (withFormula && !typedFormula.isEmpty())
            out.addChild("Formula", typedFormula);
        else if (withFormula)
            if (const std::optional<AreaTolerance> error = permissibleError(run, *area, parcel))
                out.addChild("Formula", error->formula);
        return;
    }
    if (const std::optional<AreaTolerance> error = permissibleError(run, *area, parcel)) {
        out.addChild("Inaccuracy", plainDecimal(error->value == 0 ? 1 : error->value));
        if (withFormula)
            out.addChild("Formula", error->formula);
    }
}

void writeTypedArea(TObjXML& run, const QString& source, bool withInaccuracy, XmlNode out) {
    const QString typed = run.text(source);
    const std::optional<double> area = TryStrToFloat(typed);
    if (!area)
        return;
    writeAreaAndUnit(typed, out);
    if (!withInaccuracy)
        return;
    if (source.contains("Area/Area"))
        if (const auto inaccuracy = typedDecimal(run.text(QString(source).replace("Area/Area", "Area/Inaccuracy"))))
            out.addChild("Inaccuracy", *inaccuracy);
    if (areaHasFormula(run))
        if (const std::optional<AreaTolerance> error = permissibleError(run, *area))
            out.addChild("Formula", error->formula);
}

} // namespace

bool areaHasFormula(const TObjXML& run) {
    // The registry's own schema of that format has no place for it.
    return run.document.kind().version == "v08" && !run.fPrimaryXSDFile.contains("MP_v08");
}

void WriteArea(TObjXML& run, XmlNode node, XmlNode out, AreaMode mode) {
    if (mode == AreaMode::ComputedWithFormula || mode == AreaMode::Computed)
        writeComputedArea(run, node.attr("Source"), mode == AreaMode::ComputedWithFormula, out);
    else
        writeTypedArea(run, node.attr("Source"), mode == AreaMode::TypedWithInaccuracy, out);
}

std::optional<QString> absoluteDifference(const QString& first, const QString& second) {
    const std::optional<QString> minuend = typedDecimal(first), subtrahend = typedDecimal(second);
    if (!minuend || !subtrahend)
        return std::nullopt;
    const QString negated = subtrahend->startsWith('-') ? subtrahend->mid(1) : '-' + *subtrahend;
    std::optional<QString> difference = sumDecimals({*minuend, negated});
    if (difference && difference->startsWith('-'))
        difference->remove(0, 1);
    return difference;
}

std::optional<QString> wholeMetres(const QString& typed) {
    return roundedDecimal(typed, 0);
}

void writeAreaDifference(TObjXML& run, XmlNode node, XmlNode out) {
    // On the digits as typed: a registered area may be longer than a double holds, and 1500.1 less 1500 is 0.1.
    if (const auto difference = absoluteDifference(run.text(node.attr("Field1")), run.text(node.attr("Field2"))))
        out.setText(*difference);
}

} // namespace kivo
