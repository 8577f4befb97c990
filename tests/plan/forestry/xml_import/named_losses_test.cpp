#include "framework/core/text.h"
#include "plan/document/check/check.h"
#include "plan/document/forestry/lists.h"
#include "plan/xml/export.h"
#include "tests/support/example.h"
#include "tests/support/test.h"

#include <QRegularExpression>

// What the writers of coordinate tables and report lines leave out, the check names by its cell; what they file, it
// leaves alone.

namespace kivo::test {
namespace {

/// A row of a table by the last steps of its columns' paths.
using Cells = std::vector<std::pair<const char*, QString>>;

void setRows(Table& table, const std::vector<Cells>& rows) {
    std::vector<Row> cells(rows.size(), Row(table.columnCount()));
    table.setRows(cells);
    for (int row = 0; row < int(rows.size()); ++row)
        for (const auto& [step, text] : rows[row]) {
            int column = -1;
            for (int c = 0; c < table.columnCount() && column < 0; ++c)
                if (table.column(c).XSDPath.endsWith(QString("/") + step))
                    column = c;
            ASSERT_GE(column, 0) << step;
            table.setCell(row, column, text == "true" || text == "false" ? Cell(text == "true") : Cell(text));
        }
}

/// The cells of the table that the check says will be lost, as "row column".
QStringList namedLosses(Document& document, const TComplexControl* control) {
    static const QRegularExpression cell(QString::fromUtf8("строка (\\d+), колонка \"([^\"]+)\": (.*)"));
    QStringList named;
    for (const CheckFinding& finding : TestControls(document).findings)
        for (const QString& line : finding.text.split('\n'))
            if (const QRegularExpressionMatch match = cell.match(line);
                finding.control == control && match.hasMatch() &&
                (match.captured(3).contains(QString::fromUtf8("потерян")) ||
                 match.captured(3).contains(QString::fromUtf8("не будут записаны"))))
                named << match.captured(1) + " " + match.captured(2);
    return named;
}

TEST(ForestCheck, NamesThePointsAndReportValuesThatTheWritersLeaveOut) {
    const QString layoutObject = "Линия электропередачи воздушная, кабельная всех классов напряжения";
    const struct {
        const char* kind;
        const char* table;
        std::vector<Cells> rows;
        QStringList named;
        const char* field = nullptr; // the cutting area of a description
    } cases[] = {
        // An object's number and areas come from its first point; a record without a point, and every record after
        // two of them, is not filed.
        {"ForestDeclaration",
         "/forestDeclaration/coordTable",
         {{{"objectNumber", "1"}, {"numberBegin", "1"}, {"longitude", "40.1"}, {"overallArea", "2"}},
          {{"objectNumber", "1"}, {"numberBegin", "2"}, {"longitude", "40.2"}, {"overallArea", "3"}},
          {{"longitude", "40.3"}},
          {},
          {{"objectNumber", "2"}, {"numberBegin", "1"}, {"longitude", "40.4"}}},
         {"2 Общая площадь, га", "3 Долгота", "5 Объект"}},
        // A plot design files an object's points with the layout row that names it, once.
        {"ForestPlotDesignDocumentation",
         "/forestPlotDesignDocumentation/coordTable",
         {{{"name", layoutObject}, {"numberBegin", "1"}, {"longitude", "40.1"}},
          {},
          {{"name", "Склад"}, {"numberBegin", "1"}, {"longitude", "40.2"}},
          {},
          {{"name", layoutObject}, {"numberBegin", "1"}, {"longitude", "40.3"}}},
         {"3 Объект", "5 Объект"}},
        // A description files the points of its own cutting area; of several, the export asks which.
        {"ForestTaxationDescriptionCuttingArea",
         "/pilTaxationDescriptionCuttingArea/coordTable",
         {{{"name", "1"}, {"numberPoint", "0"}}, {{"numberPoint", "1"}}},
         {"1 Объект"},
         "2"},
        {"ForestTaxationDescriptionCuttingArea",
         "/pilTaxationDescriptionCuttingArea/coordTable",
         {{{"name", "1(1)"}, {"numberPoint", "0"}}, {{"numberPoint", "1"}}},
         {},
         "1"},
        {"ForestTaxationDescriptionCuttingArea",
         "/pilTaxationDescriptionCuttingArea/coordTable",
         {{{"name", "1"}, {"numberPoint", "0"}}, {{"name", "2"}, {"numberPoint", "1"}}},
         {},
         "3"},
        // A rate from the classifier files its own code and unit; a line without a subforestry files none.
        {"ForestFireSecurity",
         "/forestFireSecurity/fireSecurity",
         {{{"numberLine", "1"},
           {"reportRate", "103=Эксплуатация лесных дорог, предназначенных для охраны лесов от пожаров"},
           {"codeLine", "999"},
           {"unitType", "Километр"},
           {"value", "1"}},
          {{"numberLine", "2"},
           {"reportRate", "103=Эксплуатация лесных дорог, предназначенных для охраны лесов от пожаров"},
           {"codeLine", "012"},
           {"unitType", "га"},
           {"noSubFor", "true"},
           {"subforestry", "G_U9901=Сосновское"},
           {"value", "1"}},
          {{"numberLine", "3"},
           {"reportRate", "Свой показатель"},
           {"codeLine", "299"},
           {"unitType", "Гектар"},
           {"value", "1"}}},
         {"1 Код строки", "2 Единица измерения", "2 Участковое лесничество"}},
    };
    for (const auto& [kind, path, rows, named, field] : cases) {
        Example example(kind);
        Document& document = example.document();
        LoadForestrys(document);
        TComplexControl* control = document.ControlByXSDPath(path);
        ASSERT_TRUE(control && control->table()) << path;
        setRows(*control->table(), rows);
        if (field)
            document.setValue("/pilTaxationDescriptionCuttingArea/cuttingArea", field);
        EXPECT_EQ(namedLosses(document, control).join(", "), named.join(", ")) << kind << " " << field;
    }
}

} // namespace
} // namespace kivo::test
