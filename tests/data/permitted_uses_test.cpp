// A zone's permitted uses are filed under the kind that the user gave each of them.

#include "plan/document/edit/nested_list.h"
#include "tests/data/filing.h"

namespace kivo::test {
namespace {

/// The path of an element that ignores the prefixes.
QString any(const QString& name) {
    return "*[local-name()='" + name + "']";
}

TEST(Kinds, EachMainOrConditionalUseOfAZoneOpensItsOwnGroup) {
    Filing filing("MapPlanZone");
    Table* zone = filing.document().tableByXSDPath("/MapPlan/Object/Zone");
    ASSERT_TRUE(zone);
    int usesColumn = -1;
    for (int column = 0; column < zone->columnCount(); ++column)
        if (zone->column(column).XSDPath.endsWith("PermittedUses"))
            usesColumn = column;
    ASSERT_GE(usesColumn, 0);
    const std::vector<QStringList> example = parseNestedList(zone->text(0, usesColumn), 6);
    ASSERT_EQ(example.size(), 2u);
    const QString main = example[0].last(), ancillary = example[1].last(),
                  conditional = "Условно разрешенный вид разрешенного использования";

    // Three main uses and a conditional one, each with an ancillary use of its own and codes of its own: of the
    // land utilizations for the map-plan, of the permitted uses for the zone's document.
    const QStringList codes = {"214002001000", "214002002000", "214003001000", "214003003000",
                               "214003004000", "214004001000", "214004002000", "214004003000"};
    const QStringList utilizations = {"142001000000", "142002000000", "142003000000", "142004000000",
                                      "142005000000", "142006000000", "143001000000", "143003000000"};
    QString text;
    for (int group = 0; group < 4; ++group) {
        for (const bool head : {true, false}) {
            const int n = group * 2 + (head ? 0 : 1);
            QStringList row = example[head ? 0 : 1];
            row[0] = QString("Вид %1").arg(n);
            row[1] = utilizations[n] + '=' + row[1].section('=', 1);
            row[2] = codes[n] + '=' + row[2].section('=', 1);
            row.last() = head ? (group == 2 ? conditional : main) : ancillary;
            text += row.join('#') + "#;";
        }
    }
    zone->setCell(0, usesColumn, text);

    const ExportResult result = filing.write();
    ASSERT_EQ(result.errors.join('\n'), "");
    EXPECT_EQ(filing.complaints(result), "");
    // The map-plan names each use and gives its utilization, the zone's document gives its code.
    const QString uses = "//" + any("TerritorialZone") + "/" + any("PermittedUses");
    const auto value = [&](const QString& leaf, int n) {
        return leaf == "PermittedUse" ? QString("Вид %1").arg(n) : leaf == "LandUse" ? codes[n] : utilizations[n];
    };
    for (const auto& [file, leaf] :
         {std::pair{result.document, QString("PermittedUse")}, std::pair{result.document, QString("Utilization")},
          std::pair{result.secondDocument, QString("LandUse")}}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(xpath(file, "count(" + uses + ")"), "4");
        EXPECT_EQ(xpath(file, "count(" + uses + "/*/" + any("PermitedAncillary") + ")"), "4");
        for (int group = 0; group < 4; ++group) {
            const QString head = QString("%1[%2]/%3")
                                     .arg(uses)
                                     .arg(group + 1)
                                     .arg(any(group == 2 ? "PermitedConditionally" : "PermitedPrimary"));
            const QString element = any(leaf == "Utilization" ? QString("LandUse") : leaf);
            EXPECT_EQ(xpath(file, "string(" + head + "/" + element + ")"), value(leaf, group * 2));
            EXPECT_EQ(xpath(file, "string(" + head + "/" + any("PermitedAncillary") + "/" + element + ")"),
                      value(leaf, group * 2 + 1));
        }
    }
}

} // namespace
} // namespace kivo::test
