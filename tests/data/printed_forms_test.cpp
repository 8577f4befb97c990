#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "plan/print/file_route/form_generator.h"
#include "plan/print/print.h"
#include "tests/data/filing.h"
#include "tests/support/printed.h"

namespace kivo::test {

namespace {

/// Prints the first form of the menu, and gives the text of its PDF as pdftotext lays it out, or with `flowing` as it
/// reads it, cell by cell.
QString printPdf(Filing& filing, bool flowing = false) {
    const QString pdf = filing.printPdf();
    return flowing ? QString::fromUtf8(runTool("pdftotext", {pdf, "-"}).output) : pdfText(pdf);
}

QString squeezed(QString text) {
    return text.remove(QRegularExpression(R"(\s)"));
}

} // namespace

TEST_P(EveryKind, ExamplePrintsItsValuesAndEveryPoint) {
    Filing filing(schema());
    Document& document = filing.document();
    if (!hasPrintDescription(document))
        GTEST_SKIP() << "the kind has no printed form";
    const QString pages = printPdf(filing);
    const QString text = squeezed(pages);

    // The cutting areas of a forest declaration are drawn on its scheme by the GIS, not listed in the printed form.
    const std::vector<XmlNode> forms = document.description().Xde.find("Designer/PrintDocument/Documents").children();
    const bool gisScheme = std::ranges::any_of(forms, [](XmlNode form) { return form.attr("Style") == "stylePaint"; });
    const PlanGeometry* drawn = gisScheme ? nullptr : document.geometryByName(newParcelsControl);
    for (const Parcel& parcel : drawn ? drawn->parcels : std::vector<Parcel>()) {
        forEachRing(parcel, [&](const EntitySpatial& ring) {
            for (const Ordinate& point : ring.ordinates) {
                const QString pair = cutDecimals(point.attr("Y1"), 2) + cutDecimals(point.attr("X1"), 2);
                EXPECT_TRUE(text.contains(pair)) << parcel.attr("Definition") << ' ' << point.Number;
            }
        });
    }
    for (const TComplexControl* control : document.controls()) {
        if (control->XSDPath.contains(QRegularExpression("(System/@Name|/CadastralBlock|/Conclusion)$"))) {
            EXPECT_TRUE(text.contains(squeezed(control->text()))) << control->XSDPath;
        }
        for (int row = 0; control->oss && row < control->oss->GetCount(); ++row) {
            const QString page = control->oss->sections[size_t(row)].Caption;
            EXPECT_EQ(pages.contains(page), IsPageVisible(document, page)) << page;
        }
    }
    EXPECT_FALSE(text.contains('#')) << "a stored value was printed raw";
    for (const QString& page : pages.chopped(1).split('\f'))
        EXPECT_GT(squeezed(page).size(), 20) << "a blank page";
}

TEST(PrintedForms, ABoundaryPlanHasOneBlockForEachParcelAndNoSectionWithoutRecords) {
    Filing filing("MPFormParcels_v08");
    Document& document = filing.document();
    document.settings.fChkBreak = false;
    document.ControlByXSDPath("/MP/ChangeParcels")->ovg->setRecordCount(0);
    document.setValue("/MP/CoordSystems/CoordSystem/CsType", "0");
    const QString pages = printPdf(filing);
    EXPECT_EQ(pages.count("Предельный минимальный"), document.ControlByXSDPath("/MP/FormParcels")->ovg->recordCount());
    EXPECT_FALSE(pages.contains("об изменённых"));
    const Ordinate& point = document.geometryByName(newParcelsControl)->parcels[0].contours[0].rings[0].ordinates[0];
    EXPECT_TRUE(squeezed(pages).contains(point.attr("X1") + point.attr("Y1"))) << "the axes were not swapped";
}

TEST(PrintedForms, ABoundaryPlanPrintsTheAreaWithItsInaccuracyAndTheAreaAndAccessOfEachContour) {
    for (const char* kind : {"MPFormParcels_v06", "MPFormParcels_v08"}) {
        SCOPED_TRACE(kind);
        Filing filing(kind);
        Document& document = filing.document();
        document.ControlByXSDPath("/MP/ChangeParcels")->ovg->setRecordCount(0);
        Parcel& parcel = document.geometryByName(newParcelsControl)->parcels.front();
        const QString designation = parcel.attr("Definition");
        parcel.contours = makeParcel({{"0 0, 0 40, 30 40, 30 0"}, {"100 0, 100 40, 130 40, 130 0"}}).contours;
        numberNewPoints(parcel);
        parcel.contours[0].setAttr("Inaccuracy", "11");
        parcel.contours[1].setAttr("Inaccuracy", "12");
        // The documents of its category and of its use (where the format has them) are filed with it, and printed.
        QStringList documents;
        for (const QString path :
             {"/MP/NewParcel/Category/DocCategory", "/MP/NewParcel/LandPermittedUses/DocUtilization"})
            if (Table* table = document.tableByXSDPath(path)) {
                if (table->rowCount() == 0)
                    table->insertRow(0);
                table->setCell(0, table->columnIndex(path + "/Name"), "Постановление " + path);
                documents << "Постановление" + path;
            }
        Table& sources = *document.tableByXSDPath("/MP/InputData/Documents");
        for (const auto& [column, value] :
             {std::pair{"Desc", "Отметка об источнике"}, {"AdditionalMap/Scale", "1:2000"}}) {
            sources.setCell(0, sources.columnIndex(QString("/MP/InputData/Documents/Document/") + column),
                            QString(value));
            documents << squeezed(value);
        }
        parcel.contours[0].setAttr("Access", "50:99:0010203:17###;");
        parcel.contours[1].setAttr("Access", "#:ЗУ7##;");
        // What the registry's file holds is what the print shows.
        const ExportResult result = filing.write();
        const QString area =
            "//*[local-name()='NewParcel'][@Definition='" + designation + "']/*[local-name()='Area']/*";
        const QString filed = xpath(result.document, "string(" + area + "[local-name()='Area'])") + "±" +
                              xpath(result.document, "string(" + area + "[local-name()='Inaccuracy'])");
        ASSERT_GT(filed.size(), 3) << result.errors.join('\n');
        const QString text = squeezed(printPdf(filing, true));
        EXPECT_TRUE(text.contains(filed)) << filed;
        for (const Contour& contour : parcel.contours) {
            const QString name = contourDesignation(designation, contour.attr("NumberRecord"));
            EXPECT_TRUE(text.contains(name + "—" + contour.attr("Area") + "±" + contour.attr("Inaccuracy"))) << name;
        }
        EXPECT_TRUE(text.contains(designation + "(1)—50:99:0010203:17")) << text;
        EXPECT_TRUE(text.contains(designation + "(2)—:ЗУ7")) << text;
        for (const QString& printed : documents)
            EXPECT_TRUE(text.contains(printed)) << printed;
    }
}

TEST(PrintedForms, AChangedParcelPrintsTheContoursItGivesAndTheAccessToThem) {
    for (const char* kind : {"MPFormParcels_v06", "MPFormParcels_v08"}) {
        SCOPED_TRACE(kind);
        Filing filing(kind);
        Document& document = filing.document();
        TVirtualGrid& changed = *document.ControlByXSDPath("/MP/ChangeParcels")->ovg;
        changed.setRecordCount(std::max(changed.recordCount(), 1));
        changed.DrawRecord(0);
        const QString contours = "/MP/ChangeParcel/TransformationContours";
        document.tableByXSDPath(contours)->setRows({{QString("7")}});
        document.tableByXSDPath(contours + "/TransformationContour/ProvidingPassCadastralNumbers")
            ->setRows({{QString("7"), QString("50:99:0010203:4321"), Cell::null(), Cell::null()}});
        const QString text = squeezed(printPdf(filing, true));
        EXPECT_TRUE(text.contains("Контуры,изкоторыхобразуютсяучасткиУчётныйномерконтура17")) << text;
        EXPECT_TRUE(text.contains("50:99:0010203:4321")) << text;
    }
}

TEST(PrintedForms, TheCatalogueOfCoordinatesGoesTheFileRoute) {
    Filing filing("SchemeDisp");
    TObjPrint print(filing.document(), filing.ui);
    print.formLink = "КаталогКоординат";
    Execute(print);
    const docx::Document catalogue = docx::Document::load(generateForm(print.templatePath("КаталогКоординат.dot")));
    const Ordinate& last =
        filing.document().geometryByName(newParcelsControl)->parcels.back().contours[0].rings[0].ordinates[1];
    EXPECT_THAT(tableText(catalogue.tables().back()),
                HasText(last.Number + '|' + last.attr("Y1") + '|' + last.attr("X1")));
}

} // namespace kivo::test
