#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/forestry/session/session.h"
#include "plan/forestry/workbook/import.h"
#include "plan/xml/export.h"
#include "platform/office/libre_office.h"
#include "tests/support/example.h"

#include <QDirIterator>

using namespace kivo;
using namespace kivo::test;

namespace {

/// The agency's schemas with their imports written with "/", which xmllint needs.
QString agencySchema(const TempFolder& folder, const QString& schema) {
    const QString from = agencyPath("forestry/xsd");
    for (QDirIterator files(from, {"*.xsd"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString file = files.next();
        folder.write(file.mid(from.size() + 1), QString::fromUtf8(readFile(file)).replace('\\', '/').toUtf8());
    }
    return folder.path(schema);
}

/// Exports the declaration and lets xmllint judge it against the agency's schema, where that is at hand.
void expectTheAgencyAccepts(Example& example) {
    const ExportResult result = exportDocument(example.document(), {}, example.ui);
    ASSERT_TRUE(FileExists(result.document)) << result.errors.join('\n').toStdString();
    if (!haveAgencyData())
        return;
    TempFolder schemas;
    const ProcessResult lint =
        runTool("xmllint", {"--noout", "--nonet", "--schema",
                            agencySchema(schemas, "forestDeclaration/4.3/forestDeclaration.xsd"), result.document});
    EXPECT_EQ(lint.exitCode, 0) << QString::fromUtf8(lint.errors).toStdString();
}

} // namespace

TEST(ForestWorkbook, AnOpenDocumentBookFillsADeclarationThatTheAgencysSchemaAccepts) {
    if (office::findOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    Example example("ForestDeclaration");
    const QString templatePath = forest::workbookTemplatePath(example.document().description());
    ASSERT_TRUE(FileExists(templatePath));

    xlsx::Workbook book = xlsx::Workbook::load(templatePath);
    xlsx::Sheet& wood = *book.findSheet("Приложение 1 Объем");
    const QStringList woodRow = {"1", "Сосновское", "Урочище Светлое", "12", "3", "2.5", "выборочная", "спелых", "",
                                 "С", "м3"};
    for (int row = 4; row <= 5; ++row) {
        for (int column = 1; column <= woodRow.size(); ++column)
            wood.setValue(row, column, woodRow[column - 1]);
        wood.setValue(row, 12, 10.125 * (row - 3));
    }
    wood.setFormula(6, 6, "F4+F5"); // a formula: its value, as Calc computes it
    for (int column = 1; column <= woodRow.size(); ++column)
        if (column != 6)
            wood.setValue(6, column, woodRow[column - 1]);
    wood.setValue(6, 12, 1.0);
    book.save(example.folder.path("book.xlsx"));
    const QString fods =
        office::convertWorkbook(example.folder.path("book.xlsx"), "fods", example.folder.path("f")).value(0);
    ASSERT_FALSE(fods.isEmpty());

    const xlsx::Workbook read = forest::openImportBook(fods);
    const xlsx::Workbook pattern = xlsx::Workbook::load(templatePath);
    forest::ImportSession session(example.document().description());
    int sheet = 0;
    for (int number = 1; number <= read.sheetCount(); ++number)
        if (read.sheet(number).name() == "Приложение 1 Объем")
            sheet = number;
    ASSERT_GT(sheet, 0);
    forest::ImportExcelWorkbook(session, example.document(), read, sheet, pattern, example.ui);
    EXPECT_EQ(session.errors().join('\n'), "");

    const Table& rows = *example.document().tableByXSDPath("/forestDeclaration/harvestingWood");
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.text(2, 8), "5");      // 2.5 + 2.5, recalculated
    EXPECT_EQ(rows.text(0, 14), "10.12"); // half to even
    EXPECT_EQ(rows.text(1, 14), "20.25");
    expectTheAgencyAccepts(example);
}

TEST(ForestWorkbook, TheShippedSampleBookFillsTheDeclarationExample) {
    const QString sample = productPath("XSDSchemes/Forest/Примеры") + "/Книга лесной декларации.";
    ASSERT_TRUE(FileExists(sample + "xlsx"));
    std::vector<QString> books = {sample + "xlsx"};
    if (!office::findOffice().isEmpty())
        books.push_back(sample + "fods");
    for (const QString& path : books) {
        Example example("ForestDeclaration");
        const xlsx::Workbook book = forest::openImportBook(path);
        const xlsx::Workbook pattern =
            xlsx::Workbook::load(forest::workbookTemplatePath(example.document().description()));
        forest::ImportSession session(example.document().description());
        for (int number = 1; number <= book.sheetCount(); ++number)
            if (book.sheet(number).name().startsWith("Приложение 1"))
                forest::ImportExcelWorkbook(session, example.document(), book, number, pattern, example.ui);
        EXPECT_EQ(session.errors().join('\n'), "") << path.toStdString();
        const Table& wood = *example.document().tableByXSDPath("/forestDeclaration/harvestingWood");
        ASSERT_EQ(wood.rowCount(), 2) << path.toStdString();
        EXPECT_EQ(wood.text(1, 14), "80.5");
        EXPECT_EQ(example.document().tableByXSDPath("/forestDeclaration/harvestingObject")->rowCount(), 1);
        expectTheAgencyAccepts(example);
    }
}
