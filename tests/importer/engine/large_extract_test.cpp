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

// A plan of some megabytes is read a batch of records at a time, unless it is in an 8-bit encoding, which is read as
// one document: both give the same tables, the same messages and the same steps of the progress.
TEST(LargeExtract, IsReadInBatchesAsItIsReadWhole) {
    SKIP_WITHOUT_AGENCY_DATA();
    for (const char* extract : {"KPT_v08.xml", "KPT_v09.xml"}) {
        SCOPED_TRACE(extract);
        const QString plan = repeatedParcels(extract, 3);
        const Imported batched = import(plan.toUtf8(), "utf-8.xml");
        QString declared = plan;
        declared.replace(QRegularExpression("encoding=\"utf-8\"", QRegularExpression::CaseInsensitiveOption),
                         "encoding=\"windows-1251\"");
        const Imported whole = import(toAnsi(declared), "windows-1251.xml");

        ASSERT_EQ(batched.tables.size(), 26);
        EXPECT_GT(batched.tables["Участки.mid"].count('\n'), 200);
        EXPECT_TRUE(batched.tables == whole.tables);
        EXPECT_EQ(batched.messages, whole.messages);
        EXPECT_TRUE(batched.steps == whole.steps);
    }
}

} // namespace
} // namespace kivo::test
