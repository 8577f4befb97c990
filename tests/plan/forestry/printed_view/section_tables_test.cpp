#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/forestry/lists.h"
#include "plan/forestry/printed_view/printed_view.h"
#include "plan/xml/export.h"
#include "platform/office/docx/document.h"
#include "tests/support/example.h"

#include <QDir>
#include <QHash>
#include <QSet>

// Each printed table holds the values of its own section: a section left empty prints as its form's empty table, one
// whose rows stand in the older layout prints them in its table, and a section that the form has no table for is
// printed from the file with its own values alone. Judged on the DOCX's tables, rows and cells, over projects of every
// format: the schema's own sample (the agency's schema where it publishes one) and the shipped example exported.

namespace kivo::test {
namespace {

const QString quarters = "/forestDevelopmentProject/listQuartersTaxationUnit";

QString templateFile() {
    return productPath("XSDSchemes/Forest/Шаблоны/ПроверкаПОЛ.dot");
}

bool newer(const QString& version) {
    return version >= "4.6";
}

QString kindOf(const QString& version) {
    return newer(version) ? "ForestDevelopmentProject46" : "ForestDevelopmentProject";
}

// The agency's schema of 4.4 with its import of the simple types given as a file beside it, which it names by its
// address on the agency's site; ours of the other versions, which the agency does not publish whole.
QString schemaOf(const TempFolder& folder, const QString& version) {
    const QString agency = agencyPath("forestry/forestDevelopmentProject_" + version);
    if (!haveAgencyData() || !QDir(agency).exists())
        return productPath("XSDSchemes/Forest/xsd/forestDevelopmentProject/" + version +
                           "/forestDevelopmentProject.xsd");
    for (const QString& file : listFiles(agency, ".xsd"))
        folder.write("agency/" + ExtractFileName(file),
                     QString::fromUtf8(readFile(file))
                         .replace("http://rosleshoz.gov.ru/xmlns/sTypes/4.1/sTypes.xsd", "sTypes.xsd")
                         .toUtf8());
    return folder.path("agency/forestDevelopmentProject.xsd");
}

// The schema's sample of the version, with its list of quarters left empty as our writer leaves an empty table.
QString sampleOf(const TempFolder& folder, const QString& version) {
    const ProcessResult made =
        runTool("python3", {sourcePath("tools/schema-sample"), schemaOf(folder, version), "forestDevelopmentProject",
                            "--set", "serviceInfo/version=" + version});
    EXPECT_EQ(made.exitCode, 0) << made.errors.toStdString();
    const XmlDocument sample = XmlDocument::parse(made.output);
    for (const XmlNode& list : sample.root().select("//*[local-name()='listQuartersTaxationUnit']"))
        for (XmlNode child : list.children())
            if (!newer(version))
                child.remove();
            else if (child.localName() == "table")
                child.removeChildren();
    const QString file = folder.path("sample.xml");
    sample.save(file);
    return file;
}

// The shipped example exported in the version, its list of quarters emptied in the form.
QString exampleOf(Example& example, const QString& version) {
    LoadForestrys(example.document());
    example.document().setValue("/forestDevelopmentProject/version", version);
    example.document().tableByXSDPath(quarters)->setRowCount(0);
    const ExportResult result = exportDocument(example.document(), {}, example.ui);
    EXPECT_TRUE(FileExists(result.document)) << result.errors.join('\n').toStdString();
    return result.document;
}

// The sections that the test adds, which no form has a table for: one of rows, one that is its own row.
const QStringList added = {"firebreakPatrols", "roadNetwork"};

// A newer file's surveys written in the older layout, their rows straight under the section; and the two sections that
// the form has no table for.
void reshape(const QString& file, const QString& version) {
    XmlDocument project = XmlDocument::load(file);
    if (newer(version)) {
        int moved = 0;
        for (const XmlNode& surveys : project.root().select("//*[local-name()='info']/*[local-name()='surveys']"))
            for (XmlNode table : surveys.children())
                if (table.localName() == "table") {
                    for (const XmlNode& row : table.children()) {
                        surveys.addCopy(row);
                        ++moved;
                    }
                    table.remove();
                }
        ASSERT_GT(moved, 0) << version << ": no survey to write in the older layout";
    }
    const std::vector<XmlNode> info = project.root().select("//*[local-name()='general']/*[local-name()='info']");
    const std::vector<XmlNode> measures =
        project.root().select("//*[local-name()='general']/*[local-name()='measures']");
    ASSERT_FALSE(info.empty() || measures.empty()) << version;
    const XmlNode patrols = measures.front().addChild("firebreakPatrols");
    for (int row = 1; row <= 2; ++row) {
        const XmlNode record = patrols.addChild("row");
        record.addChild("route", QString("Маршрут патруля %1").arg(row));
        record.addChild("length", QString("417.%1").arg(row));
    }
    const XmlNode roads = info.front().addChild("roadNetwork");
    roads.addChild("surface", "Щебёночное покрытие");
    roads.addChild("roadLength", "38.25");
    project.save(file);
}

// The part of the file whose values a printed table may hold: a table section, a block of the preamble or of the
// general part, or a signer's block, which prints in tables of its own.
QString ownerOf(XmlNode element, XmlNode root, const QString& version) {
    QStringList steps;
    for (XmlNode node = element; node && !(node == root); node = node.parent())
        steps.prepend(node.localName());
    static const QStringList groups = {"info", "objects", "measures"};
    const int depth = steps.size();
    if (depth >= 3 && steps[0] == "general" && groups.contains(steps[1])) {
        // The older layout prints the reforestation plan as two tables, the newer as one.
        if (steps[2] == "reforestationPlan" && !newer(version) && depth >= 4)
            return steps.mid(0, 4).join('/');
        return steps.mid(0, 3).join('/');
    }
    if (depth >= 3 && steps[0] == "forestUse")
        return steps.mid(0, 3).join('/');
    // The contract of the preamble and the developer have tables of their own; the forest user only its signer.
    if (depth >= 2 && steps[0] == "preamble" && steps[1] == "contract")
        return steps.mid(0, 2).join('/');
    if (depth >= 2 && steps[0] == "general" && steps[1] == "developer")
        return steps.mid(0, 2).join('/');
    if (depth >= 3 && steps[0] == "general" && steps[1] == "forestUser" && steps[2] == "signerData")
        return steps.mid(0, 3).join('/');
    return steps.value(0);
}

// The values of the file that one part alone holds, each with its part: texts, and the names and descriptions of
// codes.
QHash<QString, QString> ownValues(const QString& file, const QString& version) {
    const XmlDocument project = XmlDocument::load(file);
    QHash<QString, QSet<QString>> owners;
    for (const XmlNode& element : project.root().select("//*")) {
        QStringList values;
        if (element.select("*").empty())
            values << element.text().trimmed();
        values << element.attr("name").trimmed() << element.attr("description").trimmed();
        for (const QString& value : values)
            if (!value.isEmpty())
                owners[value].insert(ownerOf(element, project.root(), version));
    }
    QHash<QString, QString> unique;
    for (auto owner = owners.begin(); owner != owners.end(); ++owner)
        if (owner->size() == 1)
            unique.insert(owner.key(), *owner->begin());
    return unique;
}

// The values that a line of a cell shows: as it stands, a date of the file, a code's name with its description, a
// code with its name, a quarter, taxation unit or cutting area of a location.
QStringList shownValues(const QString& line) {
    QStringList values = {line};
    if (const QStringList date = line.split('.'); date.size() == 3 && date[2].size() == 4)
        values << date[2] + '-' + date[1] + '-' + date[0];
    if (const int open = line.indexOf(" ("); open > 0 && line.endsWith(')'))
        values << line.left(open) << line.mid(open + 2).chopped(1);
    if (const int equals = line.indexOf('='); equals > 0)
        values << line.mid(equals + 1);
    for (const char* part : {"кв. ", "выд. ", "лесосека "})
        if (line.startsWith(QString::fromUtf8(part)))
            values << line.mid(QString::fromUtf8(part).size());
    return values;
}

struct Printed {
    docx::Document word;
    std::vector<docx::Table> tables; ///< but those of the values that the view has no place for, which it lists apart
    QStringList messages;
};

std::unique_ptr<Printed> printed(const QString& file, const Document& form) {
    const forest_print::PrintedView view = forest_print::writeDocx(file, form, templateFile());
    auto result =
        std::make_unique<Printed>(Printed{.word = docx::Document::load(view.docx), .messages = view.messages});
    for (const docx::Table& table : result->word.tables())
        if (!(table.cellCount(1) == 2 && table.cell(1, 1).plainText() == "Сведение"))
            result->tables.push_back(table);
    return result;
}

// The parts whose values the table's cells hold, header and title rows included.
QSet<QString> ownersIn(const docx::Table& table, const QHash<QString, QString>& values) {
    QSet<QString> owners;
    for (const docx::Cell& cell : table.cells())
        for (const QString& line : cell.plainText().split('\n'))
            for (const QString& shown : shownValues(line.trimmed()))
                if (const auto owner = values.find(shown); owner != values.end())
                    owners.insert(*owner);
    return owners;
}

// The sections that the closing message names as printed from the file; each is one that the form has no table for.
QStringList namedAsPrintedFromTheFile(const QStringList& messages) {
    QStringList names;
    for (const QString& message : messages)
        if (message.contains("напечатаны по файлу")) {
            EXPECT_THAT(message, HasText("для которых в форме нет таблицы"));
            for (const QString& part : message.split("«").mid(1))
                names << part.section("»", 0, 0);
        }
    names.sort();
    return names;
}

// The form's table of a section printed without rows: its title, its header and one empty row.
void expectEmptyTable(const Printed& print, const Document& form, const QString& path, const std::string& where) {
    const TComplexControl* control = form.ControlByXSDPath(path);
    ASSERT_TRUE(control) << where;
    const QString title = forest_print::sectionTitleOf(form, *control);
    int found = 0;
    for (const docx::Table& table : print.tables)
        for (int row = 1; row <= std::min(2, table.rowCount()); ++row)
            if (table.cell(row, 1).plainText().startsWith(title)) {
                ++found;
                ASSERT_GE(table.rowCount(), row + 2) << where;
                QStringList header, captions;
                for (int column = 1; column <= table.cellCount(row + 1); ++column)
                    header << table.cell(row + 1, column).plainText();
                for (const TGridRecord& column : control->XSDgr->columns())
                    if (!column.NoXML)
                        captions << column.Caption;
                EXPECT_EQ(header.mid(header.size() - captions.size()), captions) << where;
                for (int data = row + 2; data <= table.rowCount(); ++data)
                    for (int column = 1; column <= table.cellCount(data); ++column)
                        EXPECT_TRUE(table.cell(data, column).plainText().isEmpty())
                            << where << " " << title.toStdString() << " " << data << ":" << column;
            }
    EXPECT_EQ(found, 1) << where << " " << title.toStdString();
}

void expectOwnValuesOnly(const QString& file, const Document& form, const QString& version, const std::string& where) {
    const QHash<QString, QString> values = ownValues(file, version);
    const std::unique_ptr<Printed> printedView = printed(file, form);
    const Printed& print = *printedView;
    QHash<QString, int> tablesOf;
    for (const docx::Table& table : print.tables) {
        const QSet<QString> owners = ownersIn(table, values);
        EXPECT_LE(owners.size(), 1) << where << ": a table holds values of "
                                    << QStringList(owners.values()).join(", ").toStdString() << "\n"
                                    << table.cell(1, 1).plainText().toStdString();
        for (const QString& owner : owners)
            ++tablesOf[owner];
    }
    // The developer prints its own block and its signer's.
    for (auto owner = tablesOf.begin(); owner != tablesOf.end(); ++owner)
        if (owner.key() != "general/developer") {
            EXPECT_EQ(*owner, 1) << where << ": the values of " << owner.key().toStdString() << " stand in " << *owner
                                 << " tables";
        }
    // The surveys of the older layout, and those of a newer file written in it, print in their table.
    EXPECT_EQ(tablesOf.value("general/info/surveys"), 1) << where;
    for (const QString& section : added)
        EXPECT_EQ(tablesOf.value("general/" + QString(section == "roadNetwork" ? "info/" : "measures/") + section), 1)
            << where << " " << section.toStdString();
    expectEmptyTable(print, form, quarters, where);
    EXPECT_EQ(namedAsPrintedFromTheFile(print.messages), added) << where << "\n"
                                                                << print.messages.join('\n').toStdString();
}

TEST(ForestPrintedView, EachTableHoldsItsOwnSectionsValuesInEveryFormat) {
    for (const QString version : {"4.1", "4.2", "4.3", "4.4", "4.5", "4.6", "4.7"}) {
        {
            Example example(kindOf(version));
            const QString file = sampleOf(example.folder, version);
            reshape(file, version);
            expectOwnValuesOnly(file, example.document(), version, "sample " + version.toStdString());
        }
        {
            Example example(kindOf(version));
            const QString file = exampleOf(example, version);
            reshape(file, version);
            expectOwnValuesOnly(file, example.document(), version, "example " + version.toStdString());
        }
    }
}

} // namespace
} // namespace kivo::test
