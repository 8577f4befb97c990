#include "plan/forestry/workbook/sheets.h"

#include "framework/core/text.h"

namespace kivo::forest {
namespace {

using C = Convert;

// The declaration's tables, by the paths of their wide layout.

constexpr ColumnRule otherUsageTypes[] = {
    {2, at("location/subforestry"), C::Classifier, "subforestry"},
    {3, at("location/tract"), C::Classifier, "tract"},
    {4, at("location/quarter"), C::Text},
    {5, at("location/taxationUnit"), C::Text},
    {6, at("area"), C::Number},
    {7, at("resource"), C::TextOrSkip},
    {8, at("unitType"), C::TextOrSkip},
    {9, at("volume"), C::Number},
    {10, at("cutting/area"), C::Number},
    {11, at("cutting/formCutting"), C::FormOfCutting},
    {12, at("cutting/typeCutting"), C::CuttingType},
    {13, at("cutting/farm"), C::Capitalised},
    {14, at("cutting/tree"), C::Tree, nullptr, nullptr, at("cutting/farm")},
    {15, at("cutting/volume"), C::RoundedNumber},
};

constexpr ColumnRule harvestingWood[] = {
    {1, at("location/cuttingArea"), C::Text},
    {2, at("location/subforestry"), C::Classifier, "subforestry"},
    {3, at("location/tract"), C::Classifier, "tract"},
    {4, at("location/quarter"), C::TextOrSkip},
    {5, at("location/taxationUnit"), C::TextOrSkip},
    {6, at("area"), C::Number},
    {7, at("formCutting"), C::FormOfCutting},
    {8, at("typeCutting"), C::Containing, "typeCutting"},
    {9, at("farm"), C::Capitalised},
    {10, at("tree"), C::Tree, nullptr, nullptr, at("farm")},
    {11, at("unitType"), C::Abbreviation, "unitType"},
    {12, at("volume"), C::RoundedNumber},
};

constexpr ColumnRule harvestingObject[] = {
    {1, at("object"), C::Text, nullptr, nullptr, {}, true},
    {2, at("objectNumber"), C::Text, nullptr, nullptr, {}, true},
    {3, at("measure"), C::Measure, "measure", nullptr, {}, true},
    {4, at("location/subforestry"), C::Classifier, "subforestry"},
    {5, at("location/tract"), C::Classifier, "tract"},
    {6, at("location/quarter"), C::TextOrSkip},
    {7, at("location/taxationUnit"), C::TextOrSkip},
    {8, at("area"), C::Number},
    {9, at("cutting/area"), C::Number},
    {10, at("cutting/formCutting"), C::FormOfCutting},
    {11, at("cutting/typeCutting"), C::Containing, "typeCutting"},
    {12, at("cutting/farm"), C::Capitalised},
    {13, at("cutting/tree"), C::Tree, nullptr, nullptr, at("cutting/farm")},
    {14, at("cutting/volume"), C::RoundedNumber},
};

constexpr ColumnRule otherUsageObjects[] = {
    {1, at("object"), C::OneLineText, nullptr, nullptr, {}, true},
    {2, at("objectNumber"), C::Text, nullptr, nullptr, {}, true},
    {3, at("measure"), C::ObjectMeasure, "measure", nullptr, {}, true},
    {5, at("location/subforestry"), C::Classifier, "subforestry"},
    {6, at("location/tract"), C::Classifier, "tract"},
    {7, at("location/quarter"), C::TextOrSkip},
    {8, at("location/taxationUnit"), C::TextOrSkip},
    {9, at("area"), C::Number},
    {10, at("cutting/area"), C::Number},
    {11, at("cutting/formCutting"), C::FormOfCutting, nullptr, "Сплошная рубка"},
    {12, at("cutting/typeCutting"), C::CuttingType, nullptr,
     "7=Рубка на лесных участках, предназначенных для строительства, реконструкции и эксплуатации объектов НЕ "
     "связанных с созданием лесной инфраструктуры"},
    {13, at("cutting/farm"), C::Capitalised},
    {14, at("cutting/tree"), C::Tree, nullptr, nullptr, at("cutting/farm")},
    {15, at("cutting/volume"), C::RoundedNumber},
};

// The cutting-area number, when the sheet has it, goes first; the shift is the sheet's (SheetSpecial::Coordinates).
constexpr ColumnRule coordinates[] = {
    {0, at("objectNumber"), C::TextOrSkip},  {1, at("numberBegin"), C::TextOrSkip}, {2, at("numberEnd"), C::TextOrSkip},
    {3, at("lineDirection"), C::TextOrSkip}, {4, at("lineLength"), C::TextOrSkip},  {5, at("longitude"), C::TextOrSkip},
    {6, at("latitude"), C::TextOrSkip},      {7, at("overallArea"), C::TextOrSkip}, {8, at("usageArea"), C::TextOrSkip},
};

// The usage report.

constexpr ColumnRule woodHarvesting[] = {
    {6, at("location/cuttingArea"), C::Text},
    {2, at("location/subforestry"), C::Classifier, "subforestry"},
    {3, at("location/tract"), C::Classifier, "tract"},
    {4, at("location/quarter"), C::TextOrSkip},
    {5, at("location/taxationUnit"), C::TextOrSkip},
    {7, at("areaSquare"), C::Number},
    {8, at("areaCutting"), C::Number},
    {9, at("farm"), C::TextOrSkip},
    {10, at("formCutting"), C::ReportFormOfCutting},
    {11, at("typeCutting"), C::ContainingElseText, "typeCutting"},
    {13, at("wood"), C::ContainingElseText, "wood"},
    {15, at("value"), C::Number},
};

constexpr ColumnRule notWoodHarvesting[] = {
    {2, at("usageType"), C::Containing, "usageType"},  {3, at("location/subforestry"), C::Classifier, "subforestry"},
    {4, at("location/tract"), C::Classifier, "tract"}, {5, at("location/quarter"), C::TextOrSkip},
    {6, at("location/taxationUnit"), C::TextOrSkip},   {7, at("area"), C::Number},
};

constexpr ColumnRule reportMeasures[] = {
    {2, at("object"), C::Text},
    {3, at("measure"), C::Classifier, "measure"},
    {4, at("location/subforestry"), C::Classifier, "subforestry"},
    {5, at("location/tract"), C::Classifier, "tract"},
    {6, at("location/quarter"), C::TextOrSkip},
    {7, at("location/taxationUnit"), C::TextOrSkip},
    {8, at("location/cuttingArea"), C::TextOrSkip},
    {9, at("area"), C::Number},
    {10, at("farm"), C::TextOrSkip},
    {11, at("formCutting"), C::ReportFormOfCutting},
    {12, at("typeCutting"), C::ContainingElseText, "typeCutting"},
    {14, at("wood"), C::ContainingElseText, "wood"},
    {15, at("sortiment"), C::TextOrSkip},
    {16, at("value"), C::Number},
    {17, at("commercialValue"), C::Number},
};

// The rate-based reports: the rate, its code and its unit are the sheet's own (SheetSpecial::ReportRates).
constexpr ColumnRule rateMeasures[] = {
    {4, at("tree"), C::Classifier, "tree"},
    {5, at("location/subforestry"), C::Classifier, "subforestry"},
    {6, at("location/tract"), C::Classifier, "tract"},
    {7, at("location/quarter"), C::TextOrSkip},
    {8, at("location/taxationUnit"), C::TextOrSkip},
    {10, at("value"), C::Number},
};

// The project's taxation units, in the order in which they are filled.
namespace u = unitColumns;
constexpr ColumnRule taxationUnits[] = {
    {2, column(u::unitNumber), C::TextOrSkip},
    {18, column(u::subforestry), C::UnitLocation, nullptr, nullptr, column(u::tract)},
    {17, column(u::landCategoryText), C::TextOrSkip},
    {11, column(u::landKind), C::LandKind},
    {4, column(u::species), C::SpeciesOfUnit, nullptr, nullptr, column(u::speciesGroup)},
    {5, column(u::composition), C::TextOrSkip},
    {8, column(u::quarter), C::TextOrSkip},
    {9, column(u::taxationUnit), C::TextOrSkip},
    {6, column(u::forestCategory), C::ClassifierOrSkip, "specialPurpose"},
    {7, column(u::protectionCategory), C::ProtectionCategory, "protectionCategory"},
    {10, column(u::area), C::TextOrSkip},
    {13, column(u::age), C::TextOrSkip},
    {16, column(u::bonitet), C::ClassifierOrSkip, "bonitet"},
    {15, column(u::completeness), C::ClassifierOrSkip, "completeness"},
    {11, column(u::volume), C::QuietNumber},
    {12, column(u::volumeOfSheet), C::QuietNumber},
    {22, column(u::note), C::TextOrSkip},
    {21, column(u::landCategory), C::ContainingElseText, "landCategory"},
    {23, column(u::extra), C::TextOrSkip},
    {24, column(u::firstValue), C::QuietNumber},
    {25, column(u::secondValue), C::QuietNumber},
};

constexpr HeaderRun row2(int last) {
    return {2, 1, last};
}
constexpr HeaderRun wood1Header[] = {row2(12)};
constexpr HeaderRun object1Header[] = {row2(14)};
constexpr HeaderRun usage2Header[] = {row2(15)};
constexpr HeaderRun coordinatesHeader[] = {{1, 1, 6}};
constexpr HeaderRun twoLevelHeader[] = {{1, 1, 9}, {2, 10, 15}, {1, 10, 10}};
constexpr HeaderRun section1Header[] = {{2, 1, 6},   {3, 7, 8}, {2, 9, 9},  {3, 10, 15},
                                        {2, 16, 16}, {2, 7, 7}, {2, 10, 10}};
constexpr HeaderRun section2Header[] = {{3, 1, 11}};
constexpr HeaderRun section3Header[] = {{2, 1, 10}, {3, 11, 17}, {2, 11, 11}};
constexpr HeaderRun unitsHeader[] = {row2(20)};

/// Every sheet that is imported, in the order in which names are matched.
const SheetLayout layouts[] = {
    {{{"Объем использования", twoLevelHeader, 1}, {"Приложение 2 Объем", usage2Header, 1}},
     "/forestDeclaration/otherUsageTypes",
     4,
     StopAt::LastRow,
     true,
     otherUsageTypes,
     SheetSpecial::DeclarationForestry},
    {{{"Приложение 1 Объем", wood1Header, 1}},
     "/forestDeclaration/harvestingWood",
     4,
     StopAt::LastRow,
     true,
     harvestingWood},
    {{{"Приложение 1 Создание", object1Header, 1}},
     "/forestDeclaration/harvestingObject",
     4,
     StopAt::LastRow,
     true,
     harvestingObject},
    {{{"Создание объектов", twoLevelHeader, 2}, {"Приложение 2 Создание", usage2Header, 1}},
     "/forestDeclaration/otherUsageObjects",
     4,
     StopAt::LastRow,
     true,
     otherUsageObjects},
    {{{"Координаты WGS", coordinatesHeader, 1}},
     "/forestDeclaration/coordTable",
     2,
     StopAt::LastRow,
     false,
     coordinates,
     SheetSpecial::Coordinates},
    {{{"Раздел 1", section1Header, 2}},
     "/forestUsageReport/woodHarvesting",
     5,
     StopAt::EmptyFirst,
     true,
     woodHarvesting},
    {{{"Раздел 2", section2Header, 2}},
     "/forestUsageReport/notWoodHarvesting",
     5,
     StopAt::EmptyFirst,
     true,
     notWoodHarvesting},
    {{{"Раздел 3", section3Header, 2}}, "/forestUsageReport/measure", 5, StopAt::EmptyFirst, true, reportMeasures},
    {{{"Характеристики выделов", unitsHeader, 2}},
     "/forestDevelopmentProject/allTaxationUnits",
     3,
     StopAt::EmptyFirst,
     true,
     taxationUnits},
    {{{"Мероприятия"}}, nullptr, 4, StopAt::EmptyFirstOrThird, true, rateMeasures, SheetSpecial::ReportRates},
};

} // namespace

KnownSheet layoutOfSheet(const QString& name) {
    for (const SheetLayout& layout : layouts)
        for (const SheetName& known : layout.names)
            if (known.name && EqualText(name, QString::fromUtf8(known.name)))
                return {&layout, &known};
    return {};
}

} // namespace kivo::forest
