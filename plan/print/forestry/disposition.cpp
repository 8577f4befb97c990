// "stTableDisposition": the location of a forest declaration's objects, two tables for each in front of "КонецТр".

#include "plan/print/forestry/disposition.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/document/forestry/point_runs.h"
#include "plan/print/form_values.h"

namespace kivo {

namespace {

const QString endMark = "КонецТр";

double numberIn(const QString& text) {
    return TryStrToFloat(Trim(text)).value_or(0);
}

/// The harvest table's volume column: the one whose path ends with "area", else the sixth.
int harvestColumn(const Table& harvest) {
    for (int column = 0; column < harvest.columnCount(); ++column)
        if (harvest.column(column).XSDPath.endsWith("/area"))
            return column;
    return 6;
}

docx::Table tableBeforeEnd(docx::Document& word, int rows, int columns) {
    const int at = word.bookmark(endMark).range().start();
    docx::Table table = word.range(at, at).addTable(rows, columns);
    table.setBorders(true, true);
    table.setFormat({.alignment = docx::Alignment::Center});
    word.range(word.bookmark(endMark).range().start(), word.bookmark(endMark).range().start()).insertAfter("\r");
    return table;
}

/// The object's number and areas; an area left 0 is the wood harvested on the object.
void writeSummary(docx::Document& word, const Table& lines, const Table* harvest, const forest::PointRun& object,
                  const QString& number) {
    const double overallArea = numberIn(lines.text(object.first, 7));
    const double usageArea = numberIn(lines.text(object.first, 8));
    docx::Table summary = tableBeforeEnd(word, 3, 3);
    summary.cell(1, 1).merge(summary.cell(1, 3));
    summary.cell(1, 1).setText("Лесосека (объект)");
    summary.cell(2, 1).setText("Номер");
    summary.cell(2, 2).setText("Площадь (общая), га");
    summary.cell(2, 3).setText("Площадь эксплуатационная, га\r(указывается только для лесосек)");
    summary.cell(3, 1).setText(number);
    summary.cell(3, 2).setText(FloatToStr(overallArea));
    summary.cell(3, 3).setText(FloatToStr(usageArea));
    double harvested = 0;
    if (harvest && harvest->rowCount() > 0) {
        const int volume = harvestColumn(*harvest);
        for (int row = 0; row < harvest->rowCount(); ++row)
            if (EqualText(Trim(harvest->text(row, 1)), number))
                harvested += numberIn(harvest->text(row, volume));
    }
    if (overallArea == 0)
        summary.cell(3, 2).setText(FloatToStr(harvested));
    if (usageArea == 0)
        summary.cell(3, 3).setText(FloatToStr(harvested));
}

/// The explication's headings above its binding lines and the object's own.
void writeHeadings(docx::Table explication, int ties) {
    explication.cell(1, 1).merge(explication.cell(1, 7));
    explication.cell(1, 1).setText("Экспликация лесного объекта");
    explication.cell(3, 6).setText("Долгота (X)");
    explication.cell(3, 7).setText("Широта (Y)");
    explication.cell(2, 6).merge(explication.cell(2, 7));
    explication.cell(2, 6).setText("Координата начальной точки (столба) линии (WGS-84)\r(для лесных участков, "
                                   "расположенных на землях обороны и безопасности система координат ГСК-2011)");
    const std::pair<int, const char*> headings[] = {{5, "Длина линий, м"},
                                                    {4, "Направление линий, румбы (азимуты)"},
                                                    {3, "Номер следующей точки (столба) линии"},
                                                    {2, "Номер начальной точки (столба) линии"},
                                                    {1, "Номер лесосеки (объекта)"}};
    for (const auto& [column, text] : headings) {
        explication.cell(2, column).merge(explication.cell(3, column));
        explication.cell(2, column).setText(text);
    }
    explication.cell(4, 1).merge(explication.cell(4, 7));
    explication.cell(4, 1).setText("Привязка");
    explication.cell(ties + 5, 1).merge(explication.cell(ties + 5, 7));
    explication.cell(ties + 5, 1).setText("Лесосека (объект)");
}

/// The object's lines: those that tie it to the binding point, then its own.
void writeExplication(const BookmarkJob& job, const Table& lines, const forest::PointRun& object, const QString& number,
                      const QString& binding) {
    docx::Document& word = job.print.word();
    // Only the leading run of lines from the binding point ties the object to it; a later line from that point
    // is one of its own.
    const bool tied = lines.text(object.first, 1) == binding;
    int ties = 0;
    if (tied)
        while (object.first + ties <= object.last && lines.text(object.first + ties, 1) == binding)
            ++ties;
    const int own = object.last - object.first + 1 - ties;
    const int above = !tied && object.first > 0 ? 1 : 0;
    docx::Table explication = tableBeforeEnd(word, 5 + ties + own + above, 7);
    explication.setFont({.size = 8});
    auto writeLine = [&](int row, int line, bool numbered) {
        job.print.Progress.SetText(QString("строка %1").arg(line));
        if (numbered)
            explication.cell(line, 1).setText(number);
        for (int column = 1; column <= 6; ++column)
            explication.cell(line, column + 1).setText(lines.text(row, column));
    };
    for (int tie = 0; tie < ties; ++tie)
        writeLine(object.first + tie, tie + 5, false);
    int line = ties + 6;
    for (int row = object.first + ties - above; row <= object.last; ++row)
        writeLine(row, line++, true);

    writeHeadings(explication, ties);
    for (int tie = 0; tie < ties; ++tie)
        if (lines.text(object.first + tie, 1) == "0")
            explication.cell(tie + 5, 1).setText(number);
}

} // namespace

void fillDispositionTables(const BookmarkJob& job) {
    Document& form = job.print.form;
    const Table* lines = gridAt(form, job.source);
    if (!gridAt(form, "/forestDeclaration/otherUsageObjects") || !lines)
        return;

    const int n = lines->rowCount();
    const std::vector<forest::PointRun> objects = forest::pointRuns(*lines, 1);
    auto numberOf = [&](const forest::PointRun& object) { return Trim(lines->text(object.first, 0)); };
    if (n > 0) {
        gxPrint(QString("1.Число объектов: %1").arg(objects.size()));
        for (size_t index = 0; index < objects.size(); ++index)
            gxPrint(QString("%1. (%2) от %3 до %4")
                        .arg(index)
                        .arg(numberOf(objects[index]))
                        .arg(objects[index].first)
                        .arg(objects[index].last));
    }
    gxPrint(QString("# Число объектов: %1").arg(objects.size()));
    if (objects.empty())
        return;

    docx::Document& word = job.print.word();
    const QString binding = isBlank(form.settings.NumBinding) ? QString("0") : form.settings.NumBinding;
    const Table* harvest = gridAt(form, "/forestDeclaration/harvestingWood");
    for (const forest::PointRun& object : objects) {
        const QString number = numberOf(object);
        writeSummary(word, *lines, harvest, object, number);
        writeExplication(job, *lines, object, number, binding);
    }
}

} // namespace kivo
