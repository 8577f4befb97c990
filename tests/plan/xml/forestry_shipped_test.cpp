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
                               "stLocationMeasure",
                               "stTPU",
                               "stDesigningUsePDLU",
                               "stEncumbrancesPDLU",
                               "stObjectTaxationRatesPDLU",
                               "stlayoutPlanPDLU",
                               "stObjectsPDLU",
                               "stTVFU",
                               "stCommodityStructurePDLU",
                               "stATR2",
                               "stPlantingCharacteristics"};

/// The shipped descriptions of the project and the plot design, with the root of each.
const std::pair<const char*, const char*> shipped[] = {
    {"ForestDevelopmentProject.xml", "/forestDevelopmentProject"},
    {"ForestDevelopmentProject46.xml", "/forestDevelopmentProject"},
    {"ForestPlotDesignDocumentation.xml", "/forestPlotDesignDocumentation"},
};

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
/// has rows. The list is exactly what is still open: a gap that is closed must leave it.
const QStringList knownGaps{};

/// Fills every styled table of the description with a distinct value in each cell, in each of its versions; gives the
/// values that did not come out under their own names, and adds the columns that a style missed to `gaps`.
QStringList misplacedValues(const char* name, const QString& root, QStringList& gaps) {
    ScriptedUi ui;
    const std::unique_ptr<Document> document = shippedProject(name, ui);
    if (!document)
        return {};
    for (int page = 0; page < int(document->pages().size()); ++page)
        document->setPageVisible(page, true);
    TComplexControl* versions = document->ControlByXSDPath(root + "/version");
    if (!versions)
        return {"no version list"};

    QStringList problems;
    for (const QString& version : versions->items) {
        document->setValue(root + "/version", version);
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
                for (const auto& [element, text] : typed[column].expected)
                    if (hasElement(out.root(), element) && !holds(out.root(), element, text))
                        problems << Format("%s: «%s» of column %s is not in any %s", where, text,
                                           table.column(column).XSDPath, element);
            }
        }
    }
    return problems;
}

TEST(ShippedProjects, EveryCellOfEveryStyledTableComesOutUnderItsOwnName) {
    QStringList gaps;
    for (const auto& [name, root] : shipped)
        EXPECT_EQ(misplacedValues(name, root, gaps).join('\n'), "") << name;
    gaps.sort();
    QStringList known = knownGaps;
    known.sort();
    EXPECT_EQ(gaps, known);
}

TEST(ShippedProjects, UseEveryProjectStyle) {
    QStringList used;
    for (const auto& description : shipped) {
        ScriptedUi ui;
        const std::unique_ptr<Document> document = shippedProject(description.first, ui);
        if (!document)
            GTEST_SKIP();
        for (const XmlNode& node : styledNodes(*document))
            used << node.attr("Style");
    }
    QStringList missing;
    for (const QString& style : writerStyles)
        if (!used.contains(style))
            missing << style;
    EXPECT_EQ(missing.join(' '), "");
}

TEST(ShippedProjects, ThePlotDesignKeepsTheColumnOrdersThatItsWritersAndTheMapFillRelyOn) {
    // The map fill writes the first four tables by position, the styles read the others by position; the taxation
    // columns of the objects stand before their storey and tree columns.
    const std::pair<const char*, QStringList> orders[] = {
        {"/objectTaxationRates", {"object",
                                  "area",
                                  "cadastralNumber",
                                  "location",
                                  "specialPurpose",
                                  "protectionCategory",
                                  "farm",
                                  "tree",
                                  "nameLand",
                                  "bonitet",
                                  "taxationArea",
                                  "volume",
                                  "treeStorey",
                                  "composition",
                                  "completeness",
                                  "age",
                                  "volume",
                                  "tree",
                                  "coefficient",
                                  "diameter",
                                  "height",
                                  "marketabilityClass",
                                  "volume"}},
        {"/characteristics/plantingCharacteristics",
         {"specialPurpose", "protectionCategory", "location", "composition", "totalArea", "totalVolume", "youngArea",
          "youngVolume", "middleArea", "middleVolume", "ripeningArea", "ripeningVolume", "ripeAndOverripeArea",
          "ripeAndOverripeVolume"}},
        {"/characteristics/averageTaxationRates",
         {"specialPurpose", "farm", "tree", "composition", "age", "bonitet", "completeness", "middle", "ripening",
          "ripeAndOverripe"}},
        {"/characteristics/landDistribution",
         {"specialPurpose", "protectionCategory", "totalArea", "landCoveredForest", "forestCrops", "forestPlantations",
          "landNotCoveredForest", "forestLand", "roads", "glades", "swamps", "other", "notForestLand"}},
        {"/commodityStructure", {"object", "specialPurpose", "tree", "large", "average", "small", "firewood", "waste"}},
        {"/resources", {"purposeProvision", "usageType", "specialPurpose", "farm", "area", "unitType", "volume"}},
        {"/layoutPlan",
         {"location", "area", "usageType", "purposeProvision", "object", "specialMarks", "fileID", "scale",
          "coordinateSystem"}},
        {"/objects", {"object", "areaObject", "location"}},
        {"/coordTable", {"name", "numberBegin", "numberEnd", "lineDirection", "lineLength", "longitude", "latitude"}},
        {"/usageTypes", {"location", "usageType"}},
        {"/designingUse", {"location", "usageType"}},
        {"/encumbrances", {"location", "solution", "usageType", "date"}},
        {"/especiallyProtectiveAreas", {"location", "especiallyProtectiveArea", "area"}},
    };
    ScriptedUi ui;
    const std::unique_ptr<Document> document = shippedProject("ForestPlotDesignDocumentation.xml", ui);
    if (!document)
        GTEST_SKIP();
    for (const auto& [path, order] : orders) {
        const TComplexControl* control = document->ControlByXSDPath(QString("/forestPlotDesignDocumentation") + path);
        ASSERT_TRUE(control && control->table()) << path;
        QStringList steps;
        for (int column = 0; column < control->table()->columnCount(); ++column)
            steps << lastStep(control->table()->column(column).XSDPath);
        EXPECT_EQ(steps, order) << path;
    }
}

TEST(ShippedProjects, ThePlotDesignsDeveloperGivesTheAddressAndContactsOfEitherKind) {
    // The developer's style reads an organisation's address and contacts from its columns 2 and 3, an
    // entrepreneur's from 5 and 6, and writes them from the format 4.4 on.
    const QString root = "/forestPlotDesignDocumentation";
    for (const QString version : {"4.3", "4.4"})
        for (int kind = 0; kind < 2; ++kind) {
            ScriptedUi ui;
            const std::unique_ptr<Document> document = shippedProject("ForestPlotDesignDocumentation.xml", ui);
            if (!document)
                GTEST_SKIP();
            document->setValue(root + "/version", version);
            TComplexControl& developer = *document->ControlByXSDPath(root + "/developer");
            developer.setItemIndex(kind);
            Table& table = *developer.table();
            Row row;
            for (int column = 0; column < table.columnCount(); ++column)
                row.push_back(Cell(lastStep(table.column(column).XSDPath) + " " + QString::number(column)));
            table.setRows({row});
            TObjXML run(*document, ui, {});
            const XmlDocument out("partner");
            const XmlDocument node = XmlDocument::parse("<P Style='stPartner'/>");
            WriteStyle(run, "stPartner", node.root(), out.root());
            const QString written = out.root().markup();
            const QString where = version + (kind ? " entrepreneur" : " organisation");
            EXPECT_THAT(written, HasText(kind ? "ns0:inn>inn 3<" : "ns0:inn>inn 1<")) << where.toStdString();
            if (version == "4.3") {
                EXPECT_FALSE(written.contains("ns0:address")) << where.toStdString();
            } else {
                EXPECT_THAT(written, HasText(kind ? "address 5<" : "address 2<")) << where.toStdString();
                EXPECT_EQ(written.count("<ns0:address>"), 1) << where.toStdString();
                EXPECT_THAT(written, HasText(kind ? "contactInformation 6<" : "contactInformation 3<"))
                    << where.toStdString();
            }
            EXPECT_FALSE(written.contains("ogrnip")) << where.toStdString();
        }
}

} // namespace
} // namespace kivo::test
