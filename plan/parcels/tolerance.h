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

/// The figures of a formula as the user reads it: "∆P=3.5*2.5*√1893012=12039", the symbols first or not, with or
/// without the result, and with P itself or its letter.
struct AreaErrorFigures {
    AreaErrorRule rule;
    std::optional<double> area;   ///< P as the formula has it: whole square metres; none for the letter P
    std::optional<double> result; ///< the number after the figures' "="; none when the formula ends with them
};
/// Nothing when the text is no such formula.
std::optional<AreaErrorFigures> readAreaErrorFormula(const QString& formula);
/// Whether two formula texts read alike, blanks and the older files' signs aside.
bool sameAreaErrorFormula(const QString& first, const QString& second);

/// The largest of the mean square errors that the points of the parcel carry; nothing when none carries one.
std::optional<double> pointsLargestError(const Parcel& parcel);

/// An inaccuracy typed into a parcel or contour: a number other than 0, which stands for "not given".
std::optional<double> typedInaccuracy(const GeometryAttributes& item);

/// The inaccuracy that the document's own data give to an area of the parcel: its formula's coefficients when it has a
/// formula, else `rule` with the mean error of its points. Raises EgxException as CalcAreaTolerance does.
AreaTolerance parcelAreaError(const Parcel& parcel, double area, AreaErrorRule rule, bool wholeUnits = true);

/// What the check says of a parcel's area errors, one message each.
struct AreaErrorReview {
    QStringList findings; ///< where the filing's own figures disagree: a formula with its result, an error with it
    QStringList notes;    ///< figures that a method the product does not know may give; they stop no export
};

/// Holds a parcel's typed inaccuracy and formula to the filing's own figures: a formula to its result and its area, a
/// typed inaccuracy to its formula (findings). Without a formula the inaccuracy is compared with what `settings` give
/// for the parcel's area, and a formula's Mt with the points' errors (notes). With `contoursCarryErrors` (the kind's
/// schema gives a contour an inaccuracy) each contour is held to its own formula the same way, and to its parcel's
/// figures for its own area as a note.
AreaErrorReview areaErrorDisagreements(const Parcel& parcel, const AreaErrorRule& settings, bool contoursCarryErrors);
/// Whether the document's schema gives a contour of a parcel an inaccuracy of its area: an element named "…Contour"
/// whose content, in the schema's own file, holds an "Inaccuracy". Read once a file.
bool contoursCarryAreaErrors(const QString& xsdFile);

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
