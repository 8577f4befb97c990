#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/store/storage.h"
#include "plan/store/store_destination.h"
#include "platform/map/model/table_file.h"
#include "tests/framework/conversion/invented_plan.h"
#include "tests/plan/store/converting.h"
#include "tests/support/test.h"

#include <QDirIterator>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

using namespace kivo;
using namespace kivo::conversion;
using namespace kivo::test;

namespace {

/// Converts a file into the store; false when the conversion did not end, with the message in `error`.
bool convertIntoStore(const QString& file, const QString& store, QString& error, bool cancelAtRecords = false) {
    const MakeDestination intoStore = [](TgxConvertManager* manager) -> std::unique_ptr<TgxXMLProcessDestination> {
        return std::make_unique<TgxStoreDestination>(manager);
    };
    return convertInto(intoStore, file, store, error, cancelAtRecords);
}

TEST(StoreDestination, WritesAQuarterThatTheStoreReads) {
    const TempFolder folder;
    const QString store = folder.path("Хранилище");
    const QString plan = folder.write("plan.xml", inventedPlan());
    QString error;
    ASSERT_TRUE(convertIntoStore(plan, store, error)) << error.toStdString();

    TgxRosreestrStorageManager manager(store);
    manager.ReadLocalStorage();
    ASSERT_EQ(manager.ItemList().size(), 1u);
    EXPECT_EQ(manager.ItemList()[0].KeyKadNum(), "50:21:0100101");
    EXPECT_EQ(manager.ItemList()[0].State, TgxRosreestrStorageItemState::sisLocal);

    const QString parcels = storageLayerFile(store, "50:21:0100101", TgxRosreestrStorageLayer::slUch);
    const auto table = gis::openTable(parcels);
    ASSERT_EQ(table->rows().size(), 1u);
    EXPECT_EQ(V2S(table->rows()[0].values[*table->findColumn(storageNumberColumn)]), "50:21:0100101:25");
    // Three contours, the first with two holes: 100 m less two of 10 m, and two of 10 m.
    EXPECT_NEAR(table->rows()[0].geometry.area(), 10000 - 200 + 200, 1e-6);
    // The GIS x is the registry's y: the contours lie along the registry's x.
    EXPECT_NEAR(table->rows()[0].geometry.bounds().maxX, 100, 1e-6);
    EXPECT_NEAR(table->rows()[0].geometry.bounds().maxY, 310, 1e-6);
    EXPECT_EQ(gis::openTable(storageLayerFile(store, "50:21:0100101", TgxRosreestrStorageLayer::slOKS))->rows().size(),
              1u);
    EXPECT_GT(gis::openTable(joinPath(ExtractFilePath(parcels), "Точки.tab"))->rows().size(), 25u);

    const ProcessResult ogrinfo = runTool("ogrinfo", {"-al", "-so", parcels});
    EXPECT_EQ(ogrinfo.exitCode, 0);
    EXPECT_THAT(QString::fromUtf8(ogrinfo.output), HasText("Кадастровый_номер"));
}

// A text is cut to its field's width only where it is longer, in the characters that the table's CP1251 keeps; each
// cut is told by the object and the field, and the manager records that the destination warned.
TEST(StoreDestination, TellsEachTextThatItsTablesFieldCannotHoldWhole) {
    SKIP_WITHOUT_AGENCY_DATA();
    const TempFolder folder;
    for (const int length : {254, 255}) {
        SCOPED_TRACE(length);
        const LongAddress made = longAddress(length);
        TgxConvertManager manager;
        manager.Intialize(productPath("XSDSchemes"), productPath("XSDSchemes"));
        manager.addDestination(std::make_unique<TgxStoreDestination>(&manager));
        manager.ActiveDestination->Config().FileName = folder.path(Format("store %d", length));
        manager.SetFilename(folder.write(Format("plan %d.xml", length), made.plan));
        manager.UpdateInfo(true);
        ASSERT_TRUE(manager.Convert());
        const QStringList expected{
            Format("Участки, %s: текст поля «Адрес» (знаков: 255) сокращён в хранилище до 254 знаков: столько вмещает "
                   "поле таблицы MapInfo.",
                   made.parcel)};
        EXPECT_EQ(manager.ActiveDestination->Warnings(), length > 254 ? expected : QStringList());
        EXPECT_EQ(manager.LastWarning.DestinationWarning, length > 254);
    }
}

TEST(StoreDestination, ACancelOrAForeignFileLeavesThePreviousQuarterWhole) {
    const TempFolder folder;
    const QString store = folder.path("store");
    const QString plan = folder.write("plan.xml", inventedPlan());
    QString error;
    ASSERT_TRUE(convertIntoStore(plan, store, error)) << error.toStdString();
    const QString parcels = storageLayerFile(store, "50:21:0100101", TgxRosreestrStorageLayer::slUch);
    const QDateTime written = QFileInfo(parcels).lastModified();

    EXPECT_FALSE(convertIntoStore(plan, store, error, true));
    EXPECT_FALSE(convertIntoStore(folder.write("old.xml", "<KPT><CadastralBlocks/></KPT>"), store, error));
    EXPECT_EQ(
        error,
        "Не определён тип файла: корневой элемент «KPT», а принимается выписка о кадастровом плане территории (extract_cadastral_plan_territory).");
    EXPECT_EQ(QFileInfo(parcels).lastModified(), written);
    EXPECT_EQ(gis::openTable(parcels)->rows().size(), 1u);
    EXPECT_EQ(gis::openTable(storageQuartersFile(store))->rows().size(), 1u);
    EXPECT_FALSE(DirectoryExists(joinPath(store, ".50_21_0100101.new")));

    // Converted again, the quarter is replaced and not added twice.
    ASSERT_TRUE(convertIntoStore(plan, store, error));
    EXPECT_EQ(gis::openTable(storageQuartersFile(store))->rows().size(), 1u);
}

TEST(StoreDestination, AQuarterOfManyRowsGoesInWholeOrNotAtAll) {
    // The invented parcel a thousand times over: far more rows than are set at a time, cancelled among them, then
    // converted whole. Each table holds what one parcel more adds to it, 999 times more.
    const QByteArray plan = inventedPlan();
    const qsizetype first = plan.indexOf("<land_record>"), end = plan.indexOf("</land_records>");
    const auto parcels = [&](int times) {
        return plan.left(first) + plan.mid(first, end - first).repeated(times) + plan.mid(end);
    };
    const TempFolder folder;
    const QString store = folder.path("store");
    QString error;
    ASSERT_TRUE(convertIntoStore(folder.write("two.xml", parcels(2)), store, error)) << error.toStdString();
    const std::map<QString, int> two = storeCounts(store, "50:21:0100101");
    ASSERT_TRUE(convertIntoStore(folder.write("one.xml", plan), store, error)) << error.toStdString();
    const std::map<QString, int> one = storeCounts(store, "50:21:0100101");
    const std::map<QString, QByteArray> before = everyFile(store);

    EXPECT_FALSE(convertIntoStore(folder.write("many.xml", parcels(1000)), store, error, true));
    EXPECT_TRUE(everyFile(store) == before) << "the store changed";

    ASSERT_TRUE(convertIntoStore(folder.path("many.xml"), store, error)) << error.toStdString();
    const std::map<QString, int> many = storeCounts(store, "50:21:0100101");
    EXPECT_GT(many.at("POINTS_ROSREESTR"), 10000);
    for (const auto& [table, count] : one)
        EXPECT_EQ(many.at(table), count + 999 * (two.at(table) - count)) << table.toStdString();
}

TEST(StoreDestination, AFullDiskIsToldAndLeavesThePreviousQuarterWhole) {
    const TempFolder folder;
    const QString store = folder.path("store");
    const QString plan = folder.write("plan.xml", inventedPlan());
    QString error;
    ASSERT_TRUE(convertIntoStore(plan, store, error)) << error.toStdString();
    const std::map<QString, QByteArray> before = everyFile(store);

    // A file size limit stands in for a full disk: the table files of the quarter outgrow it.
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1200, unlimited.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool converted = convertIntoStore(plan, store, error);
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(converted);
    EXPECT_THAT(error, HasText("Недостаточно места на диске"));
    EXPECT_THAT(error, HasText("Квартал 50:21:0100101 не записан в хранилище " + store)) << error.toStdString();
    EXPECT_TRUE(everyFile(store) == before) << "the store changed";
}

TEST(StoreDestination, AQuarterIndexThatCannotBeReadWholeIsNeitherReadNorRewritten) {
    const TempFolder folder;
    const QString store = folder.path("store");
    const QString plan = folder.write("plan.xml", inventedPlan());
    QString error;
    ASSERT_TRUE(convertIntoStore(plan, store, error)) << error.toStdString();
    const QString index = storageQuartersFile(store);
    const QString dat = ChangeFileExt(index, ".dat");
    writeFile(dat, readFile(dat).chopped(8));
    const std::map<QString, QByteArray> before = everyFile(store);

    EXPECT_FALSE(convertIntoStore(plan, store, error));
    EXPECT_THAT(error, HasText(index + "\" повреждена"));
    EXPECT_THAT(error, HasText(ExtractFileName(dat)));
    EXPECT_TRUE(everyFile(store) == before) << "the store changed";
}

TEST(StoreDestination, ABrokenFileIsRefusedWhereverItsFaultLiesAndLeavesTheStoreAsItWas) {
    // The invented parcel repeated beyond 2 MB, so that a fault can lie across the pieces that the file is read in.
    const QByteArray plan = inventedPlan();
    const qsizetype first = plan.indexOf("<land_record>"), recordsEnd = plan.indexOf("</land_records>");
    const QByteArray record = plan.mid(first, recordsEnd - first);
    const QByteArray large =
        plan.left(first) + record.repeated(int((2 << 20) / record.size()) + 40) + plan.mid(recordsEnd);
    const TempFolder folder;
    const QString store = folder.path("store");
    QString error;
    ASSERT_TRUE(convertIntoStore(folder.write("plan.xml", large), store, error)) << error.toStdString();
    const std::map<QString, QByteArray> before = everyFile(store);

    const qsizetype piece = 1 << 20;
    const qsizetype rootEnd = large.indexOf("</extract_cadastral_plan_territory>");
    // Where a fault goes: before what lies there, or across the end of the first piece, white space leading up to it.
    const auto at = [&](const char* place, const QByteArray& fault) -> QByteArray {
        const std::string_view where(place);
        if (where == "start")
            return QByteArray(large).insert(large.indexOf("<details_statement>"), fault);
        if (where == "middle of the quarter")
            return QByteArray(large).insert(large.indexOf("<cost>", large.size() / 3), fault);
        if (where == "after the last quarter")
            return QByteArray(large).insert(rootEnd, fault);
        const qsizetype before = large.lastIndexOf("<cost>", piece - 16);
        return QByteArray(large).insert(before, QByteArray(int(piece - fault.size() / 2 - before), ' ') + fault);
    };
    struct Fault {
        const char* what;
        QByteArray bytes;
    };
    const Fault faults[] = {
        {"an end tag of another name", "<note></nate>"},
        {"an end tag of nothing open", "</note>"},
        {"an unquoted value", "<note a=1/>"},
        {"a repeated attribute", "<note a='1' a='2'/>"},
        {"an unknown entity", "&nbsp;"},
        {"a reference to no character", "&#1;"},
        {"a stray <", "a < b"},
        {"a stray &", "a & b"},
        {"a byte that begins no UTF-8", "\xD0("},
        {"an overlong UTF-8", "\xC0\x80"},
        {"a control character", "\x01"},
        {"a comment with --", "<!-- a -- b -->"},
        {"a character section's end in text", "]]>"},
    };
    struct Case {
        QString name;
        QByteArray file;
        const char* error;
    };
    std::vector<Case> cases;
    for (const char* place : {"start", "middle of the quarter", "after the last quarter", "across the pieces"})
        for (const Fault& fault : faults)
            cases.push_back({Format("%s, %s", fault.what, place), at(place, fault.bytes), ", столбец "});
    const QByteArray declared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    cases.push_back(
        {"a second element after the document", large + "<extract_cadastral_plan_territory/>", ", столбец "});
    cases.push_back({"text after the document", large + "text", ", столбец "});
    cases.push_back({"cut in the middle of the quarter", large.left(large.size() / 2), ", столбец "});
    cases.push_back({"cut across the pieces", large.left(piece + 3), ", столбец "});
    cases.push_back({"cut before the document's end tag", large.left(rootEnd), ", столбец "});
    cases.push_back({"an encoding that is none",
                     QByteArray(large).replace(declared, "<?xml version=\"1.0\" encoding=\"no-such\"?>"),
                     "не является правильным XML"});
    cases.push_back({"an encoding that the bytes are not", QByteArray(large).replace("UTF-8", "US-ASCII"),
                     "байты, недопустимые в кодировке US-ASCII"});
    cases.push_back({"a document type", QByteArray(large).insert(declared.size(), "<!DOCTYPE x>"), "DOCTYPE"});
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_FALSE(convertIntoStore(folder.write("broken.xml", row.file), store, error));
        EXPECT_THAT(error, HasText(row.error));
        EXPECT_TRUE(everyFile(store) == before) << "the store changed";
    }
}

} // namespace
