// How forest documents' table sections differ from the engine's way of writing them. Each rule is a function below,
// named in `rules`.

#include "framework/core/text.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/lists/value_list.h"
#include "plan/xml/forestry/content_writers.h"
#include "plan/xml/forestry/family.h"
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
    // The tables of the uses of forests are of their namespace.
    const bool ofUse =
        CText(section, {"volumeCuttingsWood", "treeRegister", "characteristicsWork", "volumeResourceResin",
                        "locationResourceResin", "locationResource", "locationWork"});
    const QString prefix = CText(section, "fireEquipment") ? "ns5:" : ofUse ? "ns3:" : "ns4:";
    WriteSectionContent(run, control.XSDPath, out, prefix);
    return out.addChild(prefix + "table");
}

XmlNode openTable(TObjXML& run, const TComplexControl& section, XmlNode out) {
    if (!section.XSDPath.contains("forestDevelopmentProject"))
        return out;
    // The older layout numbers a table in its element; a table that the form does not number writes the number that
    // a file gave it.
    if (run.document.GetVersion() < "4.6") {
        if (!section.IsNumberedTable || run.isTicked(&section))
            WriteTableNumber(run, section, out);
        return out;
    }
    if (!section.IsNumberedTable)
        return out;
    return run.isTicked(&section) ? openForestTable(run, section, out) : XmlNode();
}

/// A project names its contract once.
bool writesFirstRowOnly(const QString& source) {
    return EqualText(source, "/forestDevelopmentProject/preamble/contract");
}

/// Formats 4.4 and 4.5 of a project give the special purpose as text.
bool writesPickedName(const TObjXML& run, XmlNode out) {
    return EqualText(out.name(), "specialPurpose") && forestryOf(run.document.kind()).developmentProject &&
           CText(run.document.GetVersion(), {"4.4", "4.5"});
}

/// A usage type picked in a table goes into an element of its own, which the following columns fill; a declaration's
/// into a row.
std::optional<QString> pickedCell(const TGridRecord& column, const QString& text, XmlNode row, RowGroups& groups) {
    if (!column.XSDPath.contains("usageType"))
        return std::nullopt;
    const bool declaration = column.XSDPath.contains("forestDeclaration");
    const XmlNode group = row.addChild(declaration ? "row" : "ns1:usageType");
    groups.replaceGroup(group);
    (declaration ? group.addChild("usageType") : group)
        .setAttr("id", classifierCode(text))
        .setAttr("name", classifierName(text));
    return QString();
}

/// A project's list of usage types: an element for each, and the last item goes on to be written like any other value.
std::optional<QString> nestedCell(const TGridRecord& column, const QString& text, XmlNode row, RowGroups& groups) {
    if (!column.XSDPath.contains("usageType") || column.XSDPath.contains("forestDeclaration"))
        return std::nullopt;
    const QStringList items = StrToList(text, ";", true);
    for (const QString& item : items) {
        const QString code = Trim(classifierCode(item)), name = Trim(classifierName(item));
        if (!code.isEmpty() && !name.isEmpty())
            groups.replaceGroup(row.addChild("ns1:usageType").setAttr("id", code).setAttr("name", name));
    }
    return items.value(items.size() - 1);
}

} // namespace

const FamilyGrids& forestryGrids() {
    static const FamilyGrids rules{.openTable = openTable,
                                   .swapsFirstColumns = swapsFirstColumns,
                                   .writesFirstRowOnly = writesFirstRowOnly,
                                   .writesPickedName = writesPickedName,
                                   .pickedCell = pickedCell,
                                   .nestedCell = nestedCell,
                                   .writtenEmpty = "regulations"};
    return rules;
}

} // namespace kivo
