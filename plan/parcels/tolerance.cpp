#include "plan/parcels/tolerance.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/variant.h"
#include "framework/core/xml.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <map>

namespace kivo {

namespace {

/// What a rule files for a parcel or contour: a computed 0 stands as 1.
AreaTolerance filedAreaError(const GeometryAttributes& item, const AreaErrorRule& rule, bool wholeUnits) {
    AreaTolerance error = CalcAreaTolerance(item.number("Area"), rule, wholeUnits);
    if (error.value == 0)
        error.value = 1;
    return error;
}

void writeAreaError(GeometryAttributes& item, const AreaErrorRule& rule, bool wholeUnits) {
    const AreaTolerance error = filedAreaError(item, rule, wholeUnits);
    item.setAttr("Inaccuracy", FloatToStr(error.value));
    item.setAttr("Formula", error.formula);
}

QString numericFormula(const AreaErrorRule& rule, const QString& area) {
    return Format("%s*%s*√%s", FloatToStr(rule.K0), FloatToStr(rule.Mt), area) +
           (rule.method == elongatedParcelMethod ? Format("*√(1+%0:s*%0:s)/√(2*%0:s)", FloatToStr(rule.Kv)) : "");
}

/// The name by which a message calls the parcel.
QString parcelName(const Parcel& parcel) {
    const QString name = Trim(parcel.attr("Definition", parcel.attr("CadastralNumber")));
    return name.isEmpty() ? QStringLiteral("Участок") : Format("Участок %s", name);
}

bool differs(double first, double second) {
    return std::abs(first - second) > 0.005;
}

/// The error of a parcel or contour follows `after` when it is none or what `before` gives; otherwise it was typed, is
/// kept, and its description is returned when `after` gives another.
std::optional<QString> followAreaError(GeometryAttributes& item, const AreaErrorRule& before,
                                       const AreaErrorRule& after, bool wholeUnits) {
    const AreaTolerance next = filedAreaError(item, after, wholeUnits);
    const std::optional<double> typed = typedInaccuracy(item);
    const QString formula = Trim(item.attr("Formula"));
    const auto gives = [&](const AreaTolerance& error) {
        return (!typed || !differs(*typed, error.value)) &&
               (formula.isEmpty() || sameAreaErrorFormula(formula, error.formula));
    };
    std::optional<AreaTolerance> previous;
    try {
        previous = filedAreaError(item, before, wholeUnits);
    } catch (const EgxException&) {
        // The old rule gave nothing, so whatever the item holds was typed.
    }
    if (gives(next) || (previous && gives(*previous))) {
        // What already agrees with the new rule is left as written.
        if (!typed || differs(*typed, next.value))
            item.setAttr("Inaccuracy", FloatToStr(next.value));
        if (formula.isEmpty() || !sameAreaErrorFormula(formula, next.formula))
            item.setAttr("Formula", next.formula);
        return std::nullopt;
    }
    return "погрешность площади " + (typed ? plainDecimal(*typed) : QStringLiteral("не указана")) +
           (formula.isEmpty() ? QString() : Format(" по формуле «%s»", formula));
}

} // namespace

std::optional<AreaErrorFigures> readAreaErrorFormula(const QString& formula) {
    const QStringList parts = displayFormula(Trim(formula)).remove(' ').split('=');
    if (parts.size() < 2)
        return std::nullopt;
    static const QRegularExpression numeric(QStringLiteral(
        R"(^([\d.,]+)[*·×]([\d.,]+)[*·×]√([\d.,]+|P)(?:[*·×]√\(1\+([\d.,]+)[*·×][\d.,]+\)/√\(2[*·×][\d.,]+\))?$)"));
    // "∆P=3.5*Mt*√P=3.5*2.5*√1893012=12039": the figures are the last part that reads as such.
    for (qsizetype part = parts.size() - 1; part >= 1; --part) {
        const QRegularExpressionMatch match = numeric.match(parts[part]);
        if (!match.hasMatch())
            continue;
        AreaErrorFigures figures;
        const std::optional<double> K0 = parseTypedNumber(match.captured(1)), Mt = parseTypedNumber(match.captured(2));
        if (!K0 || !Mt)
            return std::nullopt;
        figures.rule.K0 = *K0;
        figures.rule.Mt = *Mt;
        if (match.captured(3) != "P" && !(figures.area = parseTypedNumber(match.captured(3))))
            return std::nullopt;
        if (part + 1 < parts.size()) {
            if (part + 2 < parts.size() || !(figures.result = parseTypedNumber(parts[part + 1])))
                return std::nullopt;
        }
        if (const std::optional<double> K = parseTypedNumber(match.captured(4)); K && *K != 0) {
            figures.rule.Kv = *K;
            figures.rule.method = elongatedParcelMethod;
        }
        return figures;
    }
    return std::nullopt;
}

bool sameAreaErrorFormula(const QString& first, const QString& second) {
    return displayFormula(first).remove(' ') == displayFormula(second).remove(' ');
}

std::optional<double> pointsLargestError(const Parcel& parcel) {
    std::optional<double> largest;
    forEachRing(parcel, [&](const EntitySpatial& ring) {
        for (const Ordinate& point : ring.ordinates)
            if (const std::optional<double> error = parseTypedNumber(point.other.attr("Tolerance")))
                largest = std::max(largest.value_or(*error), *error);
    });
    return largest;
}

std::optional<double> typedInaccuracy(const GeometryAttributes& item) {
    const std::optional<double> value = parseTypedNumber(Trim(item.attr("Inaccuracy")));
    return value && *value != 0 ? value : std::nullopt;
}

namespace {

/// The rule with the method and the figures that a formula gives.
AreaErrorRule withFigures(AreaErrorRule rule, const AreaErrorFigures& figures) {
    rule.K0 = figures.rule.K0;
    rule.Mt = figures.rule.Mt;
    rule.Kv = figures.rule.Kv;
    rule.method = figures.rule.method;
    return rule;
}

/// What A, Mt and P give to a typed value, when it is not that; whole units or two decimals, as the filer rounded,
/// and a computed 0 is filed as 1.
std::optional<double> computedOtherwise(double value, double P, const AreaErrorRule& given, bool wholeUnits) {
    if (P <= 0)
        return std::nullopt;
    double exact = 0;
    try {
        exact = CalcAreaTolerance(P, given, false).value;
    } catch (const EgxException&) {
        return std::nullopt; // an elongated parcel without K: the settings say so where K is given
    }
    if (std::abs(value - exact) <= 0.505 || (exact < 0.5 && !differs(value, 1)))
        return std::nullopt;
    return wholeUnits ? roundDecimals(exact, 0) : exact;
}

/// The figures by what they are and where they come from: "коэффициент A = 2.5, Mt = 0.1 м и площадь P = 1500 м²".
QString figuresText(const AreaErrorRule& given, double P) {
    return Format("коэффициент A = %s, средняя квадратическая погрешность точек Mt = %s м и площадь P = %s м²",
                  FloatToStr(given.K0), FloatToStr(given.Mt), plainDecimal(P));
}

/// Where a formula disagrees with itself or with the area it is for (findings), and where the points' errors exceed
/// its Mt (a note: another method may allow for them).
void formulaDisagreements(AreaErrorReview& review, const QString& name, const QString& formula,
                          const std::optional<AreaErrorFigures>& figures, const Parcel& parcel, double area) {
    if (!figures) {
        if (!formula.isEmpty())
            review.notes << Format("%s: формула погрешности «%s» не читается как ∆P=A*Mt*√P, и её цифры не проверены.",
                                   name, formula);
        return;
    }
    // The result as the filer rounded it: whole, or with decimals.
    if (const auto result = figures->result; result && figures->area)
        if (const auto computed = computedOtherwise(*result, *figures->area, figures->rule,
                                                    std::abs(*result - std::round(*result)) < 1e-9))
            review.findings << Format("%s: формула погрешности «%s» даёт %s.", name, formula, plainDecimal(*computed));
    int above = 0;
    double largest = 0;
    forEachRing(parcel, [&](const EntitySpatial& ring) {
        for (const Ordinate& point : ring.ordinates)
            if (const auto error = parseTypedNumber(point.other.attr("Tolerance"));
                error && *error > figures->rule.Mt + 1e-9) {
                ++above;
                largest = std::max(largest, *error);
            }
    });
    if (above > 0)
        review.notes << Format("%s: в формуле погрешности Mt = %s м, а средняя квадратическая погрешность положения "
                               "точек больше у %d, наибольшая — %s м.",
                               name, plainDecimal(figures->rule.Mt), above, plainDecimal(largest));
    if (figures->area && area > 0 && differs(std::trunc(area), *figures->area))
        review.findings << Format("%s: в формуле погрешности площадь %s, а у участка — %s.", name,
                                  plainDecimal(*figures->area), plainDecimal(area));
}

/// Where a typed inaccuracy is not what its own formula gives (a finding), or, without a formula, what `rule` gives
/// for the area `P` (a note, `source` telling where the rule is from).
void typedDisagreements(AreaErrorReview& review, const QString& subject, double typed, const QString& formula,
                        const std::optional<AreaErrorFigures>& figures, const AreaErrorRule& rule, double P,
                        const QString& source, bool wholeUnits) {
    if (figures && figures->result) {
        if (differs(typed, *figures->result == 0 ? 1 : *figures->result))
            review.findings << Format("%s %s не совпадает с формулой «%s».", subject, plainDecimal(typed), formula);
    } else if (figures) {
        if (const auto computed = computedOtherwise(typed, P, rule, wholeUnits))
            review.findings << Format("%s %s, а формула «%s» даёт %s.", subject, plainDecimal(typed), formula,
                                      plainDecimal(*computed));
    } else if (const auto computed = computedOtherwise(typed, P, rule, wholeUnits)) {
        review.notes << Format("%s %s, а %s %s дают %s. Если она рассчитана иначе, укажите её формулу.", subject,
                               plainDecimal(typed), source, figuresText(rule, P), plainDecimal(*computed));
    }
}

/// Each contour against its own formula; one without a formula of its own against its parcel's figures (`rule`,
/// `formula`) for its own area, which is at most a note.
void contourDisagreements(AreaErrorReview& review, const Parcel& parcel, const QString& name, const AreaErrorRule& rule,
                          const QString& formula, bool parcelHasFigures) {
    for (const Contour& contour : parcel.contours) {
        const QString number = Trim(contour.attr("NumberRecord"));
        const std::optional<double> typedHere = typedInaccuracy(contour);
        if (!typedHere) {
            if (parcel.contours.size() > 1)
                review.notes << Format("%s: у контура %s не указана погрешность площади (её можно не указывать).", name,
                                       number);
            continue;
        }
        const QString own = Trim(contour.attr("Formula"));
        const std::optional<AreaErrorFigures> ownFigures = readAreaErrorFormula(own);
        double contourArea = contour.number("Area");
        if (contourArea <= 0 && ownFigures)
            contourArea = ownFigures->area.value_or(0);
        const QString subject = Format("%s: у контура %s погрешность площади", name, number);
        const bool wholeUnits = parcel.contours.size() < 2;
        if (!own.isEmpty()) {
            const QString contourName = Format("%s, контур %s", name, number);
            AreaErrorReview ownReview;
            formulaDisagreements(ownReview, contourName, own, ownFigures, parcel, 0);
            review.findings << ownReview.findings;
            if (ownFigures)
                typedDisagreements(review, subject, *typedHere, own, ownFigures, withFigures(rule, *ownFigures),
                                   contourArea, {}, wholeUnits);
            continue;
        }
        const auto computed = computedOtherwise(*typedHere, contourArea, rule, wholeUnits);
        if (!computed)
            continue;
        const QString given = parcelHasFigures ? Format("формула участка «%s» даёт", formula)
                                               : "по настройкам " + figuresText(rule, contourArea) + " дают";
        review.notes << Format("%s %s, а %s для его площади %s.", subject, plainDecimal(*typedHere), given,
                               plainDecimal(*computed));
    }
}

} // namespace

AreaTolerance parcelAreaError(const Parcel& parcel, double area, AreaErrorRule rule, bool wholeUnits) {
    if (const std::optional<AreaErrorFigures> figures = readAreaErrorFormula(parcel.attr("Formula")))
        rule = withFigures(rule, *figures);
    else if (const std::optional<double> Mt = pointsLargestError(parcel))
        rule.Mt = *Mt;
    return CalcAreaTolerance(area, rule, wholeUnits);
}

AreaErrorReview areaErrorDisagreements(const Parcel& parcel, const AreaErrorRule& settings, bool contoursCarryErrors) {
    AreaErrorReview review;
    const QString name = parcelName(parcel);
    const std::optional<double> typed = typedInaccuracy(parcel);
    const QString formula = Trim(parcel.attr("Formula"));
    const std::optional<AreaErrorFigures> figures = readAreaErrorFormula(formula);
    const double area = parcel.number("Area");
    formulaDisagreements(review, name, formula, figures, parcel, area);

    // The filing's own figures where it gives them, the settings' where it does not.
    const AreaErrorRule rule = figures ? withFigures(settings, *figures) : settings;
    const double P = area > 0 ? area : figures ? figures->area.value_or(0) : 0;
    if (typed && (figures || formula.isEmpty()))
        typedDisagreements(review, name + ": погрешность площади", *typed, formula, figures, rule, P, "по настройкам",
                           true);
    if (contoursCarryErrors)
        contourDisagreements(review, parcel, name, rule, formula, figures.has_value());
    return review;
}

bool contoursCarryAreaErrors(const QString& xsdFile) {
    static QMutex lock;
    static std::map<QString, bool> known;
    const QMutexLocker locked(&lock);
    if (const auto found = known.find(xsdFile); found != known.end())
        return found->second;
    bool carries = false;
    try {
        const XmlDocument schema = XmlDocument::load(xsdFile);
        std::map<QString, XmlNode> types;
        for (XmlNode type : schema.root().children())
            if (type.localName() == "complexType" || type.localName() == "element" || type.localName() == "group")
                types.emplace(type.localName() + ':' + type.attr("name"), type);
        QSet<const void*> seen;
        // Whether the declaration's content, through the named types and groups it uses, holds an "Inaccuracy".
        const std::function<bool(XmlNode)> holds = [&](XmlNode node) {
            if (seen.contains(node.raw().internal_object()))
                return false;
            seen << node.raw().internal_object();
            if (node.localName() == "element" && node.attr("name") == "Inaccuracy")
                return true;
            for (const auto& [attribute, kind] :
                 {std::pair{"type", "complexType"}, {"ref", "element"}, {"ref", "group"}, {"base", "complexType"}})
                if (const auto type = types.find(kind + QString(':') + node.attr(attribute).section(':', -1));
                    node.hasAttr(attribute) && type != types.end() && holds(type->second))
                    return true;
            for (XmlNode child : node.children())
                if (holds(child))
                    return true;
            return false;
        };
        for (XmlNode element : schema.root().select("//*[local-name()='element'][substring(@name, "
                                                    "string-length(@name) - 6) = 'Contour']"))
            if (holds(element)) {
                carries = true;
                break;
            }
    } catch (const EgxException&) {
        // Without its schema the kind is taken to have none: the export names a schema it cannot read.
    }
    return known[xsdFile] = carries;
}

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

QStringList followAreaErrorRule(Parcel& parcel, const AreaErrorRule& before, const AreaErrorRule& after) {
    QStringList typed;
    const QString name = parcelName(parcel);
    if (const std::optional<QString> kept = followAreaError(parcel, before, after, true))
        typed << Format("%s: %s", name, *kept);
    for (Contour& contour : parcel.contours)
        if (const std::optional<QString> kept = followAreaError(contour, before, after, parcel.contours.size() < 2))
            typed << Format("%s, контур %s: %s", name, Trim(contour.attr("NumberRecord")), *kept);
    if (before.Mt == after.Mt)
        return typed;
    const auto same = [](double first, double second) { return std::abs(first - second) < 1e-9; };
    int points = 0;
    QStringList errors;
    const QString error = FloatToStr(after.Mt);
    forEachRing(parcel, [&](EntitySpatial& ring) {
        for (Ordinate& point : ring.ordinates) {
            const std::optional<double> value = parseTypedNumber(Trim(point.other.attr("Tolerance")));
            if (!value || same(*value, before.Mt)) {
                point.other.setAttr("Tolerance", error);
            } else if (!same(*value, after.Mt)) {
                ++points;
                if (!errors.contains(plainDecimal(*value)))
                    errors << plainDecimal(*value);
            }
        }
    });
    if (points > 0)
        typed << Format("%s: средняя квадратическая погрешность точек %s м (точек: %d)", name, errors.join(", "),
                        points);
    return typed;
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
