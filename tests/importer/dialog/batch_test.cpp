#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/trace.h"
#include "framework/geometry/tab/tab_dataset.h"
#include "framework/geometry/tab/tab_writer.h"
#include "importer/dialog/import_batch.h"
#include "tests/support/test.h"

namespace kivo::test {
namespace {

class ImportBatch : public testing::Test {
protected:
    QString addExtract(const QString& name, const QByteArray& quarter, const QByteArray& parcel) {
        return folder.write("in/" + name, "<KPT><CadastralBlocks><CadastralBlock CadastralNumber='" + quarter +
                                              "'><Parcels><Parcel CadastralNumber='" + parcel +
                                              "'/></Parcels></CadastralBlock></CadastralBlocks></KPT>");
    }

    void press() {
        TgxTrace protocol;
        importExtracts(
            settings, {ui, protocol, productPath("XSDSchemes"), [&](const QString& line) { listed << line; }, convert});
    }

    /// "table:first parcel" for each table of parcels.
    QStringList parcelTables() const {
        QStringList found;
        for (const QString& table : listFiles(settings.MiText, ".tab").filter("/Участки_"))
            found << ExtractFileName(table) + ':' + V2S(TmitabDataSet(table).FieldByName("КадастровыйНомер"));
        return found;
    }

    TempFolder folder;
    ScriptedUi ui;
    TableConverter convert = convertMifToTab;
    ImportSettings settings{.MiText = folder.path("new/out.mif"), .chkBounds = true, .chkPacket = true};
    QStringList listed;
};

TEST_F(ImportBatch, EveryXmlBelowTheFolderGetsTablesOfItsOwn) {
    settings.XMLText = addExtract("a.b.xml", "1:2", "first");
    addExtract("a.xml.sig", "9:9", "signature");
    folder.write("in/b.xml", "<html/>");
    addExtract("sub/C.XML", "1:2", "second");
    addExtract("z.xml", "../../x", "third");
    QFile::link(folder.path("in"), folder.path("in/sub/loop"));
    press();

    EXPECT_THAT(parcelTables(), testing::UnorderedElementsAre("Участки_1_2.tab:first", "Участки_1_2_2.tab:second",
                                                              "Участки_.._.._x.tab:third"));
    // Nothing of a file that failed is imported, and the closing words count the files that were.
    EXPECT_EQ(ui.messages, QStringList({"Импортировано файлов: 3 из 4.\nНе импортировано: 1; причины — в списке "
                                        "сообщений."}));
    EXPECT_THAT(listed.value(1), HasText("b.xml: Импорт не выполнен (Недозволенный тип документа: "));
    EXPECT_EQ(settings.bounds, ImportSettings().bounds) << "no geometry, so the bounds stay";
}

TEST_F(ImportBatch, SaysHowManyObjectsCameWithoutBoundaries) {
    settings.XMLText = addExtract("a.xml", "1:2", "first");
    settings.chkPacket = false;
    press();
    EXPECT_EQ(ui.messages.join('\n'), "Импорт успешно завершен.\nОбъектов в таблицах: 3 (Участки — 1, Квартал — 1, "
                                      "Паспорт — 1).\nОбъектов без границ (в выписке нет их координат, на карте их не "
                                      "будет): 1.");

    ui.messages.clear();
    settings.XMLText = productPath("Examples/КПТ.xml");
    press();
    EXPECT_THAT(ui.messages.join('\n').toStdString(),
                testing::StartsWith("Импорт успешно завершен.\nОбъектов в таблицах: "));
}

TEST_F(ImportBatch, ABrokenFileEndsTheBatch) {
    settings.XMLText = addExtract("a.xml", "1:1", "first");
    folder.write("in/b.xml", "<KPT>");
    addExtract("c.xml", "1:3", "third");
    EXPECT_THAT(errorOf([&] { press(); }), HasText("b.xml"));
    EXPECT_THAT(parcelTables(), testing::ElementsAre("Участки_1_1.tab:first"));
}

TEST_F(ImportBatch, CancelClaimsNoSuccess) {
    settings.XMLText = addExtract("a.xml", "1:1", "first");
    settings.chkPacket = false;
    ui.cancelAtUpdate = 5;
    EXPECT_THROW(press(), EAbort);
    EXPECT_FALSE(ui.said("успешно"));
    EXPECT_EQ(listed, QStringList{"Импорт прерван."});
    EXPECT_EQ(parcelTables(), QStringList());
}

TEST_F(ImportBatch, TheTabTablesTellTheirRowsAndCancelEndsThemToo) {
    settings.XMLText = productPath("Examples/КПТ.xml");
    settings.chkPacket = false;
    std::vector<std::pair<qint64, qint64>> told;
    convert = [&](const QString& mif, const QString& tab, const RowProgress& progress) {
        convertMifToTab(mif, tab, [&](qint64 done, qint64 total) {
            told.emplace_back(done, total);
            progress(done, total);
        });
    };
    press();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().first, told.back().second) << "the last table ends its bar";
    EXPECT_GT(told.size(), 16u) << "a step for each row read and written";

    // Cancelled on its second row, the first table is left unmade and the import says so.
    const QStringList before = listFiles(settings.MiText, ".tab");
    told.clear();
    ui.messages.clear();
    convert = [&](const QString& mif, const QString& tab, const RowProgress& progress) {
        convertMifToTab(mif, tab, [&](qint64 done, qint64 total) {
            if (told.empty())
                ui.cancelAtUpdate = ui.progressUpdates + 1;
            told.emplace_back(done, total);
            progress(done, total);
        });
    };
    settings.MiText = folder.path("again/out.mif");
    EXPECT_THROW(press(), EAbort);
    EXPECT_FALSE(ui.said("успешно"));
    EXPECT_EQ(listed.last(), "Импорт прерван.");
    EXPECT_EQ(listFiles(settings.MiText, ".tab"), QStringList());
    EXPECT_LT(told.size(), 4u);
    EXPECT_FALSE(before.isEmpty());
}

TEST_F(ImportBatch, AnEarthProjectionReachesTheTables) {
    settings.XMLText = productPath("Examples/КПТ.xml");
    settings.ProjText = "CoordSys Earth Projection 8, 1001, 7, 38.48333333333, 0, 1, 2250000, -5712900.566";
    press();
    const QString report = runTool("ogrinfo", {"-so", "-al", settings.MiText + "/Участки_50_12_0100304.tab"}).output;
    for (const char* wanted :
         {"Transverse Mercator", "Feature Count: 8", "(2193400.000000, 486200.000000)", "Площадь1"})
        EXPECT_THAT(report, HasText(wanted));
}

} // namespace
} // namespace kivo::test
