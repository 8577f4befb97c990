#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "importer/engine/classifiers.h"
#include "importer/engine/import_engine.h"
#include "tests/support/test.h"

#include <QDir>

#include <tuple>

namespace kivo::test {
namespace {

struct Imported {
    QMap<QString, QByteArray> tables;
    /// The text, the bound and the position of each step shown.
    std::vector<std::tuple<QString, qint64, qint64>> steps;
    QStringList messages;
};

Imported import(const QByteArray& extract, const QString& name) {
    const TempFolder folder;
    ImportOptions options{.XMLName = folder.write(name, extract),
                          .OutputFile = folder.path("tables"),
                          .chkBounds = true,
                          .WriteObj = true,
                          .IndPoints = PointsOption::All};
    QDir().mkpath(options.OutputFile);
    ScriptedUi ui;
    ui.recordProgress = true;
    TClassList classifiers;
    classifiers.Execute(productPath("XSDSchemes"), ui);
    TgxProgress progress(ui);
    progress.Open("Импорт");
    TgxTrace protocol;
    Imported imported;
    const ImportResult result = importExtract(
        options, {classifiers, progress, protocol, [&](const QString& line) { imported.messages << line; }});
    EXPECT_EQ(result.error, "");
    for (const QString& table : QDir(options.OutputFile).entryList(QDir::Files))
        imported.tables[table] = readFile(options.OutputFile + "/" + table);
    for (const ProgressState& state : ui.progressShown)
        imported.steps.emplace_back(state.message, state.maximum, state.position);
    return imported;
}

/// The agency's plan, with the records of its list of parcels given `copies` times.
QString repeatedParcels(const QString& extract, int copies) {
    QString plan = QString::fromUtf8(readFile(agencyPath("extracts/" + extract)));
    if (plan.startsWith(QChar(0xFEFF)))
        plan.remove(0, 1);
    const int first = plan.indexOf("<Parcels>") + 9;
    const int end = plan.indexOf("</Parcels>");
    return plan.left(first) + plan.mid(first, end - first).repeated(copies) + plan.mid(end);
}

// A plan of some megabytes is read a batch of records at a time, in UTF-8 as in windows-1251, on one line as registry
// extracts are or with line ends: all give the same tables, the same messages and the same steps of the progress.
TEST(LargeExtract, IsReadInBatchesInEveryEncodingAndLayout) {
    SKIP_WITHOUT_AGENCY_DATA();
    for (const char* extract : {"KPT_v08.xml", "KPT_v09.xml"}) {
        SCOPED_TRACE(extract);
        const QString plan = repeatedParcels(extract, 3);
        const Imported utf8 = import(plan.toUtf8(), "utf-8.xml");
        QString oneLine = plan;
        oneLine.replace(QRegularExpression("encoding=\"utf-8\"", QRegularExpression::CaseInsensitiveOption),
                        "encoding=\"windows-1251\"");
        oneLine.replace(QRegularExpression(">\\s+<"), "><");
        QString lines = oneLine;
        lines.replace("><", ">\r\n<");
        ASSERT_GT(lines.count('\n'), 10000);

        ASSERT_EQ(utf8.tables.size(), 26);
        EXPECT_GT(utf8.tables["Участки.mid"].count('\n'), 200);
        for (const auto& [name, text] : {std::pair{"one-line.xml", oneLine}, std::pair{"lines.xml", lines}}) {
            SCOPED_TRACE(name);
            const Imported ansi = import(toAnsi(text), name);
            EXPECT_TRUE(ansi.tables == utf8.tables);
            EXPECT_EQ(ansi.messages, utf8.messages);
            EXPECT_TRUE(ansi.steps == utf8.steps);
        }
    }
}

} // namespace
} // namespace kivo::test
