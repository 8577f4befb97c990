#include "plan/xml/forestry/schemes_attachments.h"

#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/document/description/forestry/kinds.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/lookup.h"
#include "plan/xml/forestry/section_table.h"

#include <QDir>

#include <algorithm>
#include <array>

namespace kivo::forest {
namespace {

/// What a forest run remembers between its sections.
struct StructureState {
    bool WasSd = false; ///< the document structure has been written
};

/// The extension of a file name, without its dot.
QString extensionOf(const QString& path) {
    return ExtractFileExt(path).remove('.');
}

/// How the attachments file the file of one of their rows: its id and name, and where it lies below the work folder.
struct Attached {
    QString id, name, path;
};

/// A file that a package brought keeps the id and the name that it gave, while it lies under that name or as the
/// package kept it, under its id in "files"; any other is named by its path, which is then its id as well.
Attached attachedAs(const TObjXML& run, const SectionTable& table, int row, const QString& file) {
    Attached attached{{}, {}, relativeToWorkFolder(run, file)};
    const QString extension = extensionOf(attached.path);
    attached.id = table.text(row, table.optionalColumn("file/id"));
    attached.name = table.text(row, table.optionalColumn("file/title"));
    if (attached.id.isEmpty() || attached.name.isEmpty() ||
        (!CText(attached.name, attached.path) && !CText("files/" + attached.id + '.' + extension, attached.path)))
        attached.id = attached.name = attached.path;
    return attached;
}

/// The attachments of the document whose section lies at `source`, as they are filed: none where they are not.
std::vector<Attached> attachmentsBeside(TObjXML& run, const QString& source) {
    const QString path = '/' + source.section('/', 1, 1) + "/attachments";
    std::vector<Attached> attached;
    if (!run.document.TestVersion(path))
        return attached;
    const SectionTable table(run, path);
    for (int row = 0; row < table.rowCount(); ++row)
        if (const QString name = table.text(row, table.find("name")); !name.isEmpty())
            attached.push_back(attachedAs(run, table, row, name));
    return attached;
}

/// A scheme names its picture as the attachments name the same file, by its id: the receiver finds the picture among
/// them so. A file that no attachment holds is named by its path.
QString schemeFileId(TObjXML& run, const std::vector<Attached>& attachments, const QString& file) {
    const QString path = relativeToWorkFolder(run, file);
    for (const Attached& attached : attachments)
        if (CText(normalPath(attached.path), normalPath(path))) {
            // The id is no file's name: the package takes the file by its path.
            if (attached.id != path)
                run.attachedFiles[attached.id] = attached.path;
            return attached.id;
        }
    return path;
}

void writeScheme(TObjXML& run, XmlNode node, XmlNode out, const ForestrySource& forestry) {
    const SectionTable table(run, node.attr("Source"));
    LocationForm form = locationForm(table, forestry);
    form.prefix = declarationPrefix(run);
    const std::vector<Attached> attachments = attachmentsBeside(run, table.source);
    for (int row = 0; row < table.rowCount(); ++row) {
        const XmlNode element = out.addChild("row");
        if (table.flag(row, table.column("includePlace")))
            writePlace(run.document, form, placeOf(table, row, forestry), element.addChild("location"));
        textElement(element, "scale", table.text(row, "scale"));
        if (const QString file = table.text(row, "fileId"); !file.isEmpty())
            element.addChild("fileID", schemeFileId(run, attachments, file));
    }
}

/// The prefixes of the elements under the source's root, in the version that the document's path names.
const ForestPrefixes& prefixesOf(const TObjXML& run, const QString& source) {
    static const ForestPrefixes none;
    const ForestKind* kind = forestKindOfPath(source);
    return kind ? kind->prefixesFor(run.document.kind().version) : none;
}

/// A text or a picture placed beside a table.
void writeContent(const TObjXML& run, const std::vector<TrecElem>& elements, XmlNode parent, const QString& prefix,
                  bool traced) {
    for (const TrecElem& element : elements) {
        if (traced)
            gxPrint(Format("style %d", element.style));
        const XmlNode row = parent.addChild("row");
        if (element.style == 0)
            row.addChild("text", element.text);
        else if (element.style == 1) {
            const XmlNode image = row.addChild("image");
            if (const QString path = Trim(element.path); !path.isEmpty()) {
                const QString relative = relativeToWorkFolder(run, path);
                const QString extension = ExtractFileExt(relative);
                image.addChild(prefix + "id", relative.left(relative.size() - extension.size()));
                image.addChild(prefix + "name", relative);
                // A name without an extension files the one that came beside it.
                image.addChild(prefix + "extension", extension.size() < 2 ? element.extension : extension.mid(1));
            }
        }
    }
}

/// A part of a term of use as typed, digit for digit: the schema's whole number has no limit of digits, and one that is
/// no whole number is filed as typed for the check to name. An empty cell is none.
QString termPart(const Variant& cell) {
    const QString typed = Trim(V2S(cell));
    if (typed.isEmpty())
        return QStringLiteral("0");
    return typedDecimal(typed).value_or(typed);
}

} // namespace

QString relativeToWorkFolder(const TObjXML& run, const QString& path) {
    // A name that is already relative is the work folder's: seeking it from the current folder would only cost a
    // listing of that folder.
    if (run.WorkPath.isEmpty() || QDir::isRelativePath(normalPath(path)))
        return path;
    return relativePath(run.WorkPath, path).value_or(path);
}

void WriteSchemeHarvestingWood(TObjXML& run, XmlNode node, XmlNode out) {
    writeScheme(run, node, out, {headerForestry(run, "/forestDeclaration/header/forestry")});
}

void WriteSchemeObject(TObjXML& run, XmlNode node, XmlNode out) {
    std::optional<QString> forestry = headerForestry(run, "/forestDeclaration/header/forestry");
    if (!forestry)
        forestry = headerForestry(run, "/forestReforestation/conditionsLocationForestArea/location/forestry");
    writeScheme(run, node, out, {forestry});
}

void WriteAttachments(TObjXML& run, XmlNode node, XmlNode out) {
    const QString source = node.attr("Source");
    const QString prefix = prefixesOf(run, source).attachments;
    if (!run.document.TestVersion(source))
        return;
    const SectionTable table(run, source);
    for (int row = 0; row < table.rowCount(); ++row) {
        const XmlNode file = out.addChild("file");
        const QString name = table.text(row, "name");
        if (name.isEmpty())
            continue;
        const Attached attached = attachedAs(run, table, row, name);
        file.addChild(prefix + "id", attached.id);
        file.addChild(prefix + "name", attached.name);
        file.addChild(prefix + "extension", extensionOf(attached.path));
        // The name is not where the file lies: the package takes the file by its path, and not by that name.
        if (attached.name != attached.path)
            run.attachedFiles[attached.name] = attached.path;
    }
}

void WriteUsePeriod(TObjXML& run, XmlNode node, XmlNode out) {
    const TComplexControl* control = run.source(node);
    if (!control || !control->table())
        return;
    // A term nobody gave is none: the element is optional, and a term of no days would be a value that the form does
    // not hold. A table without a record reads as empty cells.
    const Table& table = *control->table();
    if (!V2B(table.cell(0, 0)) &&
        std::ranges::all_of(std::array{1, 2, 3}, [&](int column) { return isBlank(V2S(table.cell(0, column))); }))
        return;
    out.addChild("ns1:perpetual", V2B(table.cell(0, 0)) ? "true" : "false");
    out.addChild("ns1:amountYears", termPart(table.cell(0, 1)));
    out.addChild("ns1:amountMonths", termPart(table.cell(0, 2)));
    out.addChild("ns1:amountDays", termPart(table.cell(0, 3)));
}

void WriteDocumentStructure(TObjXML& run, XmlNode node, XmlNode out) {
    const QString source = node.attr("Source");
    gxPrint("DocumentStructure:" + source);
    const QString prefix = prefixesOf(run, source).structure;
    StructureState& state = run.runState<StructureState>();
    if (state.WasSd)
        return;
    state.WasSd = true;
    gxPrint("1.работаем");
    const Document& document = run.document;
    // A project of the first format has no document structure; its empty element is then left out.
    if (forestryOf(document.kind()).developmentProject && document.GetVersion() == QLatin1String("4.1"))
        return;
    for (const TComplexControl* control : document.controls()) {
        if (control->type_ != TControlType::ctGrid || !control->IsNumberedTable ||
            !document.isPageVisible(control->PageNumber) || !control->XSDgr)
            continue;
        const TXSDGridRec& grid = *control->XSDgr;
        gxPrint(Format("(%s) n3 %d n4 %d", control->XSDPath, int(grid.frecArrayBefore().size()),
                       int(grid.frecArrayAfter().size())));
        if (grid.frecArrayBefore().empty() && grid.frecArrayAfter().empty())
            continue;
        gxPrint("работаем");
        const XmlNode row = out.addChild("row");
        row.addChild("id", control->Section);
        const TGroupControl* group = document.GroupByIndex(control->GroupNumber);
        row.addChild("name", group ? group->caption() : QString());
        writeContent(run, grid.frecArrayBefore(), row.addChild("contentBeforeTable"), prefix, true);
        row.addChild("table", LastXPathPart(control->XSDPath).remove('/'));
        writeContent(run, grid.frecArrayAfter(), row.addChild("contentAfterTable"), prefix, false);
    }
}

} // namespace kivo::forest
