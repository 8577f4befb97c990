// A document is checked and packed while it is built: its parts are finished and written out as the writers hand them
// on. What comes out must be what the whole finished document gives, and a failure or a finding late in a large
// document must be told as it would be.

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/lookup.h"
#include "plan/document/storage/data_file.h"
#include "plan/xml/engine/part_stream.h"
#include "plan/xml/engine/value_sources.h"
#include "plan/xml/engine/walker.h"
#include "plan/xml/export.h"
#include "plan/xml/finishing/finishing_passes.h"
#include "plan/xml/package/zip_arc.h"
#include "tests/support/example.h"

namespace kivo::test {
namespace {

struct Sink : pugi::xml_writer {
    void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), int(size)); }
    QByteArray bytes;
};

struct Written {
    QByteArray bytes;
    QStringList named;
};

/// The form's document as the export builds it, finished as a whole or (`streamed`) part by part while it is built.
Written written(const Document& document, Ui& ui, bool streamed) {
    TObjXML run(document, ui, {});
    const XmlNode description = document.description().Xde;
    run.fPrimaryXSDNodeName = FindNodeWithAttribute(description, "PrimaryXSDNodeName").attr("PrimaryXSDNodeName");
    run.fPrimaryXSDNodeName.remove('/');
    run.fGUID = "9d4f0b2e-0000-4000-8000-000000000001";
    run.names.fOutName = "document.xml";
    XmlDocument output(run.fPrimaryXSDNodeName);
    const XmlNode tree = FindNodeByName(description, "XMLDocument");
    const ConstantSource constant = [&](const QString& xpath) { return GetConst(run, xpath); };
    if (!streamed) {
        BuildDocument(run, tree, output.root());
        finishDocument(document, output.root(), constant, run.keptWhole);
        return {output.toBytes(XmlLayout::Compact), namedFiles(output.root(), run.keptWhole)};
    }
    const PartFinishing finishing(document, &constant, run.keptWhole);
    NamedFiles named(run.keptWhole);
    Sink sink;
    PartStream stream(output.root(), finishing, sink, named, run.keptWhole);
    run.stream = &stream;
    BuildDocument(run, tree, output.root());
    stream.end();
    return {sink.bytes, named.names()};
}

TEST(StreamedExport, EveryExampleInEveryFormatComesOutAsTheWholeFinishedDocument) {
    int compared = 0;
    const DocumentKinds kinds = DocumentKinds::shipped();
    for (const DocumentKind& kind : kinds.all()) {
        const QString schema = QFileInfo(kind.file).completeBaseName();
        Example sample(schema);
        const XmlNode description = sample.document().description().Xde;
        if (!description.child("XMLDocument"))
            continue; // printed only
        std::vector<XmlNode> formats = description.child("PrimaryXSDFiles").children("Item");
        formats.insert(formats.begin(), XmlNode()); // the example's own
        for (const XmlNode& format : formats) {
            SCOPED_TRACE((schema + ' ' + format.attr("Value")).toStdString());
            Example example(schema);
            LoadForestrys(example.document());
            if (format)
                example.document().setValue(format.attr("Case"), format.attr("Value"));
            const Written whole = written(example.document(), example.ui, false);
            const Written streamed = written(example.document(), example.ui, true);
            // An attachment's identifier is made anew in every run.
            static const QRegularExpression made("ID[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}");
            EXPECT_EQ(QString::fromUtf8(streamed.bytes).replace(made, "ID"),
                      QString::fromUtf8(whole.bytes).replace(made, "ID"));
            EXPECT_EQ(streamed.named, whole.named);
            ++compared;
        }
    }
    EXPECT_GT(compared, 30);
}

/// Counts, as the first bytes of a parcel go out, how many parcels the tree holds: those written out have left it.
struct ParcelSink : pugi::xml_writer {
    explicit ParcelSink(XmlNode root) : root(root) {}
    void write(const void* data, size_t size) override {
        if (heldAtFirst < 0 && std::string_view(static_cast<const char*>(data), size).find("<NewParcel") != npos)
            heldAtFirst = int(root.select(".//NewParcel").size());
    }
    static constexpr auto npos = std::string_view::npos;
    XmlNode root;
    int heldAtFirst = -1;
};

TEST(StreamedExport, ABoundaryPlansParcelsAreWrittenOutWhileTheRestAreBuilt) {
    Example example("MPFormParcels_v08");
    Document& document = example.document();
    constexpr int parcels = 20;
    const XmlDocument data = loadDataFile(DocumentKinds::shipped().bySchema("MPFormParcels_v08.xml")->example);
    const XmlNode list = data.root().select("Controls/*[@XSDPath='/MP/FormParcels']").front();
    const std::vector<XmlNode> records = list.children("Record");
    for (int number = 0; number < parcels; ++number)
        list.addCopy(records.front())
            .select("*[@XSDPath='/MP/NewParcel/@Definition']")
            .front()
            .setAttr("Text", ":ЗУ" + QString::number(number + 1));
    for (const XmlNode& record : records)
        record.remove();
    readData(document, data.root());

    TObjXML run(document, example.ui, {});
    run.fPrimaryXSDNodeName = "MP";
    run.fGUID = "9d4f0b2e-0000-4000-8000-000000000001";
    run.names.fOutName = "document.xml";
    XmlDocument output(run.fPrimaryXSDNodeName);
    const ConstantSource constant = [&](const QString& xpath) { return GetConst(run, xpath); };
    const PartFinishing finishing(document, &constant, run.keptWhole);
    NamedFiles named(run.keptWhole);
    ParcelSink sink(output.root());
    PartStream stream(output.root(), finishing, sink, named, run.keptWhole);
    run.stream = &stream;
    BuildDocument(run, FindNodeByName(document.description().Xde, "XMLDocument"), output.root());
    stream.end();
    // The check and the packing read the first parcels while the others are built, not all of them at the end.
    EXPECT_GE(sink.heldAtFirst, 1);
    EXPECT_LT(sink.heldAtFirst, parcels / 2);
}

TEST(StreamedExport, AnElementIsWrittenOutOnlyOnceWhatBecomesOfItIsTold) {
    Example example("ForestDeclaration44");
    const Document& document = example.document();
    const ConstantSource constant = [](const QString&) { return QString(); };
    KeptWhole kept;
    const PartFinishing finishing(document, &constant, kept);
    NamedFiles named(kept);
    Sink sink;
    XmlDocument output("R");
    PartStream stream(output.root(), finishing, sink, named, kept);
    const QByteArray declaration = sink.bytes;

    // What goes leaves nothing behind, and its parent stays closed.
    const XmlNode emptied = output.root().addChild("a");
    emptied.addChild("b");
    stream.partsDone(emptied);
    stream.partsDone(output.root());
    EXPECT_EQ(sink.bytes, declaration);
    // Parts wait while something after them is still in the making, and for an element that starts with text.
    const XmlNode filled = output.root().addChild("c");
    filled.addChild("d", "1");
    const XmlNode later = output.root().addChild("e");
    stream.partsDone(filled);
    EXPECT_EQ(sink.bytes, declaration);
    later.setText("2");
    later.addChild("f", "3");
    stream.partsDone(later);
    EXPECT_EQ(sink.bytes, declaration);
    // A writer that changes an element above what it handed on is stopped rather than filed wrongly.
    const XmlNode table = output.root().addChild("g");
    table.addChild("h", "4");
    stream.partsDone(table);
    EXPECT_EQ(sink.bytes, declaration + "<R><c><d>1</d></c><e>2<f>3</f></e><g><h>4</h>");
    table.setAttr("count", "1");
    EXPECT_THROW(stream.end(), EgxException);
}

TEST(StreamedExport, ThePackageTakesTheFilesThatAnElementNamesByItsName) {
    // Each line: an element whose name tells that it names a file, or one that only looks like it.
    const XmlDocument document = XmlDocument::parse(
        "<R><g:AppliedFile Kind='01' Name='a.pdf'/><AppliedFiles Name='не.pdf'/><Plan Name='plan.pdf'/>"
        "<Planet Name='не.pdf'/><SchemeDisposition Name='s.pdf'/><g:DiagramContour Name='d.pdf'/>"
        "<AgreementDocument Name='ag.pdf'/><AppliedFilesAgreementDocument Name='не.pdf'/><Other Name='не.pdf'/>"
        "<fileURI>u.pdf</fileURI><ns5:fileID>i.pdf</ns5:fileID><fileId>не.pdf</fileId>"
        "<ns5:file><ns5:name>n.pdf</ns5:name></ns5:file><filesAttached><name>f.pdf</name></filesAttached>"
        "<other><name>не.pdf</name></other><nam>не.pdf</nam>"
        "<ns5:fileURI Kind='1'>k.pdf</ns5:fileURI><ns5:filefileID>ff.pdf</ns5:filefileID>"
        "<ns5:file><ns5:name Kind='1'>m.pdf</ns5:name><ns5:fileName>не.pdf</ns5:fileName></ns5:file>"
        "<ns5:file><ns5:part><ns5:name>не.pdf</ns5:name></ns5:part></ns5:file></R>");
    EXPECT_EQ(namedFiles(document.root()), QStringList({"a.pdf", "plan.pdf", "s.pdf", "d.pdf", "ag.pdf", "u.pdf",
                                                        "i.pdf", "n.pdf", "f.pdf", "k.pdf", "ff.pdf", "m.pdf"}));
}

/// The shipped declaration with `objects` objects of twenty points each in its coordinate table.
class LargeDeclaration : public Example {
public:
    explicit LargeDeclaration(int objects) : Example("ForestDeclaration44") {
        Table& table = *document_->tableByXSDPath("/forestDeclaration/coordTable");
        std::vector<Row> points;
        for (int object = 0; object < objects; ++object) {
            for (int point = 0; point < 20; ++point)
                points.push_back({Cell(point ? QString() : QString::number(object + 1)), Cell(QString::number(point)),
                                  Cell(QString::number((point + 1) % 20)), Cell("СВ 10"), Cell("12.5"),
                                  Cell(QString::number(37.5 + object * 0.001, 'f', 6)),
                                  Cell(QString::number(55.7 + point * 0.00001, 'f', 6)), Cell(), Cell()});
            points.emplace_back(9);
        }
        table.setRows(std::move(points));
    }

    /// The table's cell of a point's length.
    void setLength(int object, int point, const QString& length) {
        document_->tableByXSDPath("/forestDeclaration/coordTable")->setCell(object * 21 + point, 4, Cell(length));
    }
};

TEST(StreamedExport, ACancelLateInALargeDocumentLeavesThePreviousPackage) {
    LargeDeclaration declaration(400);
    const int before = declaration.ui.progressUpdates;
    const ExportResult first = exportDocument(declaration.document(), {}, declaration.ui);
    ASSERT_EQ(first.message(), "Экспорт в XML успешно завершен.");
    const int updates = declaration.ui.progressUpdates - before;
    QMap<QString, QByteArray> files;
    for (const QString& file : listFiles(declaration.folder.path()))
        files[file] = readFile(file);

    // At the last section, when the coordinates are written out and being checked.
    declaration.ui.cancelAtUpdate = declaration.ui.progressUpdates + updates - 1;
    const ExportResult cancelled = exportDocument(declaration.document(), {}, declaration.ui);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.message(), ExportResult::cancelMessage);
    EXPECT_TRUE(cancelled.document.isEmpty());
    QMap<QString, QByteArray> after;
    for (const QString& file : listFiles(declaration.folder.path()))
        after[file] = readFile(file);
    EXPECT_TRUE(after == files);
}

TEST(StreamedExport, ASchemaFindingInTheLastRowNamesItsColumn) {
    LargeDeclaration declaration(300);
    declaration.setLength(299, 19, "-5");
    const ExportResult result = exportDocument(declaration.document(), {}, declaration.ui);
    EXPECT_EQ(result.schemaFindings, 1);
    // The object's first point is its binding.
    EXPECT_THAT(result.message(),
                HasText("Расположение → Координаты объектов: Колонка Длина, м: Значение «-5» слишком мало."));
    EXPECT_FALSE(result.archive.isEmpty()); // packed all the same
}

} // namespace
} // namespace kivo::test
