#include "tests/data/filing.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/check/check.h"
#include "plan/document/lookup.h"
#include "plan/parcels/editing.h"
#include "plan/parcels/measure.h"
#include "plan/print/file_route/form_generator.h"
#include "plan/print/print.h"
#include "plan/xml/validation/export_check.h"
#include "platform/office/libre_office.h"

namespace kivo::test {
namespace {

/// An import of the forestry agency made local: xmllint follows neither its backslashes nor its web addresses.
QString localImport(QString location, const QString& folder) {
    location.replace('\\', '/');
    const QString name = location.section('/', -1);
    return location.startsWith("http") && FileExists(joinPath(folder, name)) ? name : location;
}

/// The same from the agency's tree of schemas by document and format (declarations, reports), copied whole with "/" in
/// its imports; empty when the tree has no such file.
QString forestryTreeSchema(const QString& ours, const TempFolder& folder) {
    const QString tree = agencyPath("forestry/xsd");
    const QString below = pathBelow(ours, "XSDSchemes").section('/', 3); // after "/Forest/xsd/"
    if (!FileExists(joinPath(tree, below)))
        return {};
    for (const QString& file : listFiles(tree, ".xsd", true))
        folder.write("xsd/" + file.mid(tree.size() + 1), readText(file).replace('\\', '/').toUtf8());
    return folder.path("xsd/" + below);
}

/// The forestry agency's schema of the same document and format, copied into `folder` with local imports and with our
/// modules where the agency published the main file alone; empty when it published none.
QString forestrySchema(const QString& ours, const TempFolder& folder) {
    const QString format = ExtractFilePath(ours), version = QDir(format).dirName();
    const QString document = QFileInfo(QDir(format).absolutePath()).dir().dirName();
    const QStringList published =
        QDir(agencyPath("forestry")).entryList({document + '_' + version + '*'}, QDir::Dirs, QDir::Name);
    if (published.isEmpty())
        return forestryTreeSchema(ours, folder);
    for (const QString& module : listFiles(format, ".xsd", true))
        folder.write(QDir(format).relativeFilePath(module), readFile(module));
    static const QRegularExpression location(R"re(schemaLocation="([^"]*)")re");
    for (const QString& theirs : listFiles(agencyPath("forestry/" + published.front()), ".xsd")) {
        QString text = readText(theirs);
        for (auto found = location.globalMatch(readText(theirs)); found.hasNext();) {
            const QString imported = found.next().captured(1);
            text.replace('"' + imported + '"', '"' + localImport(imported, folder.path()) + '"');
        }
        folder.write(ExtractFileName(theirs), text.toUtf8());
    }
    return folder.path(ExtractFileName(ours));
}

std::vector<std::string> shippedSchemas() {
    prepareProcess();
    std::vector<std::string> names;
    const auto kinds = DocumentKinds::shipped();
    for (const DocumentKind& kind : kinds.all())
        names.push_back(QFileInfo(kind.file).completeBaseName().toStdString());
    return names;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Shipped, EveryKind, testing::ValuesIn(shippedSchemas()),
                         [](const auto& test) { return test.param; });

QStringList Filing::check() {
    return CheckForExport(*document_, ui).lines();
}

QStringList Filing::notes() {
    return CheckForExport(*document_, ui).noteLines();
}

ExportResult Filing::write() {
    return exportDocument(*document_, {}, ui);
}

/// The schema of the document's format, as the export chooses it.
QString Filing::schemaFile(const char* attribute) const {
    const DocumentSchemas chosen = chosenSchemas(*document_);
    return QString(attribute) == "PrimaryXSDFile" ? chosen.primary : chosen.second;
}

QString Filing::complaints(const ExportResult& result) const {
    const TStorage& description = document_->description();
    QString said;
    for (const auto& [attribute, file] :
         {std::pair{"PrimaryXSDFile", result.document}, std::pair{"SecondXSDFile", result.secondDocument}}) {
        if (!description.Xde.hasAttr(attribute))
            continue;
        const QString ours = normalPath(joinPath(description.fSchemaPath, schemaFile(attribute)));
        const TempFolder forestry;
        const QString official = agencySchema(ours, forestry);
        for (const QString& xsd : FileExists(official) ? QStringList{ours, official} : QStringList{ours}) {
            const ProcessResult verdict = runTool("xmllint", {"--noout", "--nonet", "--schema", xsd, file});
            if (verdict.exitCode != 0)
                said += xsd + ":\n" + QString::fromUtf8(verdict.errors).remove(file);
        }
    }
    return said;
}

QString agencySchema(const QString& ours, const TempFolder& folder) {
    const QString official = agencyPath("xsd" + pathBelow(ours, "XSDSchemes"));
    if (FileExists(official) || !haveAgencyData())
        return official;
    return forestrySchema(ours, folder);
}

QString xpath(const QString& file, const QString& expression) {
    return QString::fromUtf8(runTool("xmllint", {"--xpath", expression, file}).output).trimmed();
}

Parcel makeParcel(const std::vector<QStringList>& contours) {
    Parcel parcel;
    for (const QStringList& rings : contours) {
        Contour& contour = parcel.contours.emplace_back();
        contour.setAttr("NumberRecord", QString::number(parcel.contours.size()));
        for (const QString& points : rings) {
            EntitySpatial& ring = contour.rings.emplace_back();
            ring.setAttr("BoundType", contour.rings.size() == 1 ? parcel_text::outerRing : parcel_text::innerRing);
            for (const QString& point : points.split(", "))
                ring.ordinates.push_back(
                    makeOrdinate({point.section(' ', 0, 0).toDouble(), point.section(' ', 1).toDouble()}, 0.1));
            ring.ordinates.push_back(ring.ordinates.front());
        }
    }
    measureParcel(parcel);
    return parcel;
}

void numberNewPoints(Parcel& parcel, const QString& Mt) {
    int number = 0;
    for (Contour& contour : parcel.contours)
        for (EntitySpatial& ring : contour.rings) {
            for (Ordinate& point : ring.ordinates) {
                point.Number = "н" + QString::number(++number);
                if (!Mt.isEmpty())
                    point.other.setAttr("Tolerance", Mt);
            }
            ring.ordinates.back().Number = ring.ordinates.front().Number;
        }
}

QString Filing::printPdf(int form) {
    PrintExtensions extensions;
    extensions.chooseForm = [form](const QStringList&) { return PrintMenuChoice{.index = form, .startEditor = false}; };
    PrintSession session(document(), ui, extensions);
    session.print();
    // Nothing but where the files went, or that the file route's editor makes them.
    EXPECT_THAT(ui.messages.join('\n').toStdString(),
                testing::MatchesRegex("(Документ готов и записан в|Данные для печати подготовлены)[^\n]+"));
    const TObjPrint& print = *session.last();
    QString pdf = print.pdfPath;
    if (print.route == PrintRoute::File) {
        const QString generated = generateForm(print.templatePath(print.formName + ".dot"));
        pdf = ChangeFileExt(generated, ".pdf");
        office::exportPdf(generated, pdf);
    }
    if (const QString folder = qEnvironmentVariable("KIVO_SCREENSHOTS"); !folder.isEmpty())
        copyFile(pdf, joinPath(folder, ExtractFileName(pdf)));
    return pdf;
}

} // namespace kivo::test
