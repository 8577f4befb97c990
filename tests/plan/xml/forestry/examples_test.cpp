#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/check/check.h"
#include "plan/document/forestry/lists.h"
#include "plan/xml/export.h"
#include "plan/xml/forestry/inspector_applicant.h"
#include "tests/support/example.h"

namespace kivo::test {
namespace {

/// Each shipped example and the agency's schema that judges it, below "forestry/xsd"; empty where ours alone does.
const std::pair<const char*, const char*> examples[] = {
    {"ForestDeclaration", "forestDeclaration/4.3/forestDeclaration.xsd"},
    {"ForestDeclaration44", ""},
    {"ForestUsageReport", "forestUsageReport/4.1/forestUsageReport.xsd"},
    {"ForestReproduction", "forestReproduction/3.1/forestReproduction.xsd"},
    {"ForestProtection", "forestProtection/3.1/forestProtection.xsd"},
    {"ForestFireSecurity", "forestFireSecurity/3.1/forestFireSecurity.xsd"},
    {"ForestReforestation", "forestReforestation/4.1/forestReforestation.xsd"},
    {"ForestTaxationDescriptionCuttingArea", ""},
};

TEST(ForestExamples, EachIsWrittenAndTheSchemasAcceptIt) {
    const TempFolder folder;
    const QString agency = agencyForestSchemas(folder);
    for (const auto& [kind, schema] : examples) {
        Example example(kind);
        LoadForestrys(example.document());
        EXPECT_EQ(TestControls(example.document()).lines().join('\n'), "") << kind;
        const ExportResult result = exportDocument(example.document(), {}, example.ui);
        EXPECT_EQ(result.errors.join('\n'), "") << kind;
        ASSERT_TRUE(FileExists(result.document)) << kind;
        if (*schema && !agency.isEmpty()) {
            const ProcessResult lint =
                runTool("xmllint", {"--noout", "--nonet", "--schema", joinPath(agency, schema), result.document});
            EXPECT_EQ(lint.exitCode, 0) << kind << ":\n" << QString::fromUtf8(lint.errors);
        }
    }
}

// The header's values that only some editions of the agency's common types have: each edition's form takes those of
// its own, and they land in the file (which the test above holds to the agency's schema).
TEST(ForestExamples, TheHeaderFilesWhatItsEditionOfTheCommonTypesHas) {
    // The element at a path below the header, by the local names of its steps.
    const auto at = [](const XmlDocument& file, const char* path) {
        QString xpath = "//*[local-name()='header']";
        for (const QString& step : QString(path).split('/'))
            xpath += "/*[local-name()='" + step + "']";
        const std::vector<XmlNode> found = file.root().select(xpath);
        return found.empty() ? QString() : found.front().text();
    };
    const QString all = "12-к 2024-01-10 99-01/2019-17 2019-05-20 info@sever-les.example";
    const std::pair<const char*, QString> kinds[] = {{"ForestDeclaration", "12-к 2024-01-10"},
                                                     {"ForestDeclaration44", all},
                                                     {"ForestUsageReport", all},
                                                     {"ForestReproduction", "99-01/2019-17"}};
    for (const auto& [kind, expected] : kinds) {
        Example example(kind);
        LoadForestrys(example.document());
        const ExportResult result = exportDocument(example.document(), {}, example.ui);
        ASSERT_TRUE(FileExists(result.document)) << kind << result.errors.join('\n').toStdString();
        const XmlDocument written = XmlDocument::load(result.document);
        QStringList found;
        for (const char* path :
             {"signerData/employee/number", "signerData/employee/date", "contract/registrationNumber",
              "contract/registrationDate", "partner/juridicalPerson/contactInformation"})
            if (const QString text = at(written, path); !text.isEmpty())
                found << text;
        EXPECT_EQ(found.join(' '), expected) << kind;
    }
}

TEST(ForestExamples, TheApplicantsAlternativesStandInTheWritersOrder) {
    Example example("ForestTaxationDescriptionCuttingArea");
    const TComplexControl& applicant =
        *example.document().ControlByXSDPath("/pilTaxationDescriptionCuttingArea/applicant");
    ASSERT_EQ(applicant.cntChoice(), forest::applicantKinds().size());
    for (int kind = 0; kind < applicant.cntChoice(); ++kind) {
        // The writer's element of each kind names it; only the private person's paths begin in small letters.
        QString word = forest::applicantKinds()[kind];
        if (kind == 0)
            word[0] = word[0].toLower();
        EXPECT_THAT(applicant.table(kind)->column(0).XSDPath, HasText("/applicant/" + word + "/")) << kind;
    }
}

/// The values below an element: the texts of its elements and its attributes' values, namespaces left out, each with
/// the local names of its path.
QStringList valuesBelow(const XmlNode& element, const QString& path = {}) {
    QStringList values;
    const QString here = path.isEmpty() ? element.localName() : path + '/' + element.localName();
    for (pugi::xml_attribute attribute = element.raw().first_attribute(); attribute;
         attribute = attribute.next_attribute())
        if (!QByteArray(attribute.name()).startsWith("xmlns") && *attribute.value())
            values << here + "/@" + attribute.name() + '=' + QString::fromUtf8(attribute.value());
    const std::vector<XmlNode> children = element.children();
    for (const XmlNode& child : children)
        values += valuesBelow(child, here);
    if (children.empty() && !element.text().trimmed().isEmpty())
        values << here + '=' + element.text();
    return values;
}

/// The elements of a file at a form's path, by its local names.
std::vector<XmlNode> atPath(const XmlDocument& file, const QString& path) {
    QString xpath;
    for (const QString& step : path.split('/', Qt::SkipEmptyParts))
        xpath += "/*[local-name()='" + step + "']";
    return file.root().select(xpath);
}

// What a form does not hold, the file does not hold either: with the term of use and every form of cutting emptied
// neither is filed, and a table emptied leaves its section without a value, in each shipped example.
TEST(ForestExamples, WhatTheFormDoesNotHoldIsNotFiled) {
    for (const auto& [kind, schema] : examples) {
        SCOPED_TRACE(kind);
        {
            Example example(kind);
            Document& form = example.document();
            LoadForestrys(form);
            int emptied = 0;
            for (TComplexControl* control : form.controls()) {
                Table* table = control->table();
                if (!table)
                    continue;
                if (control->XSDPath.endsWith("/usePeriod")) {
                    table->setRows({});
                    ++emptied;
                }
                for (int column = 0; column < table->columnCount(); ++column)
                    if (table->column(column).XSDPath.contains("formCutting"))
                        for (int row = 0; row < table->rowCount(); ++row, ++emptied)
                            table->setCell(row, column, Cell::null());
            }
            const ExportResult result = exportDocument(form, {}, example.ui);
            ASSERT_TRUE(FileExists(result.document)) << result.errors.join('\n').toStdString();
            const XmlDocument written = XmlDocument::load(result.document);
            EXPECT_EQ(written.root().select("//*[local-name()='usePeriod' or local-name()='formCutting']").size(), 0u)
                << emptied << " emptied";
        }
        // Each table alone.
        const QStringList tables = [&] {
            Example example(kind);
            QStringList paths;
            for (const TComplexControl* control : example.document().controls())
                if (control->table() && control->table()->rowCount() > 0)
                    paths << control->XSDPath;
            return paths;
        }();
        EXPECT_FALSE(tables.isEmpty());
        for (const QString& path : tables) {
            Example example(kind);
            LoadForestrys(example.document());
            example.document().tableByXSDPath(path)->setRows({});
            const ExportResult result = exportDocument(example.document(), {}, example.ui);
            ASSERT_TRUE(FileExists(result.document)) << path.toStdString() << result.errors.join('\n').toStdString();
            const XmlDocument written = XmlDocument::load(result.document);
            QStringList values;
            for (const XmlNode& section : atPath(written, path))
                values += valuesBelow(section);
            EXPECT_EQ(values.join('\n'), "") << path.toStdString();
        }
    }
}

TEST(ForestExamples, EachCuttingAreaOfASplitHasItsOwnCoordinates) {
    Example example("ForestTaxationDescriptionCuttingArea");
    Table& coordinates = *example.document().tableByXSDPath("/pilTaxationDescriptionCuttingArea/coordTable");
    const int second = coordinates.rowCount() + 1;
    for (const auto& [row, name, point] : {std::tuple{second, "2", "1"}, {second + 1, "", "2"}}) {
        coordinates.setRowCount(row + 1);
        coordinates.setCell(row, 0, Cell(name));
        coordinates.setCell(row, 1, Cell(point));
    }
    for (const char* area : {"1", "2"}) {
        const ExportResult result = exportDocument(example.document(), {.quarter = area}, example.ui);
        ASSERT_TRUE(result.errors.isEmpty()) << result.errors.join('\n');
        const XmlDocument written = XmlDocument::load(result.document);
        QStringList points;
        for (const XmlNode& point : written.root().select("*[local-name()='coordinates']//*[local-name()='row']"))
            points << point.firstChild().text();
        EXPECT_EQ(points.join(' '), area == QString("1") ? "0 1 2 3" : "1 2") << area;
    }
}

} // namespace
} // namespace kivo::test
