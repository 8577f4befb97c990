#include "plan/graphics/protocol.h"

#include "framework/core/text.h"

namespace kivo {

namespace {

struct ReportRow {
    enum class Kind { Title, Plain, Header, Check, Finding };
    Kind kind;
    QString text;
    QString resume;
};
using Kind = ReportRow::Kind;

/// Findings that follow one another share a row.
void WriteReportItem(const AnalysisItem& item, std::vector<ReportRow>& rows, bool header, bool newRow) {
    if (item.items.empty() && item.Resume == verdict::passed)
        return;
    if (!item.Caption.isEmpty())
        rows.push_back({header ? Kind::Header : Kind::Check, Trim(QString(item.Caption).remove("()")), item.Resume});
    else if (newRow)
        rows.push_back({Kind::Finding, item.Text});
    else
        rows.back().text += "\n" + item.Text;

    bool afterFinding = false;
    for (const AnalysisItem& child : item.items) {
        WriteReportItem(child, rows, false, !afterFinding);
        afterFinding = afterFinding || !child.Text.isEmpty();
    }
}

std::vector<ReportRow> rowsOf(const AnalysedParcel& parcel, int number) {
    QString title = Format("Объект №%d ", number);
    for (const QString& name : {parcel.ObjectType, parcel.CadastralNumber, parcel.Definition})
        if (!name.isEmpty())
            title += name + " ";
    std::vector<ReportRow> rows{{Kind::Title, title}};
    if (!parcel.Area.isEmpty())
        rows.push_back({Kind::Plain, "Площадь (кв.м): " + parcel.Area});
    for (const AnalysisItem& item : parcel.items)
        WriteReportItem(item, rows, true, true);
    return rows;
}

void writeRow(docx::Table& table, int number, const ReportRow& row) {
    constexpr unsigned twentyPercentGrey = 0xCCCCCC;
    docx::Cell text = table.cell(number, 1);
    docx::Cell resume = table.cell(number, 2);
    text.setText(row.text);
    text.setFont({.bold = row.kind != Kind::Plain && row.kind != Kind::Finding,
                  .italic = row.kind == Kind::Header || row.kind == Kind::Finding});
    resume.setText(row.resume);
    if (row.kind == Kind::Header) {
        text.setShading(twentyPercentGrey);
        resume.setShading(twentyPercentGrey);
    }
}

} // namespace

docx::Document WriteAnalysisReport(const std::vector<AnalysedParcel>& results) {
    docx::Document report;
    int number = 0;
    for (const AnalysedParcel& parcel : results) {
        if (++number > 1)
            report.addSection();
        const std::vector<ReportRow> rows = rowsOf(parcel, number);
        docx::Table table = report.appendTable(static_cast<int>(rows.size()), {370, 100});
        for (int row = 0; row < std::ssize(rows); ++row)
            writeRow(table, row + 1, rows[row]);
    }
    return report;
}

} // namespace kivo
