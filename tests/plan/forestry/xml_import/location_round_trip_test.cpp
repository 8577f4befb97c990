#include "plan/document/forestry/location.h"
#include "plan/document/grid_text/grid_text.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "tests/plan/forestry/xml_import/round_trip.h"

// A location cell of a project goes out folded into the agency's one location and comes back as the records it was.

namespace kivo::test {
namespace {

using forest::ForestLocation;
using forest::Place;

const QString prevention = "/forestDevelopmentProject/measures/prevention";

/// The cell of one record, its subforestry and tract those of `known`.
QString record(const Place& known, bool tract, const char* quarter, const char* units, const char* cuttingArea) {
    return QString("%1#%2#%3#%4#%5;")
        .arg(known.subforestry, tract ? known.tract : QString(), quarter, units, cuttingArea);
}

TEST(ForestLocationRoundTrip, CellsOfOneTwoAndThreeRecordsComeBackAsTheyWentAndPrintAlike) {
    Example example("ForestDevelopmentProject46");
    LoadForestrys(example.document());
    Table& table = *example.document().ControlByXSDPath(prevention)->table();
    const int location = table.columnIndex(prevention + "/row/location");
    ASSERT_GE(location, 0);
    ASSERT_GT(table.rowCount(), 0);
    const Place known = ForestLocation::firstOf(table.text(0, location));
    ASSERT_TRUE(known.subforestry.contains('=') && known.tract.contains('=')) << table.text(0, location).toStdString();

    const QString cells[] = {
        record(known, true, "5", "1,2", ""),
        record(known, false, "5", "1", "7"),
        record(known, true, "5", "1,2", "") + record(known, true, "6", "4", ""),
        record(known, true, "5", "1", "7") + record(known, true, "6", "4", "8"),
        record(known, false, "5", "1", "") + record(known, false, "6", "4", "") + record(known, false, "9", "2,3", ""),
        record(known, true, "5", "1", "7") + record(known, true, "6", "4", "8") + record(known, true, "9", "2,3", "9"),
    };
    std::vector<Row> rows(std::size(cells), table.rows().front());
    for (std::size_t at = 0; at < rows.size(); ++at)
        rows[at][location] = Cell(cells[at]);
    table.setRows(rows);
    const ExportResult written = exportDocument(example.document(), {}, example.ui);
    ASSERT_TRUE(FileExists(written.document)) << written.errors.join('\n').toStdString();
    // The agency's location holds every record in one place: quarters "5,6", units "5(1),6(4)".
    const XmlDocument file = XmlDocument::load(written.document);
    EXPECT_EQ(file.root().select("//*[local-name()='prevention']//*[local-name()='location']").size(), rows.size());

    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm("ForestDevelopmentProject46", work, ui);
    ASSERT_TRUE(forest::ImportForestXML(*form, written.document).imported);
    const Table& read = *form->ControlByXSDPath(prevention)->table();
    ASSERT_EQ(read.rowCount(), int(rows.size()));
    const XmlNode description = table.column(location).xnode;
    for (int at = 0; at < read.rowCount(); ++at) {
        const QString cell = read.text(at, read.columnIndex(prevention + "/row/location"));
        EXPECT_EQ(cell, cells[at]);
        EXPECT_EQ(forest::forestLocationText(TVirtualGridXML(*form, cell, description)),
                  forest::forestLocationText(TVirtualGridXML(example.document(), cells[at], description)))
            << cells[at].toStdString();
    }
}

TEST(ForestLocationRoundTrip, AFoldedPlaceUnfoldsIntoTheRecordsThatFoldIntoIt) {
    // Each cell as a user types it, and the cell that the folded place gives back where the folding loses the records.
    const struct {
        const char* cell;
        const char* back;
    } cases[] = {
        {"1=С#2=Б#5#1,2#;", nullptr},
        {"1=С#2=Б#5#1#7;1=С#2=Б#6#4#8;", nullptr},
        {"1=С##5#1#;1=С##6#4#;1=С##9#2,3#;", nullptr},
        {"1=С#2=Б#5,6#1#;", nullptr},
        {"1=С#2=Б#5#1#;1=С#2=Б#5#3#;", nullptr},
        {"1=С#2=Б#5#1#7;1=С#2=Б#6#4#7;", "1=С#2=Б#5#1#7;1=С#2=Б#6#4#;"},
        {"1=С#2=Б#5#1,2#;1=С#2=Б#5#3#;", "1=С#2=Б#5#1#;1=С#2=Б#5#2#;1=С#2=Б#5#3#;"},
        {"С#2=Б#5#1#;", "=С#2=Б#5#1#;"},
    };
    for (const auto& [cell, back] : cases) {
        const Place folded = ForestLocation::fromCell(QString::fromUtf8(cell)).folded();
        const ForestLocation unfolded = ForestLocation::unfolded(folded);
        EXPECT_EQ(unfolded.cellText(), QString::fromUtf8(back ? back : cell)) << cell;
        const Place again = unfolded.folded();
        EXPECT_EQ(std::tuple(again.subforestry, again.tract, again.quarter, again.taxationUnit, again.cuttingArea),
                  std::tuple(folded.subforestry, folded.tract, folded.quarter, folded.taxationUnit, folded.cuttingArea))
            << cell << ": the agency's location stays as it was";
    }
}

TEST(ForestLocationRoundTrip, AFoldedPlaceThatHoldsMoreThanItsPartsStaysOneRecord) {
    const XmlDocument description =
        XmlDocument::parse("<Column XPath='/p/row/location'><Column XPath='/p/row/location/subforestry'/><Column "
                           "XPath='/p/row/location/quarter'/><Column XPath='/p/row/location/taxationUnit'/><Column "
                           "XPath='/p/row/location/area'/></Column>");
    TGridRecord column;
    column.xnode = description.root();
    const forest::NestedCell cell(column);
    const QString parts = "<subforestry id='1' name='С'/><quarter>5,6</quarter><taxationUnit>5(1),6(2)</taxationUnit>";
    EXPECT_EQ(cell.text(XmlDocument::parse(("<location>" + parts + "</location>").toUtf8()).root()),
              QString::fromUtf8("1=С#5#1#;1=С#6#2#;"));
    EXPECT_EQ(cell.text(XmlDocument::parse(("<location>" + parts + "<area>3</area></location>").toUtf8()).root()),
              QString::fromUtf8("1=С#5,6#5(1),6(2)#3;"));
}

// A place's forestry is filed anew from the lists by its subforestry; where the lists lack the subforestry, its cell
// keeps the file's own; where they give another forestry, the file's would be replaced, and the import names it by
// its section.
TEST(ForestLocationRoundTrip, AForestryThatTheListsGiveOtherwiseIsNamed) {
    const TempFolder files, work;
    const auto report = [&](const char* forestry, const char* subforestry) {
        return files.write("report.xml", QString(R"(<forestUsageReport><notWoodHarvesting><row><location>
  <forestry %1/><subforestry %2/><quarter>1</quarter><taxationUnit>2</taxationUnit></location><area>3</area>
  </row></notWoodHarvesting></forestUsageReport>)")
                                             .arg(forestry, subforestry)
                                             .toUtf8());
    };
    const struct {
        const char* forestry;
        const char* subforestry;
        bool named;
    } cases[] = {
        {"id='G_99001' name='Северное'", "id='G_U9901' name='Сосновское'", false},
        {"name='Северное'", "id='G_U9901' name='Сосновское'", false},
        {"id='G_00982' name='Сунженское'", "id='G_00983' name='Нестеровское'", false},
        {"id='G_99002' name='Озёрное'", "id='G_U9901' name='Сосновское'", true},
    };
    for (const auto& [forestry, subforestry, named] : cases) {
        ScriptedUi ui;
        std::unique_ptr<Document> form = emptyForm("ForestUsageReport", work, ui);
        const forest::ImportResult imported = forest::ImportForestXML(*form, report(forestry, subforestry));
        ASSERT_TRUE(imported.imported) << forestry;
        const QString said = imported.messages.join('\n');
        if (named)
            EXPECT_THAT(said, HasText(QString::fromUtf8("— 1 значение"))) << forestry;
        else
            EXPECT_EQ(said, everythingRead) << forestry;
        EXPECT_EQ(imported.notRead.contains("notWoodHarvesting/row/location/forestry"), named) << forestry;
    }
}

// What a report's header holds and the form does not take is named by the page of the header, not by the element.
TEST(ForestLocationRoundTrip, WhatAHeaderHoldsAndTheFormDoesNotTakeIsNamedByItsPage) {
    const TempFolder files, work;
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm("ForestUsageReport", work, ui);
    const forest::ImportResult imported = forest::ImportForestXML(
        *form, files.write("report.xml", QByteArray("<forestUsageReport><header><subject id='99' name='Область'/>"
                                                    "</header></forestUsageReport>")));
    ASSERT_TRUE(imported.imported);
    const QString said = imported.messages.join('\n');
    EXPECT_THAT(said, HasText(QString::fromUtf8("» — 1 значение")));
    EXPECT_THAT(said, testing::Not(HasText("«header»")));
}

// A section that the form does not know is named by the caption of the form's page it stands nearest, else by its
// element as a section of the file that the form has no place for, never by its element alone.
TEST(ForestLocationRoundTrip, ASectionThatTheFormDoesNotKnowIsNamedByWhereItStands) {
    const TempFolder files, work;
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm("ForestDevelopmentProject", work, ui);
    const forest::ImportResult imported = forest::ImportForestXML(
        *form, files.write("project.xml",
                           QByteArray("<forestDevelopmentProject><serviceInfo><version>4.2</version></serviceInfo>"
                                      "<pathologicalExamination><row><quarter>1</quarter><area>2</area></row>"
                                      "</pathologicalExamination><general><measures><pathologicalExamination>"
                                      "<row><quarter>3</quarter></row></pathologicalExamination></measures>"
                                      "</general></forestDevelopmentProject>")));
    ASSERT_TRUE(imported.imported);
    const QStringList said = imported.messages.join('\n').split('\n');
    EXPECT_TRUE(
        said.contains(QString::fromUtf8("«pathologicalExamination» (раздел файла, которого нет в форме) — 2 значения")))
        << said.join('\n').toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8("«Общие сведения» — 1 значение"))) << said.join('\n').toStdString();
}

} // namespace
} // namespace kivo::test
