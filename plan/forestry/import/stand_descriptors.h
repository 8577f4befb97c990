// What the columns of a taxation unit of the forest-inventory map tell: its forest category and its composition.
#pragma once

#include <QString>

#include <span>

namespace kivo::forest {

/// One stand element of a unit (columns Mr, Ard, Kf, Tur1H, Amz, D, H with the element's number).
struct StandElement {
    QString species; ///< as read, untrimmed
    QString tier;
    int share = 0;    ///< tenths of the stand
    double stock = 0; ///< per hectare
    int age = 0;
    QString diameter;
    QString height;
};

/// A species code that names a species: trimmed, neither empty nor "000000" (nor "АА", which stands for it).
bool isValidSpeciesCode(const QString& code);

/// The forest category of a category code ("Mk"): text, target use and whether it is protective. A code that is no
/// whole number is exploitable, as are 100000 and 200000 themselves.
struct ForestCategory {
    QString text;
    int targetUse = 200000;
    bool protective = false;
};
ForestCategory forestCategory(const QString& code);

/// The composition formula of a unit, such as "7С3Б+Е": first and second storey elements with their share, other
/// elements and those without a share after "+", all ten elements walked; "Zk" 1108 and 1201 add "/л/к" and "/н/к".
QString UnitComposition(std::span<const StandElement> elements, const QString& landCategory);

/// The composition formula of one storey: the storey's name and a blank before it unless the storey is "1", "2" or
/// "3"; elements of that storey with their share, those without one after "+"; the same "Zk" suffix.
QString TierComposition(std::span<const StandElement> elements, const QString& tier, const QString& landCategory);

/// A bonitet's class as a number: "1" to "5" themselves, "5А" 6 and "5Б" 7; 0 for anything else.
int BonitetClassNumber(const QString& text);

/// "/л/к" for the land category 1108, "/н/к" for 1201, else empty.
QString landCategorySuffix(const QString& landCategory);

} // namespace kivo::forest
