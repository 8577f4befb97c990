#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "importer/engine/classifiers.h"
#include "importer/engine/import_engine.h"
#include "tests/support/test.h"

namespace kivo::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSubsetOf;
using testing::Not;

/// An older parcel whose contours hold these numbers of spatial elements.
QString olderParcel(const QString& number, std::initializer_list<int> contours) {
    QString text = "<Parcel CadastralNumber='" + number + "'><Contours>";
    for (const int elements : contours)
        text += "<Contour><EntitySpatial>" +
                QString("<SpatialElement><SpelementUnit><Ordinate X='1' Y='2'/></SpelementUnit></SpatialElement>")
                    .repeated(elements) +
                "</EntitySpatial></Contour>";
    return text + "</Contours></Parcel>";
}

class ImportProgress : public testing::Test {
protected:
    void run(const QString& xml) {
        options.XMLName = folder.write("extract.xml", xml.toUtf8());
        options.OutputFile = folder.path();
        ui.recordProgress = true;
        TClassList classifiers;
        TgxProgress progress(ui);
        progress.Open("Импорт");
        TgxTrace protocol(folder.path("protocol.ini"));
        protocol.setCanDeleteFile(false);
        importExtract(options, {classifiers, progress, protocol, [](const QString&) {}});
    }

    /// The texts below the bar, each once, in the order shown.
    QStringList messages() const {
        QStringList shown;
        for (const ProgressState& state : ui.progressShown)
            if (shown.isEmpty() || shown.last() != state.message)
                shown << state.message;
        return shown;
    }

    /// The greatest position reached under each maximum that a list set.
    std::map<qint64, qint64> reached() const {
        std::map<qint64, qint64> positions;
        for (const ProgressState& state : ui.progressShown)
            if (state.maximum > 0)
                positions[state.maximum] = std::max(positions[state.maximum], state.position);
        return positions;
    }

    QStringList protocolLines() const {
        QStringList lines;
        for (const QString& line : fromAnsi(readFile(folder.path("protocol.ini"))).split("\r\n", Qt::SkipEmptyParts))
            lines << line.section(": ", 1);
        return lines;
    }

    TempFolder folder;
    ScriptedUi ui;
    ImportOptions options;
};

TEST_F(ImportProgress, TheExtentsPassShowsWhatItChecksAndContoursWeighByTheirElements) {
    options.chkBounds = true;
    run("<KPT><CadastralBlocks><CadastralBlock CadastralNumber='1:1:1'><Parcels>" + olderParcel("1:1:1:1", {1, 3}) +
        olderParcel("1:1:1:2", {6}) +
        "</Parcels><SpatialData><EntitySpatial/></SpatialData>"
        "</CadastralBlock></CadastralBlocks></KPT>");

    EXPECT_THAT((QStringList{"Проверка экстремумов в файле XML...", "Проверка участка: 1 из 2, Номер: 1:1:1:1",
                             "Проверка участка: 2 из 2, Номер: 1:1:1:2", "Проверяем границу квартала",
                             "Загрузка участков...", "Загрузка участка: 1 из 2, Номер: 1:1:1:1"}),
                IsSubsetOf(messages()));
    EXPECT_LT(messages().indexOf("Проверяем границу квартала"), messages().indexOf("Загрузка участков..."));
    // Two parcels and three contours: 1, 3 and 6 elements weigh 2, 5 and 10 of the most.
    EXPECT_EQ(reached(), (std::map<qint64, qint64>{{22, 22}}));
}

TEST_F(ImportProgress, ACancelWhileCheckingEndsTheRunBeforeAnyTable) {
    options.chkBounds = true;
    ui.cancelAtUpdate = 8;
    EXPECT_THROW(run("<extract_cadastral_plan_territory><cadastral_blocks><cadastral_block><record_data><base_data>"
                     "<land_records>" +
                     QString("<land_record/>").repeated(10) +
                     "</land_records></base_data></record_data></cadastral_block></cadastral_blocks>"
                     "</extract_cadastral_plan_territory>"),
                 EAbort);
    EXPECT_THAT(messages(), Contains("Проверка участка: 1 из 10, Номер: "));
    EXPECT_THAT(messages(), Not(Contains("Проверка участка: 10 из 10, Номер: ")));
    EXPECT_FALSE(FileExists(folder.path("Участки.mif")));
    EXPECT_THAT(ui.messages, ElementsAre("Вы хотите прервать выполнение?"));
}

TEST_F(ImportProgress, TheProtocolFollowsTheReadersInOrder) {
    run("<extract_cadastral_plan_territory><details_statement/><cadastral_blocks><cadastral_block>"
        "<cadastral_number>1:1:1</cadastral_number><record_data><base_data><land_records><land_record><object>"
        "<common_data><cad_number>1:1:1:7</cad_number></common_data></object><params/></land_record>"
        "</land_records></base_data></record_data></cadastral_block></cadastral_blocks>"
        "</extract_cadastral_plan_territory>");

    EXPECT_THAT(protocolLines(),
                ElementsAre("Перед ParseRootNode", "Создаем таблицы", "1 цикл", "details_statement", "cadastral_blocks",
                            "2 цикл", "details_statement", "cadastral_blocks", "Read_NewSchemaBlocks",
                            "cadastral_block", "Read_NewBlock", "cadastral_number", "record_data", "Read_NewParcels",
                            "1:1:1:7", "object", "params", "после 2 цикла", "EndLbl", "После ParseRootNode"));
}

} // namespace
} // namespace kivo::test
