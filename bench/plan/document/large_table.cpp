#include "bench/support/measure.h"
#include "plan/document/check/check.h"
#include "plan/document/storage/save.h"
#include "tests/support/test_document.h"

namespace kivo::bench {
namespace {

constexpr int columnCount = 30;

/// Required columns of five kinds in turn: a pattern, a length limit, a list, a date and a number.
QString description() {
    const char* kinds[] = {
        R"(Pattern="^\d{2}:\d{2}:\d{7}:\d+$">)",
        R"(ControlType="ctTextEdit" MaxLength="255">)",
        R"(ControlType="ctComboBox"><Item Value="1" Name_="Сосна"/><Item Value="2" Name_="Берёза"/>)",
        R"(ControlType="ctDateEdit">)",
        R"(Sum="">)",
    };
    QString text = R"(<Item Caption="Выделы" ControlType="ctGrid" XPath="/project/units">)";
    for (int i = 0; i < columnCount; ++i)
        text +=
            QString(R"(<Column XPath="/project/units/row/c%1" required="true" %2</Column>)").arg(i).arg(kinds[i % 5]);
    return text + "</Item>";
}

std::vector<Row> sampleRows(int count) {
    std::vector<Row> rows(count);
    for (int row = 0; row < count; ++row) {
        const Cell values[] = {"50:12:0010203:" + QString::number(row), "Выдел " + QString::number(row), "Берёза",
                               "21.03.2024", row * 0.37};
        for (int column = 0; column < columnCount; ++column)
            rows[row].push_back(values[column % 5]);
    }
    return rows;
}

struct Times {
    double save, load, check, xmllint;
};

Times measure(int rowCount, bool withXmllint) {
    test::TestDocument doc(description());
    Table& table = *doc->tableByXSDPath("/project/units");
    table.setRows(sampleRows(rowCount));
    const QString file = doc.folder.path(dataFileName);
    Times times;
    times.save = seconds([&] { SaveNamedData(*doc, file, false); });
    times.load = seconds([&] {
        table.setRowCount(0);
        LoadFromXML(*doc, file, doc.ui);
    });
    times.check = seconds([&] {
        if (!TestControls(*doc).passed() || table.rowCount() != rowCount)
            throw EgxException("the sample must load whole and pass the check");
    });
    times.xmllint = withXmllint ? toolSeconds("xmllint", {"--noout", file}) : 0;
    return times;
}

KIVO_BENCHMARK(LargeTable) {
    const Times large = measure(10000, true);
    // Growth is measured upwards: a small table fits in memory that the allocator already holds, and so loads cheaper.
    const Times larger = measure(40000, false);
    reportRatio("load 10,000 x 30 cells / xmllint", large.load, large.xmllint, 3);
    reportRatio("check 10,000 x 30 cells / xmllint", large.check, large.xmllint, 3);
    reportRatio("save 10,000 x 30 cells / xmllint", large.save, large.xmllint, 3);
    reportRatio("load 40,000 rows / 10,000 rows", larger.load, large.load, 6);
    reportRatio("check 40,000 rows / 10,000 rows", larger.check, large.check, 6);
    reportRatio("save 40,000 rows / 10,000 rows", larger.save, large.save, 6);
}

} // namespace
} // namespace kivo::bench
