#include "framework/core/files.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "importer/engine/classifiers.h"
#include "importer/engine/import_engine.h"
#include "tests/support/test.h"

#include <QTextCodec>

#include <csignal>
#include <sys/resource.h>

namespace kivo {
namespace {

QByteArray planOf(const QByteArray& quarter, int parcels = 1) {
    QByteArray ring;
    for (const char* point : {"X='0' Y='0'", "X='0' Y='9'", "X='9' Y='9'", "X='0' Y='0'"})
        ring += QByteArray("<SpelementUnit><Ordinate ") + point + "/></SpelementUnit>";
    const QByteArray parcel = "<Parcel CadastralNumber='" + quarter + ":1'><Utilization ByDoc='Её сад № 1'/>" +
                              "<EntitySpatial><SpatialElement>" + ring + "</SpatialElement></EntitySpatial></Parcel>";
    return "<KPT><CadastralBlocks><CadastralBlock CadastralNumber='" + quarter + "'><Parcels>" +
           parcel.repeated(parcels) + "</Parcels></CadastralBlock></CadastralBlocks></KPT>";
}

/// The output folder already holds the tables of a good extract.
class DamagedExtract : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(failureOf(planOf("1:1:1")), "");
        goodTables = tables();
        ASSERT_EQ(goodTables.size(), 26);
    }

    /// What the user is told, whether it is raised or returned.
    QString failureOfFile(const QString& extract) {
        TgxProgress progress(ui);
        progress.Open("Импорт");
        QString refusal;
        told.clear();
        const QString raised = test::errorOf([&] {
            refusal = importExtract({.XMLName = extract, .OutputFile = output.path(), .chkBounds = true},
                                    {classifiers, progress, protocol, [&](const QString& line) { told << line; }})
                          .error;
        });
        return raised + refusal;
    }
    QString failureOf(const QByteArray& extract) { return failureOfFile(input.write("a.xml", extract)); }

    QMap<QString, QByteArray> tables() const {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(output.path()).entryList(QDir::Files | QDir::Hidden))
            files[name] = readFile(output.path(name));
        return files;
    }

    void expectNothingImported() const {
        EXPECT_TRUE(tables() == goodTables) << tables().keys().join(' ');
        EXPECT_EQ(readFile(resultListPath()), "");
    }

    test::TempFolder input, output;
    test::ScriptedUi ui;
    TClassList classifiers;
    TgxTrace protocol;
    QMap<QString, QByteArray> goodTables;
    QStringList told; // the lines of the dialog's message list
};

TEST_F(DamagedExtract, IsRefusedWithItsReasonAndLeavesTheOlderTables) {
    const QByteArray plan = planOf("2:2:2");
    // Its records are measured while the judge still reads it.
    const QByteArray large = planOf("2:2:2", 5000);
    const std::pair<QByteArray, const char*> cases[] = {
        {"", "файл пуст"},
        {QByteArray("PK\3\4\0\0\xFF", 7), "архив ZIP, а не XML. Распакуйте его"},
        {plan.chopped(6), "не является правильным XML. Строка 1, столбец 473: файл оборван"},
        {plan.left(plan.size() / 2), "не является правильным XML"},
        {plan + plan, "после корневого элемента стоит лишнее содержимое"},
        {"<html><body/></html>", "Недозволенный тип документа: в «html» нет ни кадастрового плана территории"},
        {"<KPT><CadastralBlocks/></KPT>", "Недозволенный тип документа: в «KPT» нет"},
        {"<Region_Cadastr><eDocument CodeType='111'/></Region_Cadastr>",
         "Недозволенный тип документа: в eDocument указан тип 111, а импортируются выписки типов 14, 101 и 114."},
        {"<KPT><Package>" + QByteArray("<Federal>").repeated(200'000) + QByteArray("</Federal>").repeated(200'000) +
             "</Package></KPT>",
         "вложенность элементов глубже 256 уровней"},
        {"<!DOCTYPE KPT [<!ENTITY a 'aa'><!ENTITY b '&a;&a;'>]>" + planOf("&b;"), "DOCTYPE не допускается"},
        {"<!DOCTYPE KPT [<!ENTITY e SYSTEM 'file:///etc/passwd'>]>" + planOf("&e;"), "DOCTYPE не допускается"},
        {"<?xml version='1.0' encoding='x-none'?>" + plan, "кодировка x-none, которой программа не знает"},
        {QByteArray(plan).replace("X='9'", "X='девять'"), "\"девять\" не является числом"},
        {large + "<x/>", "после корневого элемента стоит лишнее содержимое"},
        {QByteArray(large).replace("X='9'", "X='девять'") + "<x/>", "после корневого элемента стоит лишнее"},
        {QByteArray(large).replace(large.lastIndexOf("Её"), 2, "&"), "не является правильным XML"},
        {QByteArray(large).replace(large.lastIndexOf("X='9'"), 5, "X='девять'"), "\"девять\" не является числом"},
        // What the quick look at its tags cannot pass over leaves it to the reading as one document.
        {"<!DOCTYPE KPT>" + large, "DOCTYPE не допускается"},
        {QByteArray(large).replace(large.lastIndexOf("Её"), 2, "<"), "знак «<» в значении атрибута"},
    };
    for (const auto& [extract, reason] : cases) {
        SCOPED_TRACE(extract.left(60).toStdString());
        EXPECT_THAT(failureOf(extract), HasText(reason));
        expectNothingImported();
    }
    EXPECT_EQ(failureOfFile(input.path("none.xml")), "Не найден файл XML для импорта");
}

TEST_F(DamagedExtract, AFullDiskIsReported) {
    const QString extract = input.write("a.xml", planOf("2:2:2", 500));
    rlimit usual{};
    getrlimit(RLIMIT_FSIZE, &usual);
    const rlimit tight{20'000, usual.rlim_max};
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
    const QString failure = failureOfFile(extract);
    setrlimit(RLIMIT_FSIZE, &usual);
    std::signal(SIGXFSZ, handler);

    EXPECT_THAT(failure, HasText("Участки.mi"));
    expectNothingImported();
}

TEST_F(DamagedExtract, ACancelEndsTheRunMidway) {
    // The larger one is cancelled while the judge still reads it.
    for (const int parcels : {500, 5000}) {
        ui.cancelAtUpdate = ui.progressUpdates + 50;
        EXPECT_THROW(failureOf(planOf("2:2:2", parcels)), EAbort);
        expectNothingImported();
    }
}

TEST_F(DamagedExtract, EveryEncodingGivesTheSameTables) {
    const QString plan = planOf("1:1:1");
    const QByteArray encodings[] = {
        "\xEF\xBB\xBF" + plan.toUtf8(),
        toAnsi("<?xml version='1.0' encoding='windows-1251'?>" + plan),
        QTextCodec::codecForName("UTF-16")->fromUnicode(plan),
    };
    for (const QByteArray& extract : encodings) {
        EXPECT_EQ(failureOf(extract), "");
        EXPECT_TRUE(tables() == goodTables);
        EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
    }
    EXPECT_THAT(fromAnsi(goodTables["Участки.mid"]), HasText("Её сад № 1"));
    // A file written in UTF-8 under a declaration of windows-1251 is read as it declares, and the user is told why its
    // letters come garbled.
    EXPECT_EQ(failureOf("<?xml version='1.0' encoding='windows-1251'?>" + plan.toUtf8()), "");
    EXPECT_FALSE(tables() == goodTables);
    ASSERT_EQ(told.size(), 1);
    EXPECT_THAT(told[0], HasText("объявлен в кодировке windows-1251, но записан, по всей видимости, в UTF-8"));
}

} // namespace
} // namespace kivo
