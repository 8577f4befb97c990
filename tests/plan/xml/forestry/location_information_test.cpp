#include "plan/xml/finishing/finishing_passes.h"
#include "plan/xml/forestry/location_information.h"
#include "tests/plan/xml/forestry/forest_form.h"

#include <geos_c.h>

namespace kivo::test {
namespace {

using namespace kivo::forest;

const QString coordinates = "/forestDeclaration/coordTable";
const QStringList coordinateColumns{"row/objectNumber",  "row/numberBegin", "row/numberEnd",
                                    "row/lineDirection", "row/lineLength",  "row/longitude",
                                    "row/latitude",      "row/overallArea", "row/usageArea"};
const QString harvesting = "/forestDeclaration/harvestingWood";
const QString objects = "/forestDeclaration/harvestingObject";
const QStringList wide = wideColumns;

class Declaration : public ForestForm {
public:
    explicit Declaration(const QString& kind = "Forest/ForestDeclaration.xml")
        : ForestForm(field("ctTextEdit", "/forestDeclaration/header/forestry") + grid(coordinates, coordinateColumns) +
                         grid(harvesting, wide) + grid(objects, wide),
                     kind) {
        (*this)->setValue("/forestDeclaration/header/forestry", "7=Северное");
    }
};

TEST(LocationInformation, ObjectsRunBetweenEmptyRows) {
    Declaration form;
    form.rows(coordinates, {{"", ""},
                            {"A", "0", "1", "СВ 10", "12.5", "55.1234567", "6543210.126", "", "2"},
                            {"", " 1 ", "2", "", "x", "", "37"},
                            {"", "2", "0"},
                            {},
                            {"B", "1", "2"},
                            {"", "2", "1"},
                            {},
                            {},
                            {"C", "1", "2"}});
    form.rows(harvesting, {{"1", "A", "", "", "12", "1", "", "", "1.5"},
                           {"2", "B", "", "", "15", "3", "", "", "0.0000004"},
                           {"3", "B", "", "", "12", "2", "", "", "0.0000004"}});
    form.rows(objects, {{"1", "", "11=Лесное", "5=Ближнее"}});
    form.write(WriteLocationInformation, "<n/>");
    EXPECT_EQ(form.values("row/objectNumber"), "A B");
    EXPECT_EQ(form.values("row/overallArea | row/usageArea"), "1.5 2 0 0");
    EXPECT_EQ(form.values("row[1]/binding/row/numberBegin"), "0");
    EXPECT_EQ(form.values("row[1]/explication/row/numberBegin"), " 1  2");
    EXPECT_EQ(form.values("row[1]/binding/row/*[position() > 4]"), "12.5 55.123457 6543210.13");
    EXPECT_EQ(form.values("row[1]/explication/row[1]/*[position() > 4]"), "0 0 37");
    EXPECT_EQ(form.errors.size(), 1);
    EXPECT_THAT(form.errors.value(0), HasText("«x» не число"));
    EXPECT_EQ(form.write(WriteLocationInformation, "<n/>").section("</location>", 0, 0),
              "<row><location><ct:forestry id='7' name='Северное'/><ct:subforestry id='11' name='Лесное'/>"
              "<ct:tract id='5' name='Ближнее'/><ct:quarter>12,15</ct:quarter>"
              "<ct:taxationUnit>12(1, 2); 15(3)</ct:taxationUnit><ct:cuttingArea/>");

    form->settings.NumBinding = "7";
    form.write(WriteLocationInformation, "<n/>");
    EXPECT_EQ(form.values("row[1]/binding/row/numberBegin"), "");
}

// Typed numbers of up to twenty digits are filed as typed, and a total of areas is summed in decimals.
TEST(LocationInformation, LongNumbersAreFiledDigitForDigit) {
    Declaration form;
    form.rows(coordinates, {{"A", "0", "1", "СВ 10", "123456789012345678.77", "55.1", "37.1", "1234567890.123456",
                             "9999999999.999999"},
                            {"", "1", "0"},
                            {},
                            {"B", "0", "1"},
                            {"", "1", "0"}});
    form.rows(harvesting,
              {{"1", "B", "", "", "12", "1", "", "", "1234567890"}, {"2", "B", "", "", "12", "2", "", "", "0.123456"}});
    form.write(WriteLocationInformation, "<n/>");
    EXPECT_EQ(form.values("row/overallArea | row/usageArea"),
              "1234567890.123456 9999999999.999999 1234567890.123456 1234567890.123456");
    EXPECT_EQ(form.values("row[1]/binding/row/lineLength"), "123456789012345678.77");
}

// What is typed is filed whole: a long object number, and an area with more decimals than the schema takes, which the
// check names.
TEST(LocationInformation, NothingTypedIsCut) {
    Declaration form;
    const QString number = "ЛС-12 " + QString(60, u'7');
    form.rows(coordinates, {{number, "0", "1", "", "", "", "", "1.1234567", "2"}, {"", "1", "0"}});
    form.write(WriteLocationInformation, "<n/>");
    EXPECT_EQ(form.values("row/objectNumber"), number);
    EXPECT_EQ(form.values("row/explication/row/objectNumber"), number);
    EXPECT_EQ(form.values("row/overallArea | row/usageArea"), "1.1234567 2");
}

TEST(LocationInformation, TheFormatAndTheKindChooseTheLocation) {
    Declaration form("Forest/ForestDeclaration44.xml");
    form.rows(coordinates, {{"A", "1"}});
    form.write(WriteLocationInformation, "<n/>");
    EXPECT_EQ(form.names("row/location/*"), "ns1:forestry ns1:quarter ns1:taxationUnit ns1:cuttingArea");

    const QString base = "/forestReforestation/conditionsLocationForestArea/";
    ForestForm project(field("ctTextEdit", base + "location/forestry") +
                           field("ctTextEdit", base + "location/subforestry") +
                           field("ctTextEdit", base + "location/tract") + field("ctTextEdit", base + "quarter") +
                           grid("/forestReforestation/coordTable", coordinateColumns),
                       "Forest/ForestReforestation.xml");
    project->setValue(base + "location/forestry", "1=Северное");
    project->setValue(base + "quarter", "12");
    project.rows("/forestReforestation/coordTable", {{"A", "1"}});
    EXPECT_EQ(project.write(WriteLocationInformation, "<n/>").section("</location>", 0, 0),
              "<row><location><ct:forestry id='1' name='Северное'/><ct:subforestry id='' name=''/>"
              "<ct:quarter>12</ct:quarter>");

    ForestForm other(grid("/forestReforestation/coordTable", coordinateColumns), "Forest/Other.xml");
    other.rows("/forestReforestation/coordTable", {{"A", "1"}});
    EXPECT_EQ(other.write(WriteLocationInformation, "<n/>").left(30), "<row><objectNumber>A</objectNu");
}

/// The area of a ring through these points, as GEOS computes it.
double geosArea(const QStringList& points) {
    const QString wkt = "POLYGON((" + (points + points.mid(0, 1)).join(", ") + "))";
    const GEOSContextHandle_t geos = GEOS_init_r();
    GEOSGeometry* ring = GEOSGeomFromWKT_r(geos, wkt.toUtf8().constData());
    double area = 0;
    GEOSArea_r(geos, ring, &area);
    GEOSGeom_destroy_r(geos, ring);
    GEOS_finish_r(geos);
    return area;
}

TEST(LocationInformation, EachAreasExplicationEnclosesItsUsageArea) {
    Declaration form;
    // Two cutting areas in metres with a binding point apart; their areas come from the harvesting rows.
    form.rows(coordinates, {{"1", "0", "1", "", "", "1330400.10", "475200.20"},
                            {"", "1", "2", "", "", "1330410.00", "475210.00"},
                            {"", "2", "3", "", "", "1330510.00", "475210.00"},
                            {"", "3", "4", "", "", "1330510.00", "475310.00"},
                            {"", "4", "1", "", "", "1330410.00", "475310.00"},
                            {},
                            {"2", "1", "2", "", "", "1331000.00", "476000.00"},
                            {"", "2", "3", "", "", "1331040.25", "476000.00"},
                            {"", "3", "1", "", "", "1331040.25", "476030.50"}});
    form.rows(harvesting, {{"1", "1", "", "", "12", "1", "", "", "0.6"},
                           {"2", "1", "", "", "12", "2", "", "", "0.4"},
                           {"3", "2", "", "", "15", "3", "", "", "0.06138125"}});
    const QString written = form.write(WriteLocationInformation, "<n/>");
    for (const XmlNode& row : form.output.root().select("row")) {
        QStringList ring;
        for (const XmlNode& point : row.select("explication/row"))
            ring << point.child("longitude").text() + ' ' + point.child("latitude").text();
        const double usage = row.child("usageArea").text().toDouble();
        EXPECT_NEAR(geosArea(ring) / 10000, usage, 5e-7) << row.child("objectNumber").text();
    }
    EXPECT_EQ(form.values("row/usageArea"), "1 0.061381");

    // The same, judged by OGR from the written XML alone.
    const TempFolder folder;
    const QString file =
        folder.write("declaration.xml", ("<R xmlns:ct='urn:c' xmlns:ns1='urn:n'>" + written + "</R>").toUtf8());
    const ProcessResult judged =
        runTool("/usr/bin/python3", {sourcePath("tests/plan/xml/cutting_area_rings.py"), file});
    EXPECT_EQ(judged.exitCode, 0) << judged.output.toStdString() << judged.errors.toStdString();
    EXPECT_EQ(QString::fromUtf8(judged.output).count(" points)"), 2) << judged.output.toStdString();
}

// Finishing spares the points, which their writer makes as finishing would leave them: blanks, empty cells and the
// form's line breaks included.
TEST(LocationInformation, ThePointsAreWrittenAsFinishingLeavesThem) {
    Declaration form;
    form.rows(coordinates, {{"A", "0", "1", "СВ$$10", "12.5", "55.1", "37.2"},
                            {"", " 1 ", "", "  ", "", "55.2", "37.3"},
                            {"", "2", "0$$", "", "3"},
                            {},
                            {"B$$", "1", "2"}});
    TObjXML run(*form, form.ui, {});
    form.write(run, WriteLocationInformation, "<n/>");
    ASSERT_EQ(run.keptWhole.size(), 3u);
    const XmlDocument spared = std::move(form.output);
    form.write(WriteLocationInformation, "<n/>");
    const auto finished = [&](XmlNode root, const KeptWhole& kept) {
        finishDocument(
            *form, root, [](const QString&) { return QString(); }, kept);
        return root.markup();
    };
    EXPECT_EQ(finished(spared.root(), run.keptWhole), finished(form.output.root(), {}));
    EXPECT_EQ(form.values("row[1]/explication/row[2]/numberEnd"), "0\r\n");
}

} // namespace
} // namespace kivo::test
