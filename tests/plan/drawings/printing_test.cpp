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
        // The examples' folders keep the files of earlier prints, which the user agrees to replace.
        example.ui.withAnswer(Button::Yes, [&] { session->print(); });
        const TObjPrint& run = *session->last();
        const bool byFiles = run.route == PrintRoute::File;
        const QString path = byFiles ? generateForm(run.templatePath(run.formName + ".dot")) : run.docxPath;
        printedPath = path;
        if (const QString folder = qEnvironmentVariable("KIVO_SCREENSHOTS"); !folder.isEmpty())
            office::exportPdf(path, joinPath(folder, run.formName + ".pdf"));
        return docx::Document::load(path);
    }

    std::shared_ptr<DrawingHost> host = std::make_shared<DrawingHost>();
    std::unique_ptr<PrintSession> session;
    QString printedPath; ///< of the last print

private:
    const TGisType previous_ = gisType();
};

/// The symbol that a legend row of this caption shows on the page: true for a dot, false for a ring, nothing when the
/// row has no symbol. The PDF is read by pdftotext and drawn by pdftoppm.
std::optional<bool> legendSymbolIsADot(const QString& pdf, const QString& caption) {
    constexpr double dpi = 254; // ten dots a millimetre
    const QString boxes = QString::fromUtf8(runTool("pdftotext", {"-bbox", pdf, "-"}).output);
    const QStringList words = caption.split(' ');
    QStringList pages = boxes.split("<page ");
    for (int page = 1; page < pages.size(); ++page) {
        static const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re");
        std::vector<QRegularExpressionMatch> found;
        for (auto match = word.globalMatch(pages[page]); match.hasNext();)
            found.push_back(match.next());
        for (size_t at = 0; at + words.size() <= found.size(); ++at) {
            bool same = true;
            for (qsizetype i = 0; i < words.size(); ++i)
                same = same && found[at + size_t(i)].captured(4) == words[i];
            if (!same)
                continue;
            const QImage image =
                QImage::fromData(runTool("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l",
                                                      QString::number(page), "-gray", "-png", pdf})
                                     .output);
            const auto dots = [&](int group) { return qRound(found[at].captured(group).toDouble() * dpi / 72); };
            const int top = dots(2), bottom = dots(3), right = dots(1) - 20, left = right - 300;
            const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
            // The symbol's box, without the borders of the cell, which cross the whole row.
            QRect symbol;
            for (int x = left; x < right; ++x) {
                int count = 0;
                for (int y = top; y <= bottom; ++y)
                    count += dark(x, y);
                for (int y = top; count < bottom - top && y <= bottom; ++y) {
                    if (dark(x, y))
                        symbol |= QRect(x, y, 1, 1);
                }
            }
            if (symbol.isEmpty())
                return {};
            EXPECT_GT(symbol.width(), 10) << caption; // of four points
            return dark(symbol.center().x(), symbol.center().y());
        }
    }
    ADD_FAILURE() << caption << " is not on the page";
    return {};
}

} // namespace

TEST_F(PrintedDrawings, TheLegendShowsNewPointsAsDotsAndExistingOnesAsRingsAsTheDrawingsDo) {
    const std::tuple<const char*, int, const char*, std::optional<bool>> rows[] = {
        {"MPFormParcels_v08", 0, "Новая характерная точка", true},
        {"MPFormParcels_v08", 0, "Существующая характерная точка", false},
        {"TPConstruction", 0, "Характерная точка контура", false},
    };
    TempFolder folder;
    std::map<QString, QString> pdfs;
    for (const auto& [schema, form, caption, isDot] : rows) {
        SCOPED_TRACE(caption);
        if (!pdfs.contains(schema)) {
            host->miReport.reset();
            Example example(schema);
            print(example, form);
            pdfs[schema] = folder.path(QString(schema) + ".pdf");
            office::exportPdf(printedPath, pdfs[schema]);
        }
        EXPECT_EQ(legendSymbolIsADot(pdfs[schema], caption), isDot);
    }
}

TEST_F(PrintedDrawings, TheGeodeticSchemeFramesTheParcelsWithTheStationsOfTheDocument) {
    // The example's stations lie up to three kilometres from its parcels; a row without both coordinates is not drawn.
    const std::pair<int, int> cases[] = {{3, 25000}, {1, 5000}, {0, 500}};
    for (const auto& [stations, scale] : cases) {
        SCOPED_TRACE(stations);
        host->miReport.reset();
        Example example("MPFormParcels_v08");
        Table& base = *example.document().tableByXSDPath("/MP/InputData/GeodesicBases");
        ASSERT_EQ(base.rowCount(), 3);
        for (int row = stations; row < 3; ++row)
            base.setCell(row, 3, {});
        const QString text = print(example).text();
        static const QRegularExpression scales(R"(Схема геодезических построений.*?Масштаб 1:(\d+).*?)"
                                               R"(Чертёж земельных участков.*?Масштаб 1:(\d+))",
                                               QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch found = scales.match(text);
        ASSERT_TRUE(found.hasMatch()) << text;
        EXPECT_EQ(found.captured(1).toInt(), scale);
        EXPECT_EQ(found.captured(2).toInt(), 500);
    }
}

TEST_F(PrintedDrawings, EveryKindOfDrawingComesOutWithItsScaleAndLegend) {
    const std::tuple<const char*, int, size_t, const char*> forms[] = {
        {"MPSpecifyParcels_v08", 0, 3, "Прекращающая существование часть границы"},
        {"TPBuilding", 0, 3, "Подземный контур объекта"},
        {"TPConstruction", 0, 3, "Характерная точка контура"},
        {"TPExistConstruction", 0, 3, "Характерная точка контура"},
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
        // Only where the files are; the pictures went with the print.
        // Beside the question whether to replace what an earlier print left in the folder.
        QStringList told = example.ui.messages;
        told.removeAll("Форма для печати уже создавалась. Переписывать?");
        ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
        EXPECT_THAT(told[0], testing::AnyOf(HasText("Документ готов и записан в файл"),
                                            HasText("Данные для печати подготовлены")));
        if (session->last()->route == PrintRoute::Document) {
            EXPECT_TRUE(QDir(example.folder.path()).entryList({"*.bmp"}).isEmpty());
        }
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
    EXPECT_TRUE(example.ui.said(Format("Обновили окна в документе \"%s\"", path)));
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
