#pragma once

#include "plan/parcels/plan_geometry.h"

/// The permissible error of an area, and the table of methods that prescribes its coefficients.
namespace kivo {

/// The method for elongated parcels, the only one whose formula has K.
constexpr int elongatedParcelMethod = 3;

struct AreaErrorRule {
    double K0 = 2.5; ///< the empirical coefficient A
    double Mt = 0.1; ///< the mean square error of a point, in metres
    double Kv = 1;   ///< the elongation K: length to width
    int method = 0;
    int formulaStyle = 0; ///< 0 shows numbers only, anything else the symbols first

    bool operator==(const AreaErrorRule&) const = default;
};

struct AreaTolerance {
    double value = 0;
    QString formula; ///< "∆P=2.5*0.1*√1500=10"
};

/// ∆P = A·Mt·√P, times √(1+K²)/√(2K) for elongated parcels; whole, or with two decimals.
/// Raises EgxException when that method is given K = 0.
AreaTolerance CalcAreaTolerance(double area, const AreaErrorRule& rule, bool wholeUnits);

/// The rule for any area: "∆P=2.5*0.1*√P".
QString areaErrorFormula(const AreaErrorRule& rule);

/// The figures of a formula as the user reads it: "∆P=3.5*2.5*√1893012=12039", the symbols first or not.
struct AreaErrorFigures {
    AreaErrorRule rule;
    double area = 0;   ///< P as the formula has it: whole square metres
    double result = 0; ///< the text after the last "="
};
/// Nothing when the text is no such formula.
std::optional<AreaErrorFigures> readAreaErrorFormula(const QString& formula);
/// Whether two formula texts read alike, blanks and the older files' signs aside.
bool sameAreaErrorFormula(const QString& first, const QString& second);

/// The largest mean error that the points of the parcel carry; nothing when none carries one.
std::optional<double> pointsMeanError(const Parcel& parcel);

/// An inaccuracy typed into a parcel or contour: a number other than 0, which stands for "not given".
std::optional<double> typedInaccuracy(const GeometryAttributes& item);

/// The inaccuracy that the document's own data give to an area of the parcel: its formula's coefficients when it has a
/// formula, else `rule` with the mean error of its points. Raises EgxException as CalcAreaTolerance does.
AreaTolerance parcelAreaError(const Parcel& parcel, double area, AreaErrorRule rule, bool wholeUnits = true);

/// Where a parcel's typed inaccuracy, its formula and its points' errors disagree, one message each; contours without
/// an inaccuracy are named too.
QStringList areaErrorDisagreements(const Parcel& parcel);

/// Writes Inaccuracy (never 0) and Formula into the parcel and its contours.
void writeAreaErrors(Parcel& parcel, const AreaErrorRule& rule);
/// Brings the errors of a parcel from the rule `before` to `after`: an area error or point error that `before` gives,
/// or none, follows `after`; one typed otherwise stays, and is named in the result when `after` would change it. The
/// points follow only a change of Mt. Raises EgxException as CalcAreaTolerance does for `after`.
QStringList followAreaErrorRule(Parcel& parcel, const AreaErrorRule& before, const AreaErrorRule& after);
/// Writes Mt into every point as its Tolerance.
void writePointErrors(Parcel& parcel, double Mt);

/// "Tolerance.xml": the methods, each with a row for every group of land categories.
struct ToleranceTable {
    struct Row {
        QString Title;
        double Mt = 0;
        QString Category; ///< codes, each followed by "#"
    };
    struct Method {
        QString Title;
        double K0 = 0;
        std::vector<Row> rows;
    };
    std::vector<Method> methods;

    /// From the ToleranceSettings element; a null one gives no methods.
    static ToleranceTable read(XmlNode root);
    /// The index of the method's first row that lists the category.
    std::optional<int> findRow(int method, const QString& category) const;
};

} // namespace kivo
