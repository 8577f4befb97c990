#include "bench/support/measure.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/xml/export.h"
#include "tests/support/test_document.h"

namespace kivo {
namespace {

const QString root = "/forestDevelopmentProject";

/// The grouped tables of a project: style, path, and their columns below the path; "location:" marks a location.
struct Grouped {
    const char* style;
    const char* path;
    QStringList columns;
};

QStringList numbered(const char* prefix, int count, QStringList named = {}) {
    for (int index = named.size(); index < count; ++index)
        named << Format("%s%d", prefix, index);
    return named;
}

std::vector<Grouped> groupedTables() {
    QStringList prevention{"prevention/row/specialPurpose", "location:prevention/row/location"};
    for (const char* measure : {"treatmentTtrees", "pesticideApplication", "fertilizerUse", "improvingConditions",
                                "habitatProtection", "sowing", "usePheromones"})
        prevention << Format("prevention/row/%s/volume", measure) << Format("prevention/row/%s/annualVolume", measure);
    QStringList fire{"characteristicFireClasses/row/location"};
    fire[0].prepend("location:");
    for (const char* fireClass : {"I", "II", "III", "IV", "V"})
        fire << Format("characteristicFireClasses/row/areaFireClasses_%s", fireClass);
    fire << "characteristicFireClasses/row/area"
         << "characteristicFireClasses/row/middleClass";
    return {
        {"stDSP", "/general/distributionSpecialPurpose", numbered("row/c", 4)},
        {"stLandDistribution", "/general/landDistribution",
         numbered("row/c", 13, {"row/specialPurpose", "row/protectionCategory"})},
        {"stVolumeCuttingsWood", "/general/volumeCuttingsWood", numbered("row/c", 7)},
        {"stATR", "/general/averageTaxationRates",
         numbered("row/c", 17,
                  {"row/c0", "row/c1", "row/c2", "row/c3", "row/c4", "row/c5", "row/specialPurpose", "row/farm",
                   "row/tree"})},
        {"stPrevention", "/measures", prevention},
        {"stSanitaryRecreationalMeasures",
         "/measures/sanitaryRecreationalMeasures",
         {"row/sanritaryRecreationalMeasure", "row/specialPurpose", "location:row/location", "row/area", "row/volume",
          "row/liquidVolume", "row/businessVolume", "row/year", "row/rationale"}},
        {"stCharacteristicFireClasses", "/protection", fire},
        {"stAreaForestCare",
         "/measures/forestCare",
         {"row/farm", "row/tree", "row/area", "row/annualArea", "row/typeCare"}},
        {"stReforestationPlan",
         "/measures/reforestationPlan",
         {"row/landCategory", "row/synthetic", "row/sowing", "row/landing", "row/combined", "row/natural",
          "row/total"}},
        {"stLocationCuttings",
         "/measures/locationCuttings",
         {"row/specialPurpose", "location:row/location", "row/tree", "row/area", "row/averageVolume", "row/volume",
          "row/formCutting", "row/typeCutting", "row/samplePercentage", "row/reforestationMethod"}},
    };
}

QString column(const QString& path) {
    if (!path.startsWith("location:"))
        return Format("<Column Caption='.' XPath='%s'/>", path);
    const QString location = path.mid(9);
    QString parts;
    for (const char* part : {"subforestry", "tract", "quarter", "taxationUnit"})
        parts += Format("<Column Caption='.' XPath='%s/%s'/>", location, part);
    return Format("<Column Caption='.' XPath='%s' ControlType='ctGrid'>%s</Column>", location, parts);
}

/// A project of these tables with their numbered wrappers, declared in the namespaces that its prefixes use.
QString description() {
    QString controls = "<Item Caption='.' ControlType='ctOpenDialog' XPath='/WorkPath' ControlName='WorkPath'/>"
                       "<Item Caption='Версия' ControlType='ctComboBox' XPath='/version' OnChange='SetVersion'>"
                       "<Item Value='6' Name_='4.6'/></Item>";
    QString nodes, constants = "<Const XPath='/forestDevelopmentProject/@xmlns' CalcType='ctFixed' Source='urn:p'/>";
    for (int prefix = 0; prefix <= 15; ++prefix) {
        constants += Format("<Const XPath='/forestDevelopmentProject/@xmlns:ns%d' CalcType='ctFixed' "
                            "Source='urn:ns%d'/>",
                            prefix, prefix);
        nodes += Format("<SkipItem Const='true' Source='/forestDevelopmentProject/@xmlns:ns%d'/>", prefix);
    }
    for (const Grouped& table : groupedTables()) {
        const QString path = root + table.path;
        QString columns;
        for (const QString& part : table.columns)
            columns += column(root + '/' + part);
        controls += Format("<Item Caption='%s' ControlType='ctGrid' XPath='%s' IsNumberedTable='true'>%s</Item>",
                           table.style, path, columns);
        nodes += Format("<section Style='%s' Source='%s'/>", table.style, path);
    }
    return test::TestDocument::package(
        "<Item Caption='Страница'><Item Caption='Таблицы'>" + controls + "</Item></Item>",
        "<Consts>" + constants +
            "</Consts><XMLDocument PrimaryXSDNodeName='/forestDevelopmentProject' MainFilePrefix='Проект_'>"
            "<SkipItem Const='true' Source='/forestDevelopmentProject/@xmlns'/>" +
            nodes + "</XMLDocument>");
}

/// Stands of a few purposes, farms, trees and locations, with numbers in every numeric column.
QString cellOf(const Grouped& table, int column, int row) {
    const QString part = table.columns[column];
    if (part.startsWith("location:"))
        return Format("12=Северное#%d=Урочище#%d#%d#;", row % 7, row % 90, row % 40);
    static const QStringList purposes{"1=Защитные леса", "Эксплуатационные леса", "3=Резервные леса"};
    static const QStringList farms{"Хвойное", "Мягколиственное", "Твердолиственное"};
    if (part.contains("specialPurpose") || (column == 0 && QString(table.style) != "stAreaForestCare"))
        return purposes[row % 3];
    if (part.contains("farm") || (QString(table.style) == "stVolumeCuttingsWood" && column == 3))
        return farms[row % 3];
    if (part.contains("protectionCategory") || (QString(table.style) == "stDSP" && column == 1))
        return Format("%d=Категория %d", row % 9, row % 9);
    if (part.contains("row/tree") || part.contains("typeCutting") || part.contains("Measure") ||
        (QString(table.style) == "stVolumeCuttingsWood" && column == 2))
        return Format("%d=Вид %d", row % 11, row % 11);
    return QString::number(1 + row % 13) + ".25";
}

std::unique_ptr<test::TestDocument> project(const test::TempFolder& work, int rows) {
    EditorSettings settings;
    settings.fSignFile = false;
    auto form = std::make_unique<test::TestDocument>(test::TestDocument::Later(), "ForestDevelopmentProject/P.xml");
    form->schemaFile("Test.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:p' "
                                 "elementFormDefault='qualified'><xs:element name='forestDevelopmentProject'>"
                                 "<xs:complexType><xs:sequence><xs:any processContents='lax' namespace='##any' "
                                 "minOccurs='0' maxOccurs='unbounded'/></xs:sequence></xs:complexType></xs:element>"
                                 "</xs:schema>");
    form->build(description(), settings);
    (*form)->setWorkFolder(work.path());
    (*form)->setValue("/version", "4.6");
    for (const Grouped& table : groupedTables()) {
        std::vector<Row> cells(rows);
        for (int row = 0; row < rows; ++row)
            for (int index = 0; index < table.columns.size(); ++index)
                cells[row].push_back(Cell(cellOf(table, index, row)));
        (*form)[root + table.path].table()->setRows(std::move(cells));
    }
    return form;
}

/// Writes the project once and returns the shortest time of a few runs, and the document written.
double exportSeconds(test::TestDocument& form, QString* written) {
    ExportResult result;
    const double seconds = bench::seconds([&] { result = exportDocument(*form, {}, form.ui); });
    if (!result.errors.isEmpty() || result.document.isEmpty())
        throw EgxException("The project was not written. " + result.message());
    if (readFile(result.document).count("ns7:treeInfo") < 6)
        throw EgxException("The taxation rates were not written in full.");
    *written = result.document;
    return seconds;
}

} // namespace

KIVO_BENCHMARK(ForestProjectExport) {
    const test::TempFolder small, large;
    QString document;
    const std::unique_ptr<test::TestDocument> form = project(small, 5000);
    const double ours = exportSeconds(*form, &document);
    const double xmllint = bench::toolSeconds(
        "xmllint", {"--noout", "--nonet", "--schema", (*form)->description().PrimaryXSDFile, document});
    bench::reportRatio("forest project of 10 grouped tables of 5,000 rows, written and validated / xmllint --schema",
                       ours, xmllint, 3);
    const double tenTimes = exportSeconds(*project(large, 50000), &document);
    bench::reportRatio("the same with 50,000 rows a table / with 5,000", tenTimes, ours, 12);
}

} // namespace kivo
