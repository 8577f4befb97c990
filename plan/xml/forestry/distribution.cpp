#include "plan/xml/forestry/distribution.h"

#include "framework/core/code_name.h"
#include "framework/core/text.h"
#include "plan/xml/forestry/grouping.h"

namespace kivo::forest {
namespace {

// The area and the percent of each group; the whole's percent is 100.
constexpr Sum shareFigures[] = {{"ns6:area", at(2), Figure::Rounded, 6}, {"ns6:percent", at(3)}};
constexpr Sum wholeFigures[] = {{"ns6:area", at(2), Figure::Rounded, 6}, {"ns6:percent", {}, Figure::Fixed, 0, "100"}};
constexpr Sums shares{"ns6:resources", shareFigures};

QString numberedGroup(const QString& category) {
    return ProtectionGroupCaption(category, "4.6");
}
QString group(const QString& category) {
    return ProtectionGroupCaption(category, "4.7");
}

// A special purpose outside the three keeps its own name, so that a file that gives another one (the schema takes any
// text) is not written back with an empty one. The protective forests are divided by the groups of their categories.
constexpr Column purposeKeys[] = {
    {"ns6:specialPurpose", at(0), Value::Text, When::Always, any, nullptr, {}, {}, purposeKey}};
constexpr Column groupKeys[] = {
    {"ns6:group", at(1), Value::Text, When::Always, before("4.7"), nullptr, {}, {}, numberedGroup},
    {"ns6:group", at(1), Value::Text, When::Always, since("4.7"), nullptr, {}, {}, group},
};
constexpr Column categoryKeys[] = {{"ns6:protectionCategory", at(1), Value::Measure}};
constexpr Level distributionLevels[] = {
    {.list = "ns6:specialPurposeInfo",
     .row = "ns6:row",
     .keys = purposeKeys,
     .sums = shares,
     .skipEmpty = false,
     .restIsRecord = true},
    {.list = "ns6:groupInfo",
     .row = "ns6:row",
     .keys = groupKeys,
     .sums = shares,
     .sumsAt = SumsAt::AfterBelow,
     .under = "Защитные леса"},
    {"ns6:protectionCategoryInfo", "ns6:row", categoryKeys, shares},
};
constexpr Sums distributionTotals[] = {{"ns6:resources", wholeFigures}};

/// A record counts only with an area and a percent.
bool holdsShare(const Numbers& numbers, int record) {
    return numbers.cell(record, 2) > 0 && numbers.cell(record, 3) > 0;
}

// The eleven land categories, in the agency's order, from the third column on.
constexpr Sum landFigures[] = {{"ns5:totalArea", at(2)},
                               {"ns5:landCoveredForest", at(3)},
                               {"ns5:forestCrops", at(4)},
                               {"ns5:forestPlantations", at(5)},
                               {"ns5:landNotCoveredForest", at(6)},
                               {"ns5:forestLand", at(7)},
                               {"ns5:roads", at(8)},
                               {"ns5:glades", at(9)},
                               {"ns5:swamps", at(10)},
                               {"ns5:other", at(11)},
                               {"ns5:notForestLand", at(12)}};
constexpr Sums landTotals[] = {{"ns5:resources", landFigures}};
constexpr Column landKeys[] = {
    {"ns5:specialPurpose", contains("row/specialPurpose"), Value::Text, When::Always, any, nullptr, {}, {}, nameKey},
    {"ns5:protectionCategory",
     contains("row/protectionCategory"),
     Value::Text,
     When::NonEmpty,
     any,
     nullptr,
     {},
     {},
     nameKey},
};
constexpr Level landLevels[] = {{"ns5:specialPurposeInfo", "ns5:row", landKeys, landTotals[0]}};
constexpr Grouping landGroups{.before = landTotals, .levels = landLevels};

} // namespace

const Grouping distributionGroups{.levels = distributionLevels, .after = distributionTotals, .counts = holdsShare};

QString ProtectionGroupCaption(const QString& category, const QString& version) {
    const CodeName coded(category);
    if (!coded.paired())
        return {};
    const QString& code = coded.code();
    QString caption = "4) ценные леса";
    if (code == "1")
        caption = "1) леса, расположенные на особо охраняемых природных территориях";
    else if (code == "2")
        caption = "2) леса, расположенные в водоохранных зонах";
    else if (QStringList{"3", "4", "5", "6", "8"}.contains(code))
        caption = "3) леса, выполняющие функции защиты природных и иных объектов";
    else if (code == "7")
        caption = "5) городские леса";
    return version < QString("4.7") ? caption : caption.mid(3);
}

void WriteDSP(TObjXML& run, XmlNode node, XmlNode out) {
    writeGrouped(run, node, out, {TableForm::Always, "ns4:", true, false, false, /*checksFirst=*/true},
                 distributionGroups);
}

void WriteLandDistribution(TObjXML& run, XmlNode node, XmlNode out) {
    writeGrouped(run, node, out, {TableForm::None, "", true, true, /*emptyMode=*/true}, landGroups);
}

} // namespace kivo::forest
