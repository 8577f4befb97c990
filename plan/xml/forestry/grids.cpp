// How forest documents' table sections differ from the engine's way of writing them. Each rule is a function below,
// named in `rules`.

#include "framework/core/text.h"
#include "plan/xml/forestry/content_writers.h"
#include "plan/xml/writers/grid_writers.h"

namespace kivo {
namespace {

/// The form asks for the surname first, while these schemas want the first name first.
bool swapsFirstColumns(const QString& source) {
    return CText(source,
                 {"/forestDevelopmentProject/general/signerData", "/forestDevelopmentProject/partner/signerData",
                  "/forestReforestation/header/performer", "/forestPlotDesignDocumentation/general/signerData",
                  "/forestPlotDesignDocumentation/partner/signerData"});
}

/// From format 4.6 on, a numbered table of a project comes with its number, name and surrounding content.
XmlNode openForestTable(TObjXML& run, const TComplexControl& control, XmlNode out) {
    const QString section = out.name();
    const QString prefix = CText(section, "fireEquipment")                                                 ? "ns5:"
                           : CText(section, {"volumeCuttingsWood", "treeRegister", "characteristicsWork"}) ? "ns3:"
                                                                                                           : "ns4:";
    WriteSectionContent(run, control.XSDPath, out, prefix);
    return out.addChild(prefix + "table");
}

XmlNode openTable(TObjXML& run, const TComplexControl& section, XmlNode out) {
    if (!section.IsNumberedTable || !section.XSDPath.contains("forestDevelopmentProject") ||
        run.document.GetVersion() < "4.6")
        return out;
    return run.isTicked(&section) ? openForestTable(run, section, out) : XmlNode();
}

/// A project names its contract once.
bool writesFirstRowOnly(const QString& source) {
    return EqualText(source, "/forestDevelopmentProject/preamble/contract");
}

/// Formats 4.4 and 4.5 of a project give the special purpose as text.
bool writesPickedName(const TObjXML& run, XmlNode out) {
    return EqualText(out.name(), "specialPurpose") && run.document.kind().forestry.developmentProject &&
           CText(run.document.GetVersion(), {"4.4", "4.5"});
}

} // namespace

const FamilyGrids& forestryGrids() {
    static const FamilyGrids rules{.openTable = openTable,
                                   .swapsFirstColumns = swapsFirstColumns,
                                   .writesFirstRowOnly = writesFirstRowOnly,
                                   .writesPickedName = writesPickedName};
    return rules;
}

} // namespace kivo
