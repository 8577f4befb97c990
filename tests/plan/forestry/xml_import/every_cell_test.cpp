#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/check/check.h"
#include "plan/document/description/builder.h"
#include "plan/document/edit/nested_list.h"
#include "plan/document/forestry/extension.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/lookup.h"
#include "plan/document/storage/data_file.h"
#include "plan/forestry/xml_import/section_content.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "plan/xml/export.h"
#include "tests/plan/forestry/xml_import/round_trip.h"
#include "tests/support/example.h"
#include "tests/support/test.h"

#include <QFileInfo>

// A form with every cell filled, each alternative of its choices in turn, exported, read into an empty form of its
// kind and exported again gives the same file; and a project read back passes the form's check.

namespace kivo::test {
namespace {

QString numberFor(const TGridRecord& column, int serial) {
    if (column.XSDPattern.isEmpty())
        return column.integer ? QString::number(serial) : column.sum ? QString::number(serial) + ".25" : QString();
    const QRegularExpression pattern(column.XSDPattern);
    const int small = 1 + serial % 98;
    for (const QString& candidate :
         {QString::number(serial) + ".25", QString::number(serial), QString::number(small) + ".5",
          QString::number(small), QString::number(2000 + serial % 26),
          // identification numbers of a fixed length
          QString::number(serial).rightJustified(10, '1'), QString::number(serial).rightJustified(12, '1'),
          QString::number(serial).rightJustified(13, '1'), QString::number(serial).rightJustified(15, '1'),
          // a value filed by its code
          QString::fromUtf8("%1=т%2").arg(small).arg(serial)})
        if (pattern.match(candidate).hasMatch())
            return candidate;
    return {};
}

/// The example's own value of each column left to the schema: (table, column) to the first row's cell.
using ExampleCells = std::map<std::pair<const Table*, int>, Cell>;

// The tables that the schema holds one record of: a signer, a period of use, the average annual volumes of the older
// layout.
const QStringList oneRecord = {"signerData", "usePeriod", "averageAnnualVolumes"};

// Columns that the form leaves to typing and the schema (and the writers' grouping of farms) knows a few words of.
const std::pair<const char*, QStringList> enumerated[] = {
    {"/farm", {"Хвойное", "Твердолиственное", "Мягколиственное"}},
    {"/formCutting", {"Сплошная рубка", "Выборочная рубка"}},
};

/// Gives every cell of a form a value of its own that its column takes: an item of its list, a classifier's code=name,
/// a date, a whole or a fractional number, a tick, a file of its own in the work folder, the records of a nested table
/// (each of its cells filled alike), or a text that names the table, row and column. Two rows a table, so that a value
/// which lands in the wrong row or column shows. The cells the writers fill themselves (read-only, constant, not
/// written) keep what the example has.
class CellFiller {
public:
    CellFiller(Document& document, ExampleCells& example) : document_(document), example_(example) {}

    int filled = 0;

    /// Every table, and of a choice the alternative `alternative` (or its last), chosen; `outsideTheFund` places the
    /// second row of a declaration by its cadastral number.
    void tables(int alternative, bool outsideTheFund) {
        for (TComplexControl* control : document_.controls()) {
            if (!control->XSDgr || control->list)
                continue;
            if (control->cntChoice() > 1)
                control->setItemIndex(std::min(alternative, control->cntChoice() - 1));
            Table* table = control->table();
            if (!table || table->columnCount() == 0)
                continue;
            fillTable(*control, *table, outsideTheFund);
        }
    }

    /// Every field typed as text or a date, outside the record lists; the format's version stays.
    void fields() {
        for (TComplexControl* control : document_.controls()) {
            if (control->XSDgr || control->list || control->XSDPath.isEmpty() || control->subtype != FieldPicker::None)
                continue;
            const bool memo = control->type_ == TControlType::ctMemo;
            if (control->type_ == TControlType::ctDateEdit)
                control->setDate(QDate(2021, 1 + serial_ % 12, 1 + serial_ % 28));
            else if (memo || (control->type_ == TControlType::ctComboBox && control->isFreeText()))
                control->setText(textFor(*control, LastXPathPart(control->XSDPath).remove('/'), memo));
            else
                continue;
            fieldsBefore_[control] = control->text();
            ++serial_;
            ++filled;
        }
    }

    /// The fields' values before the schema had its say.
    const std::map<TComplexControl*, QString>& fieldValues() const { return fieldsBefore_; }

private:
    void fillTable(TComplexControl& control, Table& table, bool outsideTheFund) {
        const QString name = LastXPathPart(control.XSDPath).remove('/');
        // The cells left alone keep the example's first row, but for the texts kept out of the file, which the writers
        // read as marks (a group caption makes a total row).
        Row first = table.rowCount() > 0 ? table.rows().front() : Row();
        for (int c = 0; c < table.columnCount() && c < int(first.size()); ++c)
            if (table.column(c).NoXML && table.column(c).subtype == ColumnPicker::None)
                first[c] = Cell();
        const int rows = oneRecord.contains(name) ? 1 : 2;
        table.setRows(std::vector<Row>(rows, first));
        for (int c = 0; c < table.columnCount() && c < int(first.size()); ++c)
            example_[{&table, c}] = first[c];
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < table.columnCount(); ++c)
                if (const std::optional<Cell> value = cellFor(table.column(c), name, row, c)) {
                    table.setCell(row, c, *value);
                    ++filled;
                }
        // A plot outside the forest fund has a cadastral number and no forest place: the second row of a declaration
        // whose layout holds one, none of the older one's.
        if (const int outside = table.columnIndex(control.XSDPath + "/row/location/noForest"); outside >= 0) {
            table.setCell(0, outside, false);
            table.setCell(1, outside, outsideTheFund);
            if (outsideTheFund)
                for (const char* part : {"subforestry", "tract", "quarter", "taxationUnit"})
                    table.setCell(1, table.columnIndex(control.XSDPath + "/row/location/" + part), Cell());
        }
    }

    /// A value of its own for a cell of the column, or none for a cell the writers fill or a list without items.
    std::optional<Cell> cellFor(const TGridRecord& column, const QString& name, int row, int c) {
        ++serial_;
        if (column.NoXML || column.readOnly || !column.constvalue.isEmpty() ||
            column.subtype == ColumnPicker::Address || column.subtype == ColumnPicker::Kladr)
            return std::nullopt;
        if (column.subtype == ColumnPicker::Grid)
            return nestedFor(column, name, row);
        if (column.subtype == ColumnPicker::File) {
            const QString file = QString::fromUtf8("%1 р%2 к%3.pdf").arg(name).arg(row + 1).arg(c + 1);
            writeFile(document_.workFolder() + file, "%PDF-1.4\n%%EOF\n");
            return Cell(file);
        }
        std::vector<QStringList> picks;
        if (column.subtype == ColumnPicker::PopupGrid) {
            picks = readPickList(column.source, column.xnode, {}, {});
            std::erase_if(picks, [](const QStringList& pick) { return pick.size() < 2; });
            if (picks.empty())
                return std::nullopt;
        }
        const auto words =
            std::ranges::find_if(enumerated, [&](const auto& entry) { return column.XSDPath.endsWith(entry.first); });
        if (words != std::end(enumerated))
            return Cell(words->second[(row + c) % words->second.size()]);
        if (!picks.empty()) {
            const QStringList& pick = picks[(serial_ * 7 + row) % picks.size()];
            return Cell(pick[0] + "=" + pick[1]);
        }
        if (column.xdoc && !column.xdoc->items().empty()) {
            const auto& items = column.xdoc->items();
            const ValueList::Item& item = items[(serial_ * 7 + row) % items.size()];
            return Cell(item.Code + "=" + item.Value);
        }
        if (!column.items.isEmpty() && !column.isFreeText())
            return Cell(column.items[(row + c) % column.items.size()]);
        if (column.type_ == TControlType::ctDateEdit)
            return Cell(QDate(2020, 1 + row, 1 + c % 28).toString("dd.MM.yyyy"));
        if (column.type_ == TControlType::ctCheckBox)
            return Cell(row == 0);
        if (const QString number = numberFor(column, serial_); !number.isEmpty())
            return Cell(number);
        return Cell(textFor(column, QString::fromUtf8("%1 р%2 к%3").arg(name).arg(row + 1).arg(c + 1),
                            column.subtype == ColumnPicker::Memo));
    }

    /// The records of a nested table, each of its cells filled as a table's are: one record, for the locations that
    /// the writers take one of, and two for any other.
    Cell nestedFor(const TGridRecord& column, const QString& name, int row) {
        const std::vector<TGridRecord> columns = buildNestedColumns(document_.description(), column.xnode, ui_);
        const QString nested = QString::fromUtf8("%1 р%2 %3")
                                   .arg(name)
                                   .arg(row + 1)
                                   .arg(LastXPathPart(column.XSDPath).remove(QLatin1Char('/')));
        std::vector<Row> records(1, Row(columns.size()));
        for (Row& record : records)
            for (int c = 0; c < int(columns.size()); ++c)
                if (const std::optional<Cell> value = cellFor(columns[c], nested, row, c))
                    record[c] = *value;
        return Cell(WriteGrid(records, columns));
    }

    /// A text naming its place, with a line break in a memo, cut to the column's length.
    QString textFor(const ValueDescription& column, const QString& place, bool memo) const {
        QString text = memo ? place + QString::fromUtf8("\nвторая строка") : place;
        if (column.XSDMaxLength > 0 && text.size() > column.XSDMaxLength)
            text = QString::fromUtf8("т%1").arg(serial_).left(column.XSDMaxLength);
        return text;
    }

    Document& document_;
    ExampleCells& example_;
    ScriptedUi ui_;
    int serial_ = 0;
    std::map<TComplexControl*, QString> fieldsBefore_;
};

/// The objects of a coordinate table are filed by their names: a plot design's with the row of its layout plan that
/// names one, a cutting area's points in the description of that cutting area. The filled table gets those names, each
/// on its object's first point.
void nameObjects(Document& document) {
    const auto table = [&](const char* path) {
        TComplexControl* control = document.ControlByXSDPath(path);
        Table* rows = control ? control->table() : nullptr;
        return rows && rows->rowCount() > 0 ? rows : nullptr;
    };
    QString name;
    if (const Table* layout = table("/forestPlotDesignDocumentation/layoutPlan"))
        name = layout->text(0, layout->columnIndex("/forestPlotDesignDocumentation/layoutPlan/row/object"))
                   .section('=', -1);
    if (const TComplexControl* area = document.ControlByXSDPath("/pilTaxationDescriptionCuttingArea/cuttingArea"))
        name = area->text();
    for (const char* path :
         {"/forestPlotDesignDocumentation/coordTable", "/pilTaxationDescriptionCuttingArea/coordTable"})
        if (Table* points = table(path))
            for (int row = 0; row < points->rowCount(); ++row)
                points->setCell(row, 0, row == 0 ? Cell(name) : Cell());
}

/// Where the schema refuses a filled cell, it decides what the column holds: a text becomes a number, a fractional
/// number a whole one, a whole one a small one (a percentage); what it still refuses (a list that the schema
/// enumerates and the form leaves to typing) gets the example's own value back. The values are distinct, so the
/// schema's message names its cell. Returns the export that the schema takes, or the last one.
ExportResult settleBySchema(Document& document, Ui& ui, const ExampleCells& example,
                            const std::map<TComplexControl*, QString>& fields, QStringList& kept) {
    int large = 100, small = 0; // numbers given out, kept distinct
    for (int pass = 0;; ++pass) {
        ExportResult exported = exportDocument(document, {}, ui);
        // A long value is cut short in the message, in the middle of a letter.
        static const QRegularExpression refused(QString::fromUtf8("[Зз]начение «([^»\n]+)(»?)"));
        QStringList values;
        for (const QString& error : exported.errors)
            for (QRegularExpressionMatchIterator match = refused.globalMatch(error); match.hasNext();) {
                const QRegularExpressionMatch found = match.next();
                values << (found.captured(2).isEmpty() ? found.captured(1).chopped(1) : found.captured(1));
            }
        // A classifier's cell is "code=name", and a file holds its name as the element's text.
        const auto named = [&](const QString& text) {
            const QString name = text.mid(text.indexOf('=') + 1);
            return std::ranges::any_of(values, [&](const QString& value) {
                return text == value || name == value || (value.size() > 20 && name.startsWith(value));
            });
        };
        if (values.isEmpty() || pass == 30)
            return exported;
        // A field takes a number, or else an empty value (the example's is gone).
        for (const auto& [control, before] : fields)
            if (named(control->text())) {
                control->setText(TryStrToFloat(control->text()) ? QString() : QString::number(++large));
                if (control->text().isEmpty() && !kept.contains(control->XSDPath))
                    kept << control->XSDPath;
            }
        for (TComplexControl* control : document.controls())
            if (Table* table = control->XSDgr && !control->list ? control->table() : nullptr)
                for (int row = 0; row < table->rowCount(); ++row)
                    for (int c = 0; c < table->columnCount(); ++c) {
                        const QString text = table->text(row, c);
                        if (!named(text))
                            continue;
                        const std::optional<double> number = TryStrToFloat(text);
                        if (text.contains('=')) {
                            const auto own = example.find({table, c});
                            table->setCell(row, c, own == example.end() ? Cell() : own->second);
                            if (!kept.contains(table->column(c).XSDPath))
                                kept << table->column(c).XSDPath;
                        } else if (!number)
                            table->setCell(row, c, QString::number(++large) + ".5");
                        else if (*number != std::floor(*number))
                            table->setCell(row, c, QString::number(int(*number)));
                        else if (*number > 99)
                            table->setCell(row, c, QString::number(1 + small++ % 99));
                        else {
                            const auto own = example.find({table, c});
                            table->setCell(row, c, own == example.end() ? Cell() : own->second);
                            if (!kept.contains(table->column(c).XSDPath))
                                kept << table->column(c).XSDPath;
                        }
                    }
    }
}

// The older layout files an object's stocks in its row; the newer one has no place for them there (an object's cutting
// volumes go into the table of cuttings for objects), so its form keeps what a stored file holds but takes no typing.
TEST(ForestXmlImport, AnObjectTableTakesStocksOnlyWhereTheLayoutFilesThem) {
    ScriptedUi ui;
    const TempFolder work;
    for (const auto& [kind, filed] :
         {std::pair{"ForestDevelopmentProject", true}, std::pair{"ForestDevelopmentProject46", false}}) {
        const std::unique_ptr<Document> form = emptyForm(kind, work, ui);
        int stocks = 0;
        for (const TComplexControl* control : form->controls()) {
            const QString name = LastXPathPart(control->XSDPath);
            if (!control->XSDgr || !(name.contains("locationObject") || name.contains("CapitalObject")))
                continue;
            for (const TGridRecord& column : control->XSDgr->columns())
                if (column.XSDPath.endsWith("Volume")) {
                    ++stocks;
                    EXPECT_EQ(column.readOnly, !filed) << kind << " " << column.XSDPath.toStdString();
                }
        }
        EXPECT_GE(stocks, 4 * 4) << kind << ": the stocks of the object tables";
    }
}

TEST(ForestXmlImport, EveryCellComesBack) {
    const struct {
        const char* kind;
        const char* version;          // of a project; a declaration keeps its example's
        QStringList kept;             // the columns whose values the schema refuses: they keep the example's
        const char* agency = nullptr; // the agency's schema below its "forestry/xsd", where it publishes one
    } kinds[] = {{"ForestDevelopmentProject",
                  "4.4",
                  // The older project's schema knows three kinds of cutting.
                  {"/forestDevelopmentProject/woodHarvesting/volumeCuttingsWood/row/typeCutting",
                   "/forestDevelopmentProject/woodHarvesting/locationCuttings/row/typeCutting"}},
                 {"ForestDevelopmentProject46", "4.7", {}},
                 // The oldest formats: flat rows, places inside them, references for texts.
                 {"ForestDevelopmentProject", "4.1", {}},
                 {"ForestDevelopmentProject", "4.2", {}},
                 {"ForestDevelopmentProject", "4.3", {}},
                 {"ForestDevelopmentProject",
                  "4.5",
                  {"/forestDevelopmentProject/woodHarvesting/volumeCuttingsWood/row/typeCutting",
                   "/forestDevelopmentProject/woodHarvesting/locationCuttings/row/typeCutting"}},
                 {"ForestDevelopmentProject46", "4.6", {}},
                 {"ForestDeclaration", nullptr, {}, "forestDeclaration/4.3/forestDeclaration.xsd"},
                 {"ForestDeclaration44", nullptr, {}},
                 // The reports read their own files back.
                 {"ForestUsageReport", nullptr, {}, "forestUsageReport/4.1/forestUsageReport.xsd"},
                 {"ForestFireSecurity", nullptr, {}, "forestFireSecurity/3.1/forestFireSecurity.xsd"},
                 {"ForestProtection", nullptr, {}, "forestProtection/3.1/forestProtection.xsd"},
                 {"ForestReproduction", nullptr, {}, "forestReproduction/3.1/forestReproduction.xsd"}};
    const TempFolder schemas;
    const QString published = agencyForestSchemas(schemas);
    for (const auto& [kind, version, refused, agency] : kinds)
        // Each alternative of the choices (an organisation, a person, an entrepreneur) in its own round.
        for (int alternative = 0; alternative < 3; ++alternative) {
            const std::string where =
                std::string(kind) + " " + (version ? version : "") + " alternative " + std::to_string(alternative);
            Example example(kind);
            LoadForestrys(example.document());
            if (version) {
                example.document().setValue("/forestDevelopmentProject/version", version);
                EXPECT_GT(surroundNumberedTables(example), 10) << where;
            }
            // Every use of the forests, so that the tables of each are filed.
            if (TComplexControl* uses = example.document().ControlByXSDPath("/forestDevelopmentProject/usageType");
                uses && uses->oss)
                for (int row = 0; row < uses->oss->GetCount(); ++row)
                    uses->oss->SetValue(row, true);
            ExampleCells own;
            CellFiller filler(example.document(), own);
            filler.tables(alternative, QString(kind) == "ForestDeclaration44");
            filler.fields();
            // A project fills the most cells, a report of rates (a header and one table of lines) the fewest.
            EXPECT_GT(filler.filled, version                                         ? 800
                                     : QString(kind).startsWith("ForestDeclaration") ? 150
                                     : QString(kind) == "ForestUsageReport"          ? 110
                                                                                     : 40)
                << where;
            QStringList kept;
            const ExportResult first = settleBySchema(example.document(), example.ui, own, filler.fieldValues(), kept);
            // The agency's schema takes every value given but those of the columns named.
            ASSERT_EQ(first.errors.join('\n'), "") << where;
            // The sanitary measures pick from the list of cuttings: one that picks a name refused elsewhere goes
            // back with it.
            kept.removeAll("/forestDevelopmentProject/measures/sanitaryRecreationalMeasures/row/"
                           "sanritaryRecreationalMeasure");
            EXPECT_EQ(kept.join(", "), refused.join(", ")) << where;
            const QString file = example.folder.path("first.xml");
            copyFile(first.document, file);

            const ExportResult second = importedAndExported(kind, file, example.folder, where);
            ASSERT_TRUE(FileExists(second.document)) << where;
            ASSERT_EQ(second.errors.join('\n'), "") << where;
            // Both files are judged by the agency's schema where it publishes one.
            const QString judge =
                QString(kind) == "ForestDevelopmentProject" && QString(version) == "4.4" && haveAgencyData()
                    ? agencyPath("forestry/forestDevelopmentProject_4.4/forestDevelopmentProject.xsd")
                : agency && !published.isEmpty() ? joinPath(published, agency)
                                                 : QString();
            if (!judge.isEmpty())
                for (const QString& written : {file, second.document}) {
                    const ProcessResult valid = runTool("xmllint", {"--noout", "--schema", judge, written});
                    EXPECT_EQ(valid.exitCode, 0) << where << valid.errors.toStdString();
                }
            const XmlDocument a = canonical(file), b = canonical(second.document);
            for (const XmlDocument* file : {&a, &b})
                for (const XmlNode& guid : file->root().select("//*[local-name()='guid']"))
                    guid.remove();
            EXPECT_EQ(b.root().markup(), a.root().markup())
                << where << " " << firstDifference(a.root().markup(), b.root().markup());
        }
}

/// The texts of the parts of a file by the names of the elements and attributes that hold them: an element holds its
/// own text, its descendants' (a classifier's code and name) and its attributes' values.
std::multimap<QString, QString> filedTexts(const std::vector<XmlNode>& parts) {
    std::multimap<QString, QString> texts;
    for (const XmlNode& part : parts)
        for (const XmlNode& element : part.select("descendant-or-self::*")) {
            // An element is known by its name, and by its parent's and its own ("total/area").
            const XmlNode parent = element.parent();
            const QStringList names = {element.localName(),
                                       (parent ? parent.localName() + '/' : QString()) + element.localName()};
            for (const XmlNode& inner : element.select("descendant-or-self::*"))
                for (const QString& name : names) {
                    if (const QString text = inner.text().simplified(); !text.isEmpty())
                        texts.emplace(name, text);
                    for (const XmlAttribute& attribute : inner.attributes())
                        texts.emplace(name, attribute.value);
                }
            for (const XmlAttribute& attribute : element.attributes())
                texts.emplace(attribute.name.mid(attribute.name.indexOf(':') + 1), attribute.value);
        }
    return texts;
}

/// Whether an element or attribute of this name holds the cell's value: a classifier's code or name, a date in either
/// form, a number of any spelling, a text whatever its line breaks, a file by its name.
bool isFiled(const std::multimap<QString, QString>& texts, const QString& name, const QString& value) {
    const QString plain = QString(value).replace("$$", "\n").simplified();
    const std::optional<double> number = TryStrToFloat(plain);
    const QDate date = QDate::fromString(plain, "dd.MM.yyyy");
    const auto [from, to] = texts.equal_range(name);
    return std::any_of(from, to, [&](const auto& entry) {
        const QString& text = entry.second;
        if (text == plain || (date.isValid() && text == date.toString(Qt::ISODate)) || text.endsWith('/' + plain))
            return true;
        if (const std::optional<double> filed = number ? TryStrToFloat(text) : std::nullopt; filed && *filed == *number)
            return true;
        return plain.contains('=') && (text == plain.section('=', 0, 0) || text == plain.section('=', 1));
    });
}

// What a form offers in a version is filed there: each value given to a cell that takes typing is in the exported
// file, in an element or attribute named as its column's last step, or the check names it (a cadastral number of a
// plot inside the forest fund). A cell that the version cannot file takes no typing, and the check names the value
// that a stored form or a file of another version left in it.
TEST(ForestXmlImport, WhatTheFormOffersInAVersionIsFiledAndWhatItCannotFileIsNamed) {
    const struct {
        const char* kind;
        const char* version;   // of a project; the others have one
        int unfiled;           // the columns in use that the version cannot file
        bool userList = false; // the forest users given as a list rather than one
    } kinds[] = {              // a fire prevention's special purpose, filed from 4.3 on
                 {"ForestDevelopmentProject", "4.1", 5},
                 {"ForestDevelopmentProject", "4.2", 5},
                 {"ForestDevelopmentProject", "4.3", 5},
                 {"ForestDevelopmentProject", "4.4", 5},
                 {"ForestDevelopmentProject", "4.5", 4},
                 // an object's stocks, in two tables of objects
                 {"ForestDevelopmentProject46", "4.6", 8},
                 {"ForestDevelopmentProject46", "4.7", 8},
                 {"ForestDevelopmentProject46", "4.7", 8, true},
                 {"ForestDeclaration", nullptr, 6},
                 {"ForestDeclaration44", nullptr, 0},
                 {"ForestUsageReport", nullptr, 0},
                 {"ForestFireSecurity", nullptr, 0},
                 {"ForestProtection", nullptr, 0},
                 {"ForestReproduction", nullptr, 0},
                 {"ForestReforestation", nullptr, 0},
                 {"ForestPlotDesignDocumentation", nullptr, 2},
                 {"ForestPlotDesignDocumentation", nullptr, 2, true},
                 // a line's bearing, length and note
                 {"ForestTaxationDescriptionCuttingArea", nullptr, 3}};
    // The columns filed in an element of another name, by the end of their path, and the element's name (or its
    // parent's and its own).
    const std::pair<const char*, const char*> filedAs[] = {
        // the older formats' second value of the fifth class
        {"/areaFireClasses_V2", "areaFireClasses_V"},
        {"speciallyProtectedNaturalAreas/row/location", "position"},
        {"/row/fileId", "fileID"},
        // an explanation's file, as a picture
        {"/comments/file", "image/name"},
        {"/introduction/file", "image/name"},
    };
    for (const auto& [kind, version, unfiled, userList] : kinds) {
        const std::string where = std::string(kind) + " " + (version ? version : "") + (userList ? " list" : "");
        Example example(kind);
        Document& document = example.document();
        LoadForestrys(document);
        if (version)
            document.setValue("/forestDevelopmentProject/version", version);
        if (userList)
            for (TComplexControl* control : document.controls())
                if (control->XSDPath.endsWith("/forestUserType"))
                    control->setText(control->items.value(1));
        if (const TComplexControl* users = document.ControlByXSDPath("/forestDevelopmentProject/partnerList")) {
            EXPECT_EQ(IsControlTested(*users), userList) << where;
        }
        ExampleCells own;
        CellFiller filler(document, own);
        filler.tables(0, QString(kind) == "ForestDeclaration44");
        nameObjects(document);
        QStringList kept;
        const ExportResult exported = settleBySchema(document, example.ui, own, {}, kept);
        const XmlDocument file = XmlDocument::load(exported.document);
        const std::multimap<QString, QString> everywhere = filedTexts({file.root()});
        // A value that the file has no place for is lost without a word unless the check names its cell.
        const CheckReport report = TestControls(document);
        const auto namedCell = [&](const TComplexControl* control, int row, const TGridRecord& column) {
            const QString cell = QString("строка %1, колонка \"%2\": ").arg(row + 1).arg(column.Caption);
            return std::ranges::any_of(report.findings, [&](const CheckFinding& finding) {
                return finding.control == control && finding.text.contains(cell);
            });
        };
        QStringList lost;
        for (TComplexControl* control : document.controls()) {
            // The sections in use; a table of one record (a person, a signer) files its first.
            const Table* table = control->XSDgr && !control->list && IsControlTested(*control) &&
                                         !control->XSDPath.endsWith("/allTaxationUnits")
                                     ? control->table()
                                     : nullptr;
            // A table's values are looked for in the elements of its name, where the file has them.
            const std::vector<XmlNode> sections =
                table ? file.root().select(
                            QString("//*[local-name()='%1']").arg(LastXPathPart(control->XSDPath).remove('/')))
                      : std::vector<XmlNode>();
            const std::multimap<QString, QString> texts = sections.empty() ? everywhere : filedTexts(sections);
            for (int c = 0; table && c < table->columnCount(); ++c) {
                const TGridRecord& column = table->column(c);
                // A tick, the kind of an explanation's or an introduction's row and the cutting area of a description's
                // points choose what is filed rather than being filed.
                if (column.NoXML || column.readOnly || !column.constvalue.isEmpty() || kept.contains(column.XSDPath) ||
                    column.type_ == TControlType::ctCheckBox || column.subtype == ColumnPicker::Grid ||
                    column.XSDPath.endsWith("/comments/kind") || column.XSDPath.endsWith("/introduction/kind") ||
                    column.XSDPath == "/pilTaxationDescriptionCuttingArea/coordTable/row/name")
                    continue;
                QString name = column.XSDPath.section('/', -1);
                // The quantities of prevention: a measure's total and annual figure in elements named for it.
                if (column.XSDPath.contains("/prevention/row/"))
                    name = column.XSDPath.section('/', -2, -2) + (name == "annualVolume" ? "Annual" : "");
                // A stand's area and stock by age group: in the group's element.
                if (column.XSDPath.contains("/plantingCharacteristics/row/"))
                    for (const char* quantity : {"Area", "Volume"})
                        if (name.endsWith(quantity))
                            name = name.chopped(int(strlen(quantity))) + '/' + QString(quantity).toLower();
                QString filed = name;
                for (const auto& [end, other] : filedAs)
                    if (column.XSDPath.endsWith(end))
                        filed = other;
                // A person, a signer or a term of use files one record.
                const bool single = EqualText(control->XSDPattern, "special:oneRecord") ||
                                    oneRecord.contains(LastXPathPart(control->XSDPath).remove('/')) ||
                                    control->cntChoice() > 1;
                const int rows = single ? std::min(1, table->rowCount()) : table->rowCount();
                for (int row = 0; row < rows; ++row)
                    if (const QString value = table->text(row, c); !value.isEmpty() && !isFiled(texts, name, value) &&
                                                                   !isFiled(texts, filed, value) &&
                                                                   !namedCell(control, row, column))
                        lost << column.XSDPath;
            }
        }
        lost.removeDuplicates();
        EXPECT_EQ(lost.join('\n'), "") << where;

        // A value in each cell that takes no typing in this version, in the sections in use: the check names its
        // table, row and column.
        const auto dropped = [&](const TComplexControl* control, const TGridRecord& column) {
            const QString named = QString("строка 1, колонка \"%1\": ").arg(column.Caption);
            const CheckReport report = TestControls(document);
            return std::ranges::any_of(report.findings, [&](const CheckFinding& finding) {
                return finding.control == control && finding.text.contains(named) &&
                       finding.text.contains("этого значения не записывает, оно будет потеряно");
            });
        };
        int named = 0;
        for (TComplexControl* control : document.controls())
            for (int c = 0; control->table() && IsControlTested(*control) && c < control->table()->columnCount(); ++c) {
                Table& table = *control->table();
                const TGridRecord& column = table.column(c);
                if (filedInVersion(column, document.GetVersion()))
                    continue;
                EXPECT_TRUE(column.readOnly) << where << " " << column.XSDPath.toStdString();
                if (table.rowCount() == 0)
                    table.insertRow(0);
                table.setCell(0, c, Cell());
                EXPECT_FALSE(dropped(control, column)) << where << " " << column.XSDPath.toStdString();
                table.setCell(0, c, QString("0.25"));
                EXPECT_TRUE(dropped(control, column)) << where << " " << column.XSDPath.toStdString();
                table.setCell(0, c, Cell());
                ++named;
            }
        EXPECT_EQ(named, unfiled) << where;
    }
}

// Our own project, loaded into a new form, passes the form's check as the form it was exported from does, but for
// the project's name, which the format has no element for: the message after the import names it.
TEST(ForestXmlImport, AProjectLoadedBackPassesItsCheck) {
    Example example("ForestDevelopmentProject46");
    LoadForestrys(example.document());
    example.document().setValue("/forestDevelopmentProject/version", "4.7");
    const CheckReport own = TestControls(example.document());
    ASSERT_TRUE(own.passed()) << own.lines().join('\n').toStdString();
    const ExportResult first = exportDocument(example.document(), {}, example.ui);
    ASSERT_EQ(first.errors.join('\n'), "");
    const QString file = example.folder.path("first.xml");
    copyFile(first.document, file);

    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm("ForestDevelopmentProject46", work, ui);
    const forest::ImportResult imported = forest::ImportForestXML(*form, file);
    ASSERT_TRUE(imported.imported) << imported.messages.join('\n').toStdString();
    EXPECT_EQ(imported.messages.join('\n'), nameNotInFile + everythingRead);
    const CheckReport loaded = TestControls(*form);
    ASSERT_EQ(loaded.findings.size(), 1u) << loaded.lines().join('\n').toStdString();
    EXPECT_EQ(loaded.findings.front().control->XSDPath, "/forestDevelopmentProject/name");
    form->setValue("/forestDevelopmentProject/name",
                   example.document().ControlByXSDPath("/forestDevelopmentProject/name")->text());
    EXPECT_TRUE(TestControls(*form).passed());
}

} // namespace
} // namespace kivo::test
