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
QString repeatedParcels(const QString& extract, const QString& list, int copies) {
    QString plan = QString::fromUtf8(readFile(agencyPath("extracts/" + extract)));
    if (plan.startsWith(QChar(0xFEFF)))
        plan.remove(0, 1);
    const int first = plan.indexOf('<' + list + '>') + list.size() + 2;
    const int end = plan.indexOf("</" + list + '>');
    return plan.left(first) + plan.mid(first, end - first).repeated(copies) + plan.mid(end);
}

// A plan of some megabytes of either family is read a batch of records at a time, in UTF-8 as in windows-1251, on one
// line as registry extracts are or with line ends: all give the tables, the messages and the steps of the progress
// that the whole document gives, which is read for a plan whose records are not most of it.
TEST(LargeExtract, IsReadInBatchesInEveryEncodingAndLayoutAsItIsReadWhole) {
    SKIP_WITHOUT_AGENCY_DATA();
    for (const auto& [extract, list] : {std::pair{"KPT_v08.xml", "Parcels"}, std::pair{"KPT_v09.xml", "Parcels"},
                                        std::pair{"extract_cadastral_plan_territory.xml", "land_records"}}) {
        SCOPED_TRACE(extract);
        const QString plan = repeatedParcels(extract, list, 3);
        const QString comments = ("<!--" + QString(1 << 20, 'x') + "-->").repeated(plan.size() * 4 / (1 << 20) + 1);
        const Imported whole = import((plan + comments).toUtf8(), "whole.xml");
        QString oneLine = plan;
        oneLine.replace(QRegularExpression("encoding=\"utf-8\"", QRegularExpression::CaseInsensitiveOption),
                        "encoding=\"windows-1251\"");
        oneLine.replace(QRegularExpression(">\\s+<"), "><");
        QString lines = oneLine;
        lines.replace("><", ">\r\n<");
        ASSERT_GT(lines.count('\n'), 10000);

        ASSERT_EQ(whole.tables.size(), 26);
        EXPECT_GT(whole.tables.first().size() + whole.tables.last().size(), 0);
        QString wide = lines;
        wide.replace("encoding=\"windows-1251\"", "encoding=\"UTF-16\"");
        const std::pair<const char*, QByteArray> variants[] = {
            {"utf-8.xml", plan.toUtf8()},
            {"one-line.xml", toAnsi(oneLine)},
            {"lines.xml", toAnsi(lines)},
            {"utf-16.xml", "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(wide.utf16()), int(wide.size() * 2))}};
        for (const auto& [name, bytes] : variants) {
            SCOPED_TRACE(name);
            const Imported batched = import(bytes, name);
            EXPECT_TRUE(batched.tables == whole.tables);
            EXPECT_EQ(batched.messages, whole.messages);
            EXPECT_TRUE(batched.steps == whole.steps);
        }

        // A byte that windows-1251 lacks, on a line of megabytes, is refused at its place.
        QByteArray damaged = toAnsi(oneLine);
        const int at = damaged.indexOf("</", damaged.size() / 2);
        damaged.insert(at, '\x98');
        EXPECT_THAT(errorOf([&] { import(damaged, "damaged.xml"); }),
                    HasText(Format("Строка 1, столбец %d: байты, недопустимые в кодировке windows-1251", at + 1)));
    }
}

} // namespace
} // namespace kivo::test
