#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/xml/styles.h"
#include "tests/data/filing.h"

namespace kivo::test {

TEST_P(EveryKind, ExamplePassesTheCheckAndTheSchemas) {
    Filing filing(schema());
    EXPECT_EQ(filing.check().join('\n'), "");
    if (!filing.writesXml())
        return;
    const ExportResult result = filing.write();
    EXPECT_EQ(result.errors.join('\n'), "");
    EXPECT_EQ(filing.ui.messages.join('\n'), "");
    EXPECT_EQ(filing.complaints(result), "");

    // Every file that a document names must be in the package.
    const QStringList packed = QString::fromUtf8(runTool("python3", {"-m", "zipfile", "-l", result.archive}).output)
                                   .split(QRegularExpression(R"(\s+\d{4}-.*\n)"));
    const auto written = XmlDocument::load(result.document);
    for (XmlNode file : written.root().select("//*[contains(@Name, '.pdf') or contains(@Name, '.jpg')]"))
        EXPECT_THAT(packed.join('\n'), HasText(file.attr("Name"))) << file.path();
    for (XmlNode file : written.root().select("//*[local-name()='fileURI']"))
        EXPECT_THAT(packed.join('\n'), HasText(file.text())) << file.path();
}

TEST_P(EveryKind, ExampleIsValidInEveryFormatThatItsSelectorOffers) {
    Filing sample(schema());
    const std::vector<XmlNode> formats = sample.document().description().Xde.child("PrimaryXSDFiles").children("Item");
    if (formats.empty())
        GTEST_SKIP() << "the kind has one format";
    for (XmlNode format : formats) {
        SCOPED_TRACE(format.attr("Value"));
        Filing filing(schema());
        filing.document().setValue(format.attr("Case"), format.attr("Value"));
        const ExportResult result = filing.write();
        EXPECT_EQ(result.errors.join('\n'), "");
        EXPECT_EQ(filing.complaints(result), "");
    }
}

TEST(Kinds, MapPlanRefusesTheLetterThatTheRegistryRefuses) {
    Filing filing("MapPlanZone");
    filing.document().setValue("/MapPlan/Title/Information/NameArchive", "Заозёрский фонд данных");
    EXPECT_THAT(
        filing.write().errors.join('\n'),
        HasText("Общие сведения → Орган, принявший карту (план): Значение «Заозёрский фонд данных» не подходит"));
}

TEST(Kinds, WorkWithTheRegistrySchemasCopiedOverOurs) {
    SKIP_WITHOUT_AGENCY_DATA();
    TempFolder product;
    runTool("cp", {"-r", productPath("Apps64"), productPath("XSDSchemes"), product.path()});
    ASSERT_EQ(
        runTool("cp", {"-r", "--no-preserve=mode", agencyPath("xsd") + "/.", product.path("XSDSchemes")}).exitCode, 0);
    const auto kinds = DocumentKinds::load(product.path("Apps64"));

    for (const DocumentKind& kind : kinds.all()) {
        const QString schema = QFileInfo(kind.file).completeBaseName();
        SCOPED_TRACE(schema);
        Filing filing(schema, kinds);
        EXPECT_EQ(filing.check().join('\n'), "");
        if (filing.writesXml()) {
            EXPECT_EQ(filing.write().errors.join('\n'), "");
        }
        EXPECT_EQ(filing.ui.messages.join('\n'), "");
    }
    Filing plan("MPFormParcels_v08", kinds);
    const auto& documentKinds = plan.document().columnsByXSDPath("/MP/InputData/Documents/Document/CodeDocument");
    EXPECT_GT(documentKinds.front().column->xdoc->items().size(), 500u);
}

TEST(Kinds, SchemaFilesAndCodesAreTheRegistrys) {
    SKIP_WITHOUT_AGENCY_DATA();
    for (const QString& ours : listFiles(productPath("XSDSchemes"), ".xsd", true)) {
        const QString name = pathBelow(ours, "XSDSchemes");
        if (!DirectoryExists(agencyPath("xsd/" + name.section('/', 1, 1))))
            continue;
        const QString official = agencyPath("xsd" + name);
        ASSERT_TRUE(FileExists(official)) << name;
        if (!ExtractFileName(name).startsWith('d'))
            continue;
        QSet<QString> codes;
        for (const ValueList::Item& item : readEnumeration(official))
            codes << item.Code;
        for (const ValueList::Item& item : readEnumeration(ours))
            EXPECT_TRUE(codes.contains(item.Code)) << name << ' ' << item.Code;
    }
}

// Every code of the registry's published lists is accepted by our schema (the list file holds it) and offered by
// every picker that takes its items from that file.
TEST(Kinds, OfferEveryCodeOfTheRegistrysLists) {
    SKIP_WITHOUT_AGENCY_DATA();
    const auto kinds = DocumentKinds::shipped();
    int lists = 0;
    for (const DocumentKind& kind : kinds.all()) {
        const QString folder = QFileInfo(kind.file).dir().dirName();
        if (!DirectoryExists(agencyPath("xsd/" + folder)))
            continue;
        const QString name = QFileInfo(kind.file).completeBaseName();
        SCOPED_TRACE(name);
        Filing filing(name, kinds);
        const XmlDocument description = XmlDocument::load(kind.file);
        for (XmlNode field :
             description.root().select("//*[substring(@Source, string-length(@Source) - 3) = '.xsd']")) {
            const QString source = field.attr("Source");
            if (!ExtractFileName(source).startsWith('d'))
                continue;
            const QString below = QDir::cleanPath(folder + '/' + source);
            const QString official = agencyPath("xsd/" + below);
            if (!FileExists(official))
                continue;
            SCOPED_TRACE(below.toStdString());
            ++lists;
            QSet<QString> ours;
            for (const ValueList::Item& item : readEnumeration(productPath("XSDSchemes/" + below)))
                ours << item.Code;
            const std::vector<ValueList::Item> codes = readEnumeration(official);
            QStringList refused;
            for (const ValueList::Item& item : codes)
                if (!ours.contains(item.Code))
                    refused << item.Code;
            EXPECT_EQ(refused.join(' '), "");
            if (field.name() != "Column")
                continue;
            for (const auto& column : filing.document().columnsByXSDPath(field.attr("XPath"))) {
                ASSERT_TRUE(column.column->xdoc) << field.attr("XPath").toStdString();
                QStringList notOffered;
                for (const ValueList::Item& item : codes)
                    if (!column.column->xdoc->FindItemByCode(item.Code))
                        notOffered << item.Code;
                EXPECT_EQ(notOffered.join(' '), "") << field.attr("XPath").toStdString();
            }
        }
    }
    EXPECT_GT(lists, 100);
}

TEST(Kinds, UseEveryCadastralStyle) {
    QString descriptions;
    const auto kinds = DocumentKinds::shipped();
    for (const DocumentKind& kind : kinds.all())
        descriptions += readText(kind.file);
    const QRegularExpression cadastral(
        "^st(MP|MapPlan|Bound|Zone(To)|Scheme(P)|Sub|Flat|Realty|Area(W|A)|Geodesic|Related|"
        "Natural|LandP|Explanatory|Interact|Struct|AppliedFile|Menu)");
    const QStringList styles = sectionStyles().filter(cadastral);
    EXPECT_GT(styles.size(), 50);
    for (const QString& style : styles)
        EXPECT_TRUE(descriptions.contains("Style=\"" + style + '"')) << style;
}

TEST(Kinds, UseEveryStyleOfDeclarationsAndReports) {
    QString descriptions;
    const auto kinds = DocumentKinds::shipped();
    for (const DocumentKind& kind : kinds.all())
        descriptions += readText(kind.file);
    for (const char* style : {"stHarvestingWood",
                              "stwoodHarvesting",
                              "stnotWoodHarvesting",
                              "stmeasure",
                              "stReproduction",
                              "stProtection",
                              "stFireSecurity",
                              "stHarvestingObject",
                              "stotherUsageTypes",
                              "stotherUsageObjects",
                              "stlocationInformation",
                              "stschemeHarvestingWood",
                              "stschemeObject",
                              "stattachments",
                              "stUsePeriod",
                              "stDocumentStructure",
                              "stInspector",
                              "stApplicant",
                              "stContractFgis",
                              "stAttachExtended",
                              "stTaxObjectsFgis",
                              "stTaxationDescriptionsFgis",
                              "stCoordinateCuttingFgis"}) {
        EXPECT_TRUE(sectionStyles().contains(style)) << style;
        EXPECT_TRUE(descriptions.contains(QString("Style=\"%1\"").arg(style))) << style;
    }
}

} // namespace kivo::test
