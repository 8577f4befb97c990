#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/forestry/printed_view/printed_view.h"
#include "plan/xml/forestry/measures.h"
#include "platform/office/docx/document.h"
#include "tests/plan/forestry/xml_import/round_trip.h"
#include "tests/plan/print/printed_values.h"

#include <QImage>
#include <QRegularExpression>

// A project of every version with every element that its schema has, as a user gets one: the schema's own sample,
// read into an empty form of its kind and exported. The printed view of the export shows every value that the
// export holds, but those that the table below names with the reason why no paper shows them.

namespace kivo::test {
namespace {

QString sampleOf(const TempFolder& folder, const QString& version, int alternative) {
    const QString schema =
        productPath("XSDSchemes/Forest/xsd/forestDevelopmentProject/" + version + "/forestDevelopmentProject.xsd");
    const ProcessResult made =
        runTool("python3", {sourcePath("tools/schema-sample"), schema, "forestDevelopmentProject", "--alternative",
                            QString::number(alternative), "--set", "serviceInfo/version=" + version});
    EXPECT_EQ(made.exitCode, 0) << made.errors.toStdString();
    return folder.write("sample.xml", made.output);
}

const QString signatureReason = "a file's electronic signature, counted in the closing message";

const std::vector<Unprinted>& unprinted() {
    static const std::vector<Unprinted> table = {
        {"/forestDevelopmentProject/serviceInfo/.*", "the file's service block: its maker, format and id"},
        {".*/row/image/(id|name|extension)", "a picture's file, printed as the picture"},
        {".*/signature", signatureReason},
    };
    return table;
}

// The signatures of the file's pictures and attachments, which no paper shows, are counted in the closing message.
void expectSignaturesNamed(const PrintedValues& printed, const forest_print::PrintedView& view) {
    const size_t signatures = printed.named.value(signatureReason).size();
    if (signatures == 0)
        return;
    EXPECT_THAT(view.messages.join('\n'), HasText(QString("Электронные подписи файлов (%1)").arg(signatures)));
}

// A version and the alternative of the sample's choices (an organisation, a person, an entrepreneur; a perpetual
// term or one of years).
using Sample = std::pair<const char*, int>;
// An empty form of the sample's project kind, in a work folder of its own.
class EveryValuePrinted : public testing::TestWithParam<Sample> {
protected:
    const QString version = GetParam().first;
    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> form =
        emptyForm(version >= "4.6" ? "ForestDevelopmentProject46" : "ForestDevelopmentProject", work, ui);
};

// A classifier's code is printed as the name beside it; a perpetual term in words.
QStringList printedAs(const XmlValue& value) {
    if (value.path.endsWith("/@id") && !value.attributes.value("name").isEmpty())
        return {value.attributes.value("name")};
    if ((value.path.endsWith("/usePeriod/unlimited") || value.path.endsWith("/usePeriod/perpetual")) &&
        value.value == "true")
        return {"бессрочный"};
    return {};
}

TEST_P(EveryValuePrinted, FromTheSampleOfItsSchema) {
    const forest::ImportResult imported = forest::ImportForestXML(*form, sampleOf(work, version, GetParam().second));
    ASSERT_TRUE(imported.imported) << imported.messages.join('\n').toStdString();
    const ExportResult exported = exportDocument(*form, {}, ui);
    ASSERT_TRUE(FileExists(exported.document)) << exported.errors.join('\n').toStdString();
    // The pictures that the texts name, in the work folder where the print finds them: each is printed.
    const XmlDocument project = XmlDocument::load(exported.document);
    const std::vector<XmlNode> pictures = project.root().select("//*[local-name()='image']/*[local-name()='name']");
    for (const XmlNode& name : pictures) {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(ExtractFilePath(exported.document) + name.text(), "PNG")) << name.text().toStdString();
    }
    const forest_print::PrintedView view =
        forest_print::MakePol(exported.document, *form, productPath("XSDSchemes/Forest/Шаблоны/ПроверкаПОЛ.dot"));
    ASSERT_TRUE(FileExists(view.pdf)) << view.messages.join('\n').toStdString();
    EXPECT_EQ(docx::Document::load(view.docx).pictures().size(), pictures.size());
    const PrintedValues printed = valuesMissingFromPrint(exported.document, view.pdf, unprinted(), {.more = printedAs});
    std::cout << version.toStdString() << ": " << printed.summary().toStdString() << "\n";
    EXPECT_TRUE(printed.missing.empty()) << printed.missingText().toStdString();
    expectSignaturesNamed(printed, view);
}

// The schema's sample printed as it stands, not through the form: a file of another maker, in the element names of its
// own layout. Every value is on the paper: a code's description beside its name, a table's own number under its title,
// what the form has no place for at the end; the signatures of its files are counted in the closing message.
TEST_P(EveryValuePrinted, FromTheSampleItself) {
    const QString sample = sampleOf(work, version, GetParam().second);
    const forest_print::PrintedView view =
        forest_print::MakePol(sample, *form, productPath("XSDSchemes/Forest/Шаблоны/ПроверкаПОЛ.dot"));
    ASSERT_TRUE(FileExists(view.pdf)) << view.messages.join('\n').toStdString();
    const PrintedValues printed = valuesMissingFromPrint(sample, view.pdf, unprinted(), {.more = printedAs});
    std::cout << version.toStdString() << " (sample): " << printed.summary().toStdString() << "\n";
    EXPECT_TRUE(printed.missing.empty()) << printed.missingText().toStdString();
    expectSignaturesNamed(printed, view);
}

INSTANTIATE_TEST_SUITE_P(Versions, EveryValuePrinted,
                         testing::Values(Sample{"4.1", 0}, Sample{"4.2", 1}, Sample{"4.3", 2}, Sample{"4.4", 1},
                                         Sample{"4.5", 2}, Sample{"4.6", 0}, Sample{"4.7", 1}),
                         [](const auto& info) { return QString(info.param.first).remove('.').toStdString(); });

// The prevention's fourteen figures of each place, of the flat layout and of the grouped one, typed with some cells
// left empty and, where the schema takes a text, one that is no number: each comes back as typed in the form, the
// export and the print. An empty cell stays empty, a sum of empty cells too, and no 0 stands anywhere for them.
TEST(PreventionPrinted, EachFigureComesBackAsTypedAndNoZeroStandsForAnEmptyCell) {
    const QString never = "по потребности";
    for (const auto& [version, alternative] : {Sample{"4.2", 1}, Sample{"4.6", 0}, Sample{"4.7", 1}}) {
        const std::string where = version;
        const bool grouped = QString(version) >= "4.6";
        const TempFolder work;
        const QString file = sampleOf(work, version, alternative);
        XmlDocument edited = XmlDocument::load(file);
        const std::vector<XmlNode> places =
            edited.root().select("//*[local-name()='prevention']//*[local-name()='row'][*[local-name()='location']]");
        ASSERT_GE(places.size(), 2u) << where;
        // What each place is given, quantity by quantity: "" for an empty cell, the schema's own element left out
        // where it allows no empty text.
        std::vector<QStringList> typed;
        for (size_t place = 0; place < places.size(); ++place) {
            const XmlNode holder =
                grouped ? places[place].child(places[place].name().section(':', 0, 0) + ":resources") : places[place];
            QStringList figures;
            for (const QString& quantity : forest::preventionQuantities()) {
                const int index = int(figures.size());
                QString figure = QString("%1%2.25").arg(71 + place).arg(10 + index);
                if (index == 13 || (index + place) % 4 == 0)
                    figure.clear();
                else if (grouped && place == 0 && index == 1)
                    figure = never;
                figures << figure;
                for (const XmlNode& element : holder.children())
                    if (element.localName() == quantity) {
                        if (figure.isEmpty() && !grouped)
                            element.remove();
                        else
                            element.setText(figure);
                    }
            }
            typed.push_back(figures);
        }
        edited.save(file);

        ScriptedUi ui;
        std::unique_ptr<Document> form =
            emptyForm(grouped ? "ForestDevelopmentProject46" : "ForestDevelopmentProject", work, ui);
        const forest::ImportResult imported = forest::ImportForestXML(*form, file);
        ASSERT_TRUE(imported.imported) << where << imported.messages.join('\n').toStdString();

        // The form holds each figure in its cell.
        const Table* table = nullptr;
        for (TComplexControl* control : form->controls())
            if (control->XSDPath.endsWith("/measures/prevention") && control->table())
                table = control->table();
        ASSERT_TRUE(table) << where;
        ASSERT_EQ(table->rowCount(), int(places.size())) << where;
        for (int place = 0; place < table->rowCount(); ++place) {
            QStringList cells;
            for (const QString& quantity : forest::preventionQuantities()) {
                const QString column =
                    quantity.endsWith("Annual") ? quantity.chopped(6) + "/annualVolume" : quantity + "/volume";
                for (int at = 0; at < table->columnCount(); ++at)
                    if (table->column(at).XSDPath.endsWith(column))
                        cells << table->text(place, at);
            }
            EXPECT_EQ(cells, typed[place]) << where << " place " << place;
        }

        // The export files each as typed, and what is no number is named where the sums leave it out.
        const ExportResult exported = exportDocument(*form, {}, ui);
        ASSERT_TRUE(FileExists(exported.document)) << where << exported.errors.join('\n').toStdString();
        if (grouped) {
            EXPECT_THAT(exported.errors.join('\n'), HasText("«" + never + "» не число")) << where;
        }
        const XmlDocument written = XmlDocument::load(exported.document);
        const std::vector<XmlNode> filed =
            written.root().select("//*[local-name()='prevention']//*[local-name()='row'][*[local-name()='location']]");
        ASSERT_EQ(filed.size(), places.size()) << where;
        for (size_t place = 0; place < filed.size(); ++place) {
            QStringList figures;
            int elements = 0;
            for (const QString& quantity : forest::preventionQuantities()) {
                QString figure;
                for (const XmlNode& holder : grouped ? filed[place].children() : std::vector{filed[place]})
                    for (const XmlNode& element : holder.children())
                        if (element.localName() == quantity) {
                            figure = element.text();
                            ++elements;
                        }
                figures << figure;
            }
            EXPECT_EQ(figures, typed[place]) << where << " place " << place;
            // The grouped layout files every quantity, an empty one empty; the flat one leaves it out.
            EXPECT_EQ(elements, grouped ? 14 : typed[place].size() - typed[place].count({})) << where;
        }
        for (const XmlNode& value :
             written.root().select("//*[local-name()='prevention']//*[local-name()='resources']/*"))
            EXPECT_NE(value.text(), "0") << where << " " << value.path().toStdString();
        if (grouped) {
            // The schema, which asks for each quantity, finds none of them lacking or misplaced.
            const QString schema = productPath("XSDSchemes/Forest/xsd/forestDevelopmentProject/" + QString(version) +
                                               "/forestDevelopmentProject.xsd");
            const ProcessResult valid = runTool("xmllint", {"--noout", "--schema", schema, exported.document});
            for (const QString& line : QString::fromUtf8(valid.errors).split('\n'))
                for (const QString& quantity : forest::preventionQuantities())
                    EXPECT_FALSE(line.contains("validity error") && line.contains("}" + quantity + "'"))
                        << where << " " << line.toStdString();
            // The annual pheromones, empty in every place, have no sum: neither a group's nor the table's.
            const std::vector<XmlNode> sums = written.root().select(
                "//*[local-name()='prevention']//*[local-name()='resources']/*[local-name()='usePheromonesAnnual']");
            const size_t groups =
                written.root().select("//*[local-name()='prevention']//*[local-name()='specialPurposeInfo']/*").size();
            EXPECT_EQ(sums.size(), places.size() + groups + 1) << where;
            for (const XmlNode& sum : sums)
                EXPECT_EQ(sum.text(), "") << where;
        }

        // The print shows every figure, and no 0 in the prevention's table.
        const forest_print::PrintedView view =
            forest_print::MakePol(exported.document, *form, productPath("XSDSchemes/Forest/Шаблоны/ПроверкаПОЛ.dot"));
        ASSERT_TRUE(FileExists(view.pdf)) << where << view.messages.join('\n').toStdString();
        const PdfText text = textOfPdf(view.pdf);
        for (const QStringList& figures : typed)
            for (const QString& figure : figures)
                if (!figure.isEmpty()) {
                    EXPECT_TRUE(text.holds(figure) || text.holds(QString(figure).replace('.', ',')))
                        << where << " " << figure.toStdString();
                }
        bool printed = false;
        const docx::Document printedDocument = docx::Document::load(view.docx);
        for (const docx::Table& printedTable : printedDocument.tables()) {
            const std::vector<docx::Cell> cells = printedTable.cells();
            if (std::none_of(cells.begin(), cells.end(),
                             [](const docx::Cell& cell) { return cell.plainText().startsWith("Лечение деревьев"); }))
                continue;
            printed = true;
            for (const docx::Cell& cell : cells)
                EXPECT_NE(cell.plainText().trimmed(), "0") << where << " row " << cell.rowIndex();
        }
        EXPECT_TRUE(printed) << where;
    }
}

} // namespace
} // namespace kivo::test
