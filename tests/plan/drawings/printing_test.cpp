#include "framework/core/settings.h"
#include "plan/drawings/printing.h"
#include "plan/print/file_route/form_generator.h"
#include "plan/print/print.h"
#include "platform/mapbasic/mapinfo.h"
#include "platform/office/libre_office.h"
#include "tests/support/example.h"
#include "tests/support/printed.h"

#include <QImage>

namespace kivo::test {

namespace {

/// Prints shipped examples with GeoMedia's drawings, which need no host.
class PrintedDrawings : public testing::Test {
protected:
    PrintedDrawings() { setGisType(TGisType::gtGeomedia); }
    ~PrintedDrawings() override { setGisType(previous_); }

    /// The document of the form with this place in the menu. With KIVO_SCREENSHOTS set, its PDF is kept for the eye.
    docx::Document print(Example& example, int form = 0) {
        PrintExtensions extensions;
        addDrawings(extensions, host);
        extensions.chooseForm = [form](const QStringList&) { return PrintMenuChoice{form, false}; };
        session = std::make_unique<PrintSession>(example.document(), example.ui, extensions);
        session->print();
        const TObjPrint& run = *session->last();
        const bool byFiles = run.route == PrintRoute::File;
        const QString path = byFiles ? generateForm(run.templatePath(run.formName + ".dot")) : run.docxPath;
        if (const QString folder = qEnvironmentVariable("KIVO_SCREENSHOTS"); !folder.isEmpty())
            office::exportPdf(path, joinPath(folder, run.formName + ".pdf"));
        return docx::Document::load(path);
    }

    std::shared_ptr<DrawingHost> host = std::make_shared<DrawingHost>();
    std::unique_ptr<PrintSession> session;

private:
    const TGisType previous_ = gisType();
};

} // namespace

TEST_F(PrintedDrawings, EveryKindOfDrawingComesOutWithItsScaleAndLegend) {
    const std::tuple<const char*, int, size_t, const char*> forms[] = {
        {"MPSpecifyParcels_v08", 0, 3, "Прекращающая существование часть границы"},
        {"TPBuilding", 0, 3, "Подземный контур объекта"},
        {"TPConstruction", 0, 3, "Характерная точка контура"},
        {"MapPlanZone", 0, 1, "План границ объекта"},
        {"MapPlanZone", 1, 1, "План границ объекта"},
        {"SchemeDisp", 2, 1, "Схема расположения"},
        {"ServitudeScheme", 0, 2, "Граница кадастрового квартала"},
        {"ServitudeScheme", 2, 1, "обозначения образуемых земельных участков"}};
    for (const auto& [schema, form, pictures, text] : forms) {
        SCOPED_TRACE(schema);
        host->miReport.reset();
        Example example(schema);
        const docx::Document printed = print(example, form);
        EXPECT_EQ(example.ui.messages.join('\n'), "");
        EXPECT_EQ(printed.pictures().size(), pictures);
        EXPECT_THAT(printed.text(), HasText(text));
        EXPECT_FALSE(printed.text().contains(QRegularExpression(R"(Масштаб 1:\D)")));
        for (const docx::Picture& picture : printed.pictures())
            EXPECT_NEAR(picture.size().width(), 495, 1);
    }
}

TEST_F(PrintedDrawings, EachContourPictureGetsAPageOnWhichItFits) {
    Example example("TPBuilding");
    const auto picture = [&](const QString& name, int width, int height, int dpi) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::gray);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.save(example.folder.path(name));
        return name;
    };
    example.document()
        .tableByXSDPath("/TP/ContourPictures")
        ->setRows({{QString("1:100"), picture("широкий.png", 2000, 1000, 300)},
                   {QString("1:200"), QString("нет.png")},
                   {QString(), picture("высокий.png", 1500, 2400, 200)},
                   {QString("1:500"), picture("малый.png", 400, 300, 96)}});
    const docx::Document printed = print(example, 1);

    ASSERT_EQ(printed.sectionCount(), 4);
    const std::vector<docx::Picture> pictures = printed.pictures();
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].size().toSize(), QSize(480, 240));
    EXPECT_EQ(pictures[1].size().toSize(), QSize(540, 864));
    const QSize pages[] = {{1191, 842}, {595, 842}, {842, 1191}, {595, 842}};
    for (int section = 1; section <= 4; ++section)
        EXPECT_EQ(printed.section(section).pageSize().toSize(), pages[section - 1]) << section;
    EXPECT_EQ(qRound(printed.table(1).cell(3, 1).width()), 482);
    EXPECT_EQ(printed.text().count("Масштаб"), 2);
}

TEST_F(PrintedDrawings, RedrawingReplacesOnlyWhatWasEditedAndKeepsCorrections) {
    Example example("MPFormParcels_v08");
    docx::Document printed = print(example);
    const QString path = session->last()->docxPath;
    printed.appendParagraph("Правка инженера");
    printed.save(path);
    const auto media = [&] { return runTool("unzip", {"-p", path, "word/media/*"}).output; };
    const QByteArray before = media();
    session->redraw();
    EXPECT_EQ(media().size(), before.size());

    host->miReport->miDo("Set Map Layer НовыеТочки Display Off");
    host->miReport->miDo(R"(Set Map Scale 1 Units "m" For 2000 Units "m")");
    session->redraw();
    EXPECT_NE(media().size(), before.size());
    EXPECT_TRUE(example.ui.said("Обновили окна в документе"));
    EXPECT_TRUE(example.ui.said("теперь 1:2000, а не 1:500"));
    const docx::Document redrawn = docx::Document::load(path);
    EXPECT_EQ(redrawn.pictures().size(), 3u);
    EXPECT_THAT(redrawn.text(), HasText("Правка инженера"));
}

TEST_F(PrintedDrawings, AFailedDrawingIsReportedAndNoOldPictureIsPlaced) {
    Example example("SchemeDisp");
    example.folder.write("ЧертежЗУ_A4.bmp", "old");
    ForceDirectories(example.folder.path("ЧертежЗУ_A4.dim"));
    const docx::Document printed = print(example);
    EXPECT_TRUE(example.ui.said("Ошибка записи в файл"));
    EXPECT_TRUE(example.ui.said("Были ошибки при формировании документа."));
    EXPECT_EQ(printed.pictures().size(), 0u);
}

} // namespace kivo::test
