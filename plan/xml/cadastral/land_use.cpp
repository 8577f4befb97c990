#include "plan/xml/cadastral/land_use.h"

#include "plan/xml/cadastral/control_values.h"
#include "plan/xml/engine/value_sources.h"
#include "plan/xml/writers/table_row.h"

namespace kivo {
namespace {

constexpr auto forestKind = "233001000000";
constexpr auto protectiveForestUse = "234001000000";
constexpr int classifierCodeLength = 12;

void writeForestUse(const TObjXML& run, const QString& value, XmlNode out) {
    if (value.isEmpty())
        return;
    out.addChild("Kind", forestKind);
    out.addChild("ForestUse", classifierCode(value));
    if (classifierCode(value) == protectiveForestUse)
        addIfFilled(out, "ProtectiveForest", run.text("/MP/NewParcel/NaturalObject/ProtectiveForest"));
}

void writeForestParcel(const TObjXML& run, const TableRow& row, XmlNode out) {
    const QString base = "/MP/NewParcel/NaturalObject/";
    const auto addCode = [&](const char* name) {
        if (const QString code = classifierCode(row.byPath(base + name)); code.size() == classifierCodeLength)
            out.addChild(name, code);
    };
    out.addChild("Kind", forestKind);
    addIfFilled(out, "Forestry", row.byPath(base + "Forestry"));
    addCode("ForestUse");
    row.addNested(run, "QuarterNumbers", out, "QuarterNumbers");
    row.addNested(run, "TaxationSeparations", out, "TaxationSeparations");
    addCode("CodeProtectiveForest");
    row.addNested(run, "ForestEncumbrances", out, "ForestEncumbrances");
}

/// Returns `use`, with the document that establishes it.
XmlNode withDocument(const TObjXML& run, int variant, XmlNode use, const char* name) {
    const QString base = "/MP/NewParcel/LandPermittedUses/DocUtilization";
    const TComplexControl* control = run.control(base);
    if (!control)
        return use;
    const TableRow row(control->type_ == TControlType::ctChoice ? control->table(variant) : control->table(), 0);
    const XmlNode document = use.addChild(name);
    addIfFilled(document, "CodeDocument", classifierCode(row.byPath(base + "/CodeDocument")));
    for (const QString field : {"Name", "Series", "Number", "Date", "IssueOrgan", "Desc"}) {
        const QString text = row.byPath(base + '/' + field);
        addIfFilled(document, qUtf8Printable(field), field == "Date" ? DateToXML(text) : text);
    }
    if (const QString file = row.byPath(base + "/AppliedFilePDF/@Name"); !file.isEmpty())
        setValueAttribute(document.addChild("AppliedFilePDF"), "Name", file, run.WorkPath, true);
    return use;
}

void writeOlderUses(const TObjXML& run, int variant, const TableRow& row, XmlNode out) {
    const auto cell = [&](const char* path) { return row.byPath(QString("/MP/NewParcel/LandPermittedUses/") + path); };
    if (variant == 0) {
        const XmlNode use = withDocument(run, variant, out.addChild("Utilization"), "DocUtilization");
        setIfFilled(use, "Utilization", classifierCode(cell("Utilization/@Utilization")));
        setIfFilled(use, "ByDoc", cell("Utilization/@ByDoc"));
    } else if (variant == 1) {
        const XmlNode use = withDocument(run, variant, out.addChild("LandUse"), "DocLandUse");
        setIfFilled(use, "LandUse", classifierCode(cell("LandUse/@LandUse")));
    } else if (variant == 2) {
        const XmlNode use =
            withDocument(run, variant, out.addChild("PermittedUsesGradReg"), "DocLandUse").addChild("PermittedUse");
        setIfFilled(use, "AllowedUse", classifierCode(cell("PermittedUsesGradReg/@AllowedUse")));
        setIfFilled(use, "PermittedUseText", cell("PermittedUsesGradReg/@PermittedUseText"));
    }
}

void writeNewerUses(const TObjXML& run, int variant, const TableRow& row, XmlNode out) {
    const QString base = "/MP/NewParcel/PermittedUsesLand/";
    const XmlNode uses = out.addChild("PermittedUsesLand");
    if (variant == 0) {
        setIfFilled(uses.addChild("PermittedUseEstablished"), "ByDocument",
                    row.byPath(base + "PermittedUseEstablished/@ByDocument"));
    } else if (variant == 1) {
        const XmlNode use = uses.addChild("PermittedUsesOther");
        setIfFilled(use, "PermittedUseText", row.byPath(base + "PermittedUseOtherDoc/@PermittedUseText"));
        setIfFilled(use, "LandUse", classifierCode(row.byPath(base + "PermittedUseOtherDoc/@LandUse")));
        row.addNested(run, base + "PermittedUseOtherDoc/DocLandUse", use, "DocLandUse", false);
    }
}

} // namespace

void WriteNaturalObject(TObjXML& run, XmlNode node, XmlNode out) {
    const QString base = node.attr("Source");
    const TComplexControl* forestry = run.control(base + "/Forestry");
    if (!run.isTicked(forestry) || !run.document.isPageVisible(forestry->PageNumber))
        return;
    out.addChild("Kind", forestKind);
    for (const char* name : {"Forestry", "ForestUse", "QuarterNumbers", "TaxationSeparations", "CodeProtectiveForest",
                             "ForestEncumbrances"})
        WriteControlElement(run, base, name, out);
}

void WriteMPNaturalObject(TObjXML& run, XmlNode node, XmlNode out) {
    const TComplexControl* control = run.source(node);
    if (control && run.document.kind().version == "v08")
        writeForestParcel(run, {control->table(), 0}, out);
    else if (control)
        writeForestUse(run, run.text(node.attr("Source")), out);
}

void WriteMPLandPermittedUses(TObjXML& run, XmlNode node, XmlNode out) {
    if (const TComplexControl* choice = run.source(node))
        (run.document.kind().version == "v08" ? writeNewerUses : writeOlderUses)(run, choice->itemIndex(),
                                                                                 {choice->table(), 0}, out);
}

} // namespace kivo
