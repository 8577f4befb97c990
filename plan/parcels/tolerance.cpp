#include "plan/parcels/tolerance.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/variant.h"

namespace kivo {

namespace {

void writeAreaError(GeometryAttributes& item, const AreaErrorRule& rule, bool wholeUnits) {
    const AreaTolerance error = CalcAreaTolerance(item.number("Area"), rule, wholeUnits);
    item.setAttr("Inaccuracy", FloatToStr(error.value == 0 ? 1 : error.value));
    item.setAttr("Formula", error.formula);
}

QString numericFormula(const AreaErrorRule& rule, const QString& area) {
    return Format("%s*%s*√%s", FloatToStr(rule.K0), FloatToStr(rule.Mt), area) +
           (rule.method == elongatedParcelMethod ? Format("*√(1+%0:s*%0:s)/√(2*%0:s)", FloatToStr(rule.Kv)) : "");
}

} // namespace

AreaTolerance CalcAreaTolerance(double area, const AreaErrorRule& rule, bool wholeUnits) {
    const int decimals = wholeUnits ? 0 : 2;
    const auto cut = [&](double value) { return cutDecimals(plainDecimal(value), decimals); };

    double error = rule.K0 * rule.Mt * std::sqrt(std::abs(area));
    QString symbols = FloatToStr(rule.K0) + "*Mt*√P";
    const QString numbers = numericFormula(rule, cut(area));
    if (rule.method == elongatedParcelMethod) {
        if (rule.Kv == 0)
            throw EgxException("Коэффициент вытянутости участка K не может быть равен нулю. "
                               "Задайте его в настройках погрешностей.");
        error *= std::sqrt(1 + rule.Kv * rule.Kv) / std::sqrt(2 * std::abs(rule.Kv));
        symbols += "*√(1+K*K)/√(2*K)";
    }
    error = roundDecimals(error, decimals);
    return {error, "∆P=" + (rule.formulaStyle == 0 ? numbers : symbols + "=" + numbers) + "=" + cut(error)};
}

QString areaErrorFormula(const AreaErrorRule& rule) {
    return "∆P=" + numericFormula(rule, "P");
}

void writeAreaErrors(Parcel& parcel, const AreaErrorRule& rule) {
    writeAreaError(parcel, rule, true);
    for (Contour& contour : parcel.contours)
        writeAreaError(contour, rule, parcel.contours.size() < 2);
}

void writePointErrors(Parcel& parcel, double Mt) {
    const QString name = "Tolerance";
    const QString error = FloatToStr(Mt);
    forEachRing(parcel, [&](EntitySpatial& ring) {
        for (Ordinate& point : ring.ordinates)
            point.other.setAttr(name, error);
    });
}

ToleranceTable ToleranceTable::read(XmlNode root) {
    ToleranceTable table;
    const std::vector<XmlNode> lists = childrenNamed(root, "Methods");
    if (lists.empty())
        return table;
    for (XmlNode methodElement : childrenNamed(lists.front(), "Item")) {
        Method method{methodElement.attr("Title"), V2D(methodElement.attr("Value"))};
        for (XmlNode row : childrenNamed(methodElement, "Item"))
            method.rows.push_back({row.attr("Title"), V2D(row.attr("Value1")), row.attr("Category")});
        table.methods.push_back(std::move(method));
    }
    return table;
}

std::optional<int> ToleranceTable::findRow(int method, const QString& category) const {
    if (method < 0 || method >= std::ssize(methods))
        return std::nullopt;
    const std::vector<Row>& rows = methods[method].rows;
    for (int row = 0; row < std::ssize(rows); ++row)
        if (rows[row].Category.contains(category + "#"))
            return row;
    return std::nullopt;
}

} // namespace kivo
