// One wrong value for each kind of facet that the agency's schema or ours puts on a value of the form (a pattern, a
// length, a list, digits, bounds, a date), typed into the window's cell and read from a data file: the check names the
// field by its caption whenever a schema refuses what the export writes, and otherwise only by the form's own rules.
// A map-plan's second document is held to its own schemas, ours and the registry's, as the first is.

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/check/check.h"
#include "plan/document/check/schema_rules.h"
#include "plan/document/lookup.h"
#include "plan/xml/validation/export_check.h"
#include "tests/data/filing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace kivo::test {
namespace {

/// A value of the form that a schema restricts, and a value that breaks the restriction.
struct Wrong {
    QString path;    ///< the control's XSD path, or the column's
    int column = -1; ///< of the control's table; -1 for a field
    QString caption; ///< what the check is to name: the field's caption, or the column's
    QString facet;
    QString value;
    bool fixedList = false; ///< the window offers only the list's items
};

/// Local names, in lower case.
QString plainPath(const QString& path) {
    QStringList steps = path.split('/', Qt::SkipEmptyParts);
    for (QString& step : steps)
        step = step.section(':', -1).toLower();
    return '/' + steps.join('/');
}

/// path -> the type and facets of its value by each schema, in each layout of the schema's choices.
using Facets = std::map<QString, std::vector<QJsonObject>>;

void addFacets(Facets& facets, const QString& schema, const QString& root) {
    std::map<QString, QJsonObject> own;
    for (int alternative = 0; alternative < 3; ++alternative) {
        const ProcessResult listed = runTool("python3", {sourcePath("tools/schema-sample"), schema, root, "--facets",
                                                         "--alternative", QString::number(alternative)});
        ASSERT_EQ(listed.exitCode, 0) << listed.errors.toStdString();
        for (const QByteArray& line : listed.output.split('\n'))
            if (const QJsonObject value = QJsonDocument::fromJson(line).object(); !value.isEmpty())
                own.emplace(plainPath(value["path"].toString()), value);
    }
    for (const auto& [path, value] : own)
        facets[path].push_back(value);
}

/// Ten to the power of the number of whole digits of the bound: a number above it.
QString above(const QString& bound) {
    const QString whole = bound.section('.', 0, 0).remove('-');
    return bound.startsWith('-') ? "0" : '1' + QString(whole.size(), '0');
}

/// A text that the facet refuses, made from the example's own `text` where it can be; empty where there is none.
QString breaking(const QString& facet, const QJsonValue& value, const QString& type, const QString& text) {
    const QString limit = value.isString() ? value.toString() : QString();
    if (facet == "pattern") {
        // A near miss first, as a number with a digit too many or a leading zero, which a looser pattern takes.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(limit));
        for (const QString& near :
             QStringList{"00" + text.mid(2), '0' + text.mid(1), text + '0', text.chopped(1), "§", "0", "ZZ9 §"})
            if (!near.isEmpty() && !pattern.match(near).hasMatch())
                return near;
        return {};
    }
    if (facet == "maxLength")
        return QString(limit.toInt() + 1, u'д');
    if (facet == "minLength")
        return limit.toInt() > 1 ? QString(limit.toInt() - 1, u'д') : QString();
    if (facet == "length")
        return QString(limit.toInt() + 1, u'1');
    if (facet == "enumeration")
        return "ZZ9";
    if (facet == "totalDigits")
        return QString(limit.toInt() + 1, u'1');
    if (facet == "fractionDigits")
        return limit.toInt() < 6 && type == "decimal" ? "1." + QString(limit.toInt() + 1, u'1') : QString();
    if (facet == "maxInclusive")
        return above(limit);
    if (facet == "minInclusive")
        return limit.toDouble() > 0 ? "0" : limit.toDouble() == 0 ? "-1" : QString();
    if (facet == "date")
        return "31.02.2024";
    return {};
}

/// For each restriction (a kind of facet and its value), the first value of the example that carries it.
std::vector<Wrong> wrongValues(Document& document, const Facets& facets) {
    std::vector<Wrong> found;
    std::set<QString> done;
    const auto consider = [&](const TComplexControl& control, int column, const ValueDescription& field,
                              const QString& written, const QString& text) {
        if (isBlank(text) || field.type_ == TControlType::ctCheckBox)
            return;
        auto known = facets.find(plainPath(written));
        // A step of the form that the writer does not write, as a choice's own name or a row's element named again
        // below its table's: the value stands where the path without that step leads.
        const QStringList steps = plainPath(written).split('/', Qt::SkipEmptyParts);
        for (int skipped = 1; known == facets.end() && skipped + 1 < steps.size(); ++skipped) {
            QStringList shorter = steps;
            shorter.removeAt(skipped);
            known = facets.find('/' + shorter.join('/'));
        }
        if (known == facets.end())
            return;
        for (const QJsonObject& bySchema : known->second) {
            QJsonObject all = bySchema["facets"].toObject();
            const QString type = bySchema["type"].toString();
            if (type == "date")
                all["date"] = "";
            for (auto facet = all.begin(); facet != all.end(); ++facet) {
                const QString wrong = breaking(facet.key(), facet.value(), type, text);
                // Once in each document: the second's values are filed apart from the first's.
                const QString restriction = written.section('/', 1, 1) + ' ' + facet.key() + '=' +
                                            QJsonDocument(QJsonArray{facet.value()}).toJson(QJsonDocument::Compact);
                if (wrong.isEmpty() || done.contains(restriction))
                    continue;
                done.insert(restriction);
                found.push_back({control.XSDPath, column, field.Caption, facet.key(), wrong,
                                 !field.isFreeText() || bool(field.xdoc)});
            }
        }
    };
    for (TComplexControl* control : document.controls()) {
        if (control->XSDPath.isEmpty() || control->ovg || control->oss || !IsControlTested(*control) ||
            !document.TestVersion(control->XSDPath))
            continue;
        if (!control->XSDgr) {
            consider(*control, -1, *control, SchemaPathOf(control->XSDPath, {}), control->text());
            continue;
        }
        // Of a choice, the chosen alternative's table, whose columns the writer files.
        const Table* table = control->table();
        if (!table || table->rowCount() == 0)
            continue;
        for (int column = 0; column < table->columnCount(); ++column) {
            const TGridRecord& record = table->column(column);
            if (!record.XSDPath.isEmpty() && !record.NoXML && !record.readOnly && record.constvalue.isEmpty())
                consider(*control, column, record, SchemaPathOf(record.XSDPath, record.FilePath),
                         V2S(table->cell(0, column)));
        }
    }
    return found;
}

TComplexControl* controlOf(Document& document, const Wrong& wrong) {
    return document.ControlByXSDPath(wrong.path);
}

/// The window: the value typed into the field or the first row's cell.
void type(Document& document, const Wrong& wrong) {
    TComplexControl& control = *controlOf(document, wrong);
    if (wrong.column < 0)
        control.setText(wrong.value);
    else
        control.table()->setCell(0, wrong.column, wrong.value);
}

/// The data file: the example's, with the value in place of the field's, or of the first row's cell.
QByteArray dataFileWith(Document& document, const Wrong& wrong) {
    QString text = QString::fromUtf8(WriteToXML(document));
    const QString path =
        wrong.column < 0 ? wrong.path : controlOf(document, wrong)->table()->column(wrong.column).XSDPath;
    const QRegularExpression element("<\\w+ [^>]*XSDPath=\"" + QRegularExpression::escape(path) + "\"[^>]*>");
    const QRegularExpressionMatch match = element.match(text);
    if (!match.hasMatch())
        return {};
    QString changed = match.captured(0);
    static const QRegularExpression value(R"re(\b(Text|Date|Code)="[^"]*")re");
    changed.replace(value, "\\1=\"" + wrong.value.toHtmlEscaped() + '"');
    return text.replace(match.capturedStart(0), match.capturedLength(0), changed).toUtf8();
}

/// What our schema, and the agency's where it is at hand, hold against the export; empty when both take it.
QString schemaVerdict(Filing& filing) {
    const ExportResult result = filing.write();
    if (result.document.isEmpty())
        return "не записан: " + result.errors.join('\n');
    return filing.complaints(result);
}

void judge(Filing& filing, const Wrong& wrong) {
    const QStringList check = CheckForExport(filing.document(), filing.ui).lines();
    const QString verdict = schemaVerdict(filing);
    const bool named = check.join('\n').contains(wrong.caption);
    if (!verdict.isEmpty()) {
        EXPECT_TRUE(named) << "the schema refuses what the check does not name by «" << wrong.caption.toStdString()
                           << "»:\n"
                           << verdict.toStdString() << "\nthe check says:\n"
                           << check.join('\n').toStdString();
    } else if (named) { // by the form's own rules alone, as a writer cuts a text to the length that they allow
        EXPECT_TRUE(TestControls(filing.document()).lines().join('\n').contains(wrong.caption))
            << "the check names what the schemas take:\n"
            << check.join('\n').toStdString();
    }
}

} // namespace

TEST_P(EveryKind, CheckNamesAWrongValueExactlyWhenASchemaRefusesIt) {
    Filing example(schema());
    if (!example.writesXml())
        GTEST_SKIP() << "the kind is only printed";
    const TStorage& description = example.document().description();
    const DocumentSchemas chosen = chosenSchemas(example.document());
    // A map-plan's second document goes to the registry with it: its values are judged by its own schemas. Each
    // document's root leads the paths of its values, so one map holds the facets of both.
    const std::vector<std::pair<QString, QString>> documents = {
        {chosen.primary, description.Xde.attr("PrimaryXSDNodeName").remove('/')},
        {chosen.second,
         FindNodeWithAttribute(description.Xde, "SecondXSDNodeName").attr("SecondXSDNodeName").remove('/')}};
    const TempFolder folder;
    Facets facets;
    for (const auto& [file, root] : documents) {
        if (file.isEmpty())
            continue;
        const QString ours = normalPath(joinPath(description.fSchemaPath, file));
        addFacets(facets, ours, root);
        if (const QString official = agencySchema(ours, folder); FileExists(official))
            addFacets(facets, official, root);
    }
    const std::vector<Wrong> wrongs = wrongValues(example.document(), facets);
    for (const Wrong& wrong : wrongs) {
        SCOPED_TRACE((wrong.facet + " " + wrong.path + " «" + wrong.value + "»").toStdString());
        if (!wrong.fixedList) {
            SCOPED_TRACE("typed into the window");
            Filing filing(schema());
            type(filing.document(), wrong);
            judge(filing, wrong);
        }
        SCOPED_TRACE("read from the data file");
        Filing filing(schema());
        const QByteArray data = dataFileWith(filing.document(), wrong);
        ASSERT_FALSE(data.isEmpty());
        const QString file = filing.folder.write("Данные.xml", data);
        filing.ui.messages.clear();
        ASSERT_TRUE(LoadFromXML(filing.document(), file, filing.ui, DataRole::Sample));
        // What the file held stands in the form, or its opening said why not.
        const TComplexControl& control = *controlOf(filing.document(), wrong);
        const QString held = wrong.column < 0 ? control.text() : V2S(control.table()->cell(0, wrong.column));
        if (held != wrong.value && !wrong.fixedList) {
            EXPECT_TRUE(filing.ui.messages.join('\n').contains(wrong.caption))
                << "«" << held.toStdString() << "» stands in the form unsaid:\n"
                << filing.ui.messages.join('\n').toStdString();
        }
        judge(filing, wrong);
    }
    RecordProperty("wrong", int(wrongs.size()));
}

// Every date and every mark of the example, fields, table cells and the ticks of sections alike, read from a data file
// as what no date or mark can be: each is named on opening, and none stands in the form.
TEST_P(EveryKind, EveryDateAndMarkThatCannotBeTakenIsNamedOnOpening) {
    Filing filing(schema());
    Document& document = filing.document();
    // A table's dates and marks are stored where they hold a value: each column of them gets one in every row, and
    // a table without rows one row.
    for (TComplexControl* control : document.controls())
        for (Table& table : control->XSDgr ? control->XSDgr->tables() : std::vector<Table>{}) {
            for (int column = 0; column < table.columnCount(); ++column) {
                const TControlType type = table.column(column).type_;
                if (type != TControlType::ctDateEdit && type != TControlType::ctCheckBox)
                    continue;
                if (table.rowCount() == 0)
                    table.setRowCount(1);
                for (int row = 0; row < table.rowCount(); ++row)
                    if (table.cell(row, column).isNull())
                        table.setCell(row, column, type == TControlType::ctCheckBox ? Cell(false) : Cell("01.02.2024"));
            }
        }
    const XmlDocument data = XmlDocument::parse(WriteToXML(document));
    const QString date = QString::number(ControlTypeToInt(TControlType::ctDateEdit));
    const QString mark = QString::number(ControlTypeToInt(TControlType::ctCheckBox));
    int dates = 0, marks = 0;
    for (const XmlNode& item : data.root().select("//*[@XSDPath and @Type_]")) {
        if (item.attr("Type_") == date) {
            item.removeAttr("Text");
            item.setAttr("Date", "31.02.2024");
            ++dates;
        } else if (item.attr("Type_") == mark) {
            item.setAttr("Text", "да");
            ++marks;
        }
    }
    // The ticks of sections, of kinds of use and of boxes with a text are marks too.
    for (const XmlNode& ticked : data.root().select("//*[@Checked]")) {
        ticked.setAttr("Checked", "да");
        ++marks;
    }
    const QString file = filing.folder.write("Данные.xml", data.toBytes());
    filing.ui.messages.clear();
    ASSERT_TRUE(LoadFromXML(document, file, filing.ui, DataRole::Sample));
    const QStringList lines = filing.ui.messages.join('\n').split('\n');
    const auto named = [&](const char* value, const char* why) {
        return std::ranges::count_if(lines, [&](const QString& line) {
            return line.contains(QString::fromUtf8(value)) && line.contains(QString::fromUtf8(why));
        });
    };
    EXPECT_EQ(named("«31.02.2024»", "такой даты нет"), dates) << filing.ui.messages.join('\n').toStdString();
    EXPECT_EQ(named("«да»", "true или false"), marks) << filing.ui.messages.join('\n').toStdString();
    for (const TComplexControl* control : document.controls()) {
        EXPECT_NE(control->text(), "31.02.2024") << control->XSDPath.toStdString();
        const Table* table = control->XSDgr ? control->table() : nullptr;
        for (int row = 0; table && row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                EXPECT_NE(V2S(table->cell(row, column)), "31.02.2024") << control->XSDPath.toStdString();
    }
    RecordProperty("dates", dates);
    RecordProperty("marks", marks);
}

} // namespace kivo::test

namespace kivo::test {
namespace {

/// A number of 16 to 20 significant digits that the facets allow, or empty when they allow none so long.
QString longNumber(const QString& type, const QJsonObject& facets) {
    static const QStringList whole = {"integer", "positiveInteger", "nonNegativeInteger", "long", "int"};
    if (type != "decimal" && !whole.contains(type))
        return {};
    // An integer without a limit of digits takes twenty as well as any; an int or a long has its own bounds.
    if (!facets.contains("totalDigits") && (type == "decimal" || type == "int" || type == "long"))
        return {};
    const int total = facets.contains("totalDigits") ? facets["totalDigits"].toString().toInt() : 20;
    const int fraction = type == "decimal" ? std::min(facets["fractionDigits"].toString("2").toInt(), 2) : 0;
    const int digits = std::min(total, 20);
    if (digits < 16 || facets.contains("maxInclusive") || facets.contains("enumeration") || facets.contains("pattern"))
        return {};
    const QString all = "98765432109876543210";
    const QString number = all.left(digits - fraction);
    return fraction > 0 ? number + '.' + all.right(fraction) : number;
}

/// An XPath of local names to the path's first element or attribute.
QString firstAt(const QString& path) {
    QString expression;
    for (const QString& step : path.split('/', Qt::SkipEmptyParts))
        expression += step.startsWith('@') ? "/@*[local-name()='" + step.mid(1) + "']"
                                           : "/*[local-name()='" + step.section(':', -1) + "']";
    return "string((" + expression + ")[1])";
}

} // namespace

// Every number of the form whose type allows 16 digits or more, typed with as many as it allows (up to 20), stands in
// the exported file as typed, digit for digit.
TEST_P(EveryKind, LongNumbersAreFiledAsTyped) {
    Filing filing(schema());
    if (!filing.writesXml())
        GTEST_SKIP() << "the kind is only printed";
    Document& document = filing.document();
    const TStorage& description = document.description();
    const QString ours = normalPath(joinPath(description.fSchemaPath, chosenSchemas(document).primary));
    Facets facets;
    addFacets(facets, ours, description.Xde.attr("PrimaryXSDNodeName").remove('/'));
    // Only what the example's export writes: a section that it leaves out is not filed, however long its numbers.
    const ExportResult before = filing.write();
    ASSERT_FALSE(before.document.isEmpty()) << before.errors.join('\n').toStdString();
    const auto known = [&](const QString& written) {
        const auto found = facets.find(plainPath(written));
        if (found != facets.end() && xpath(before.document, firstAt(written)).isEmpty())
            facets.erase(found);
    };
    for (TComplexControl* control : document.controls())
        if (!control->XSDPath.isEmpty()) {
            known(SchemaPathOf(control->XSDPath, {}));
            if (const Table* table = control->XSDgr ? control->table() : nullptr)
                for (int column = 0; column < table->columnCount(); ++column)
                    known(SchemaPathOf(table->column(column).XSDPath, table->column(column).FilePath));
        }
    std::map<QString, QString> typed; // the written path -> the number
    for (TComplexControl* control : document.controls()) {
        if (control->XSDPath.isEmpty() || control->ovg || control->oss || !document.TestVersion(control->XSDPath))
            continue;
        const auto numberFor = [&](const QString& written) {
            const auto known = facets.find(plainPath(written));
            return known == facets.end() ? QString()
                                         : longNumber(known->second.front()["type"].toString(),
                                                      known->second.front()["facets"].toObject());
        };
        if (!control->XSDgr) {
            const QString written = SchemaPathOf(control->XSDPath, {});
            if (const QString number = numberFor(written);
                !number.isEmpty() && !control->hasFixedList() && !isBlank(control->text())) {
                control->setText(number);
                typed[written] = number;
            }
            continue;
        }
        Table* table = control->table();
        if (!table || table->rowCount() == 0 || control->cntChoice() > 0)
            continue;
        for (int column = 0; column < table->columnCount(); ++column) {
            const TGridRecord& record = table->column(column);
            const QString written = SchemaPathOf(record.XSDPath, record.FilePath);
            if (record.XSDPath.isEmpty() || record.readOnly || record.sum || !record.constvalue.isEmpty() ||
                !record.items.isEmpty() || record.xdoc || isBlank(V2S(table->cell(0, column))))
                continue;
            if (const QString number = numberFor(written); !number.isEmpty()) {
                table->setCell(0, column, number);
                typed[written] = number;
            }
        }
    }
    if (typed.empty())
        GTEST_SKIP() << "the form has no number so long";
    const ExportResult result = filing.write();
    ASSERT_FALSE(result.document.isEmpty()) << result.errors.join('\n').toStdString();
    for (const auto& [path, number] : typed)
        EXPECT_EQ(xpath(result.document, firstAt(path)), number) << path.toStdString();
    RecordProperty("numbers", int(typed.size()));
}

} // namespace kivo::test
