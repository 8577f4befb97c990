#include "tests/plan/xml/forestry_fixture.h"

#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "plan/xml/styles.h"

// The shipped project descriptions against their writers: a distinct value typed into every cell of every styled table
// must come out in an element of its column's own name, which catches a column look-up that takes the wrong column
// ("tract" inside "contract", "row/tree" before "row/treeStorey", "areaFireClasses_I" inside "_II").

namespace kivo::test {
namespace {

const QStringList writerStyles{"stLQTU",
                               "stContamination",
                               "stEPA",
                               "stSelectSectionText",
                               "stDSP2",
                               "stForestUser",
                               "stDSP",
                               "stLandDistribution",
                               "stVolumeCuttingsWood",
                               "stATR",
                               "stPrevention",
                               "stSanitaryRecreationalMeasures",
                               "stCharacteristicFireClasses",
                               "stAreaForestCare",
                               "stReforestationPlan",
                               "stLocationCuttings",
                               "stSPNA",
                               "stagricultureVolume",
                               "stagricultureLocation",
                               "stvolumeResearch",
                               "stRPA",
                               "stCharacteristicWaterObjects",
                               "stLocationObject",
                               "stObjectsForestType",
                               "stVolumeCuttings",
                               "stDesignedFirePrevention",
                               "stFociHarmfulOrganisms",
                               "stDamageDeath",
                               "stZonesRadioactiveContamination",
                               "stListTaxationUnitRadioactiveZone",
                               "stAreaNeedReforestation",
                               "stListReforestation",
                               "stListForestCare",
                               "stListProtection",
                               "stSurveyWork",
                               "stLocationMeasure"};

/// What a cell holds, and the texts that must come out of it under the column's own element names.
struct Typed {
    QString cell;
    std::vector<std::pair<QString, QString>> expected; ///< element name, its text or attribute name
};

QString lastStep(const QString& path) {
    return path.section('/', -1);
}

Typed typedValue(const TGridRecord& column, int number) {
    const QString step = lastStep(column.XSDPath);
    const QString n = QString::number(number);
    // Keys of groups take words that the writers know; their own texts are not sought.
    if (step == "specialPurpose")
        return {"1=Защитные леса", {}};
    if (step == "farm")
        return {"Хвойное", {}};
    if (column.keyword == "ctGrid") {
        const QString base = "П" + n;
        return {Format("%s1=У%s#%s2=Т%s#К%s#В%s#;", n, n, n, n, n, n),
                {{"subforestry", "У" + n}, {"tract", "Т" + n}, {"quarter", "К" + n}, {"taxationUnit", "В" + n}}};
    }
    if (column.keyword == "ctPopupGrid")
        return {Format("%s=Н%s", n, n), {{step, "Н" + n}}};
    const QString number_ = n + ".25";
    return {number_, {{step, number_}}};
}

/// Whether some element of that local name holds the text, or an attribute "name" with it.
bool holds(XmlNode root, const QString& name, const QString& text) {
    for (const XmlNode& element : root.select(".//*")) {
        if (element.localName() != name)
            continue;
        if (element.text() == text || element.attr("name") == text || element.text() == textAfter(text, "="))
            return true;
    }
    return false;
}

bool hasElement(XmlNode root, const QString& name) {
    for (const XmlNode& element : root.select(".//*"))
        if (element.localName() == name)
            return true;
    return false;
}

std::vector<XmlNode> styledNodes(const Document& document) {
    std::vector<XmlNode> found;
    for (const XmlNode& node : document.description().Xde.select(".//*[@Style]"))
        if (writerStyles.contains(node.attr("Style")))
            found.push_back(node);
    return found;
}

/// Columns that the descriptions do not have yet although a style of theirs needs them; each ends an export whose table
/// has rows. The list may only shrink: a gap that is closed must leave it.
const QStringList knownGaps{};

class ShippedProject : public testing::TestWithParam<const char*> {};

TEST_P(ShippedProject, EveryCellOfEveryStyledTableComesOutUnderItsOwnName) {
    ScriptedUi ui;
    const std::unique_ptr<Document> document = shippedProject(GetParam(), ui);
    if (!document)
        GTEST_SKIP();
    for (int page = 0; page < int(document->pages().size()); ++page)
        document->setPageVisible(page, true);
    TComplexControl* versions = document->ControlByXSDPath("/forestDevelopmentProject/version");
    ASSERT_TRUE(versions);

    QStringList problems, gaps;
    for (const QString& version : versions->items) {
        document->setValue("/forestDevelopmentProject/version", version);
        for (const XmlNode& node : styledNodes(*document)) {
            TComplexControl* control = document->ControlByXSDPath(node.attr("Source"));
            if (!control || !control->table())
                continue;
            Table& table = *control->table();
            std::vector<Typed> typed;
            Row row;
            for (int column = 0; column < table.columnCount(); ++column) {
                typed.push_back(typedValue(table.column(column), column + 1));
                row.push_back(Cell(typed.back().cell));
            }
            table.setRows({row});

            TObjXML run(*document, ui, {});
            const XmlDocument out(node.name());
            const QString where = Format("%s %s (%s)", version, node.attr("Style"), node.attr("Source"));
            try {
                WriteStyle(run, node.attr("Style"), node, out.root());
            } catch (const EgxException& error) {
                const QString gap =
                    node.attr("Style") + " «" + textBefore(textAfter(error.message(), "столбца «"), "»") + "»";
                if (!gaps.contains(gap))
                    gaps << gap;
                continue;
            }
            for (int column = 0; column < table.columnCount(); ++column) {
                if (table.column(column).NoXML)
                    continue;
                for (const auto& [name, text] : typed[column].expected)
                    if (hasElement(out.root(), name) && !holds(out.root(), name, text))
                        problems << Format("%s: «%s» of column %s is not in any %s", where, text,
                                           table.column(column).XSDPath, name);
            }
        }
    }
    EXPECT_EQ(problems.join('\n'), "");
    for (const QString& gap : gaps)
        EXPECT_TRUE(knownGaps.contains(gap)) << gap.toStdString();
}

TEST(ShippedProjects, KnowOnlyGapsThatAreStillOpen) {
    QStringList seen;
    for (const char* name : {"ForestDevelopmentProject.xml", "ForestDevelopmentProject46.xml"}) {
        ScriptedUi ui;
        const std::unique_ptr<Document> document = shippedProject(name, ui);
        if (!document)
            GTEST_SKIP();
        for (const XmlNode& node : styledNodes(*document))
            for (const QString& gap : knownGaps)
                if (gap.startsWith(node.attr("Style") + " ")) {
                    const TComplexControl* control = document->ControlByXSDPath(node.attr("Source"));
                    const QString part = textBefore(textAfter(gap, "«"), "»");
                    bool found = false;
                    for (int column = 0; control && control->table() && column < control->table()->columnCount();
                         ++column)
                        found = found || control->table()->column(column).XSDPath.contains(part);
                    if (!found && !seen.contains(gap))
                        seen << gap;
                }
    }
    seen.sort();
    QStringList known = knownGaps;
    known.sort();
    EXPECT_EQ(seen, known);
}

INSTANTIATE_TEST_SUITE_P(Forest, ShippedProject,
                         testing::Values("ForestDevelopmentProject.xml", "ForestDevelopmentProject46.xml"));

TEST(ShippedProjects, UseEveryProjectStyle) {
    QStringList used;
    for (const char* name : {"ForestDevelopmentProject.xml", "ForestDevelopmentProject46.xml"}) {
        ScriptedUi ui;
        const std::unique_ptr<Document> document = shippedProject(name, ui);
        if (!document)
            GTEST_SKIP();
        for (const XmlNode& node : styledNodes(*document))
            used << node.attr("Style");
    }
    // The plot design documentation brings these.
    QStringList missing;
    for (const QString& style : writerStyles)
        if (!used.contains(style) && !QStringList{"stEPA", "stDSP2", "stLandDistribution"}.contains(style) &&
            style != "stSelectSectionText") // which no description uses yet

            missing << style;
    EXPECT_EQ(missing.join(' '), "");
}

} // namespace
} // namespace kivo::test
