// The documents that accompany a map-plan or a territory description, with what the registry's schemas let them hold
// beyond what the examples fill.

#include "framework/core/paths.h"
#include "framework/core/xml.h"
#include "tests/data/filing.h"

namespace kivo::test {
namespace {

/// The prefix that the document's root gives the namespace whose address holds `part`.
QString prefixOf(XmlNode root, const QString& part) {
    for (const XmlAttribute& attribute : root.attributes())
        if (attribute.name.startsWith("xmlns:") && attribute.value.contains(part))
            return attribute.name.mid(6) + ':';
    return {};
}

XmlNode firstNamed(XmlNode node, const QString& localName) {
    if (node.localName() == localName)
        return node;
    for (XmlNode child : node.children())
        if (const XmlNode found = firstNamed(child, localName))
            return found;
    return {};
}

/// An address before the contacts of `holder`, or at its end.
void addLocation(XmlNode holder, const QString& address) {
    XmlNode before;
    for (XmlNode child : holder.children())
        if (!before && (child.localName() == "Email" || child.localName() == "Telephone" ||
                        child.localName() == "SNILS" || child.localName() == "Appointment"))
            before = child;
    // The holder's own elements are in the namespace of its type.
    const QString prefix = holder.firstChild().name().section(':', 0, 0) + ':';
    const XmlNode location =
        before ? holder.insertChild(prefix + "Location", before) : holder.addChild(prefix + "Location");
    location.addChild(address + "KLADR", "50000000000000000");
    location.addChild(address + "Region", "50");
}

TEST(Kinds, TheCompanionDocumentTakesTheAddressesAndReferencesThatTheRegistryTakes) {
    SKIP_WITHOUT_AGENCY_DATA();
    for (const char* kind : {"MapPlanZone", "MapPlanBoundary", "Territory"}) {
        SCOPED_TRACE(kind);
        Filing filing(kind);
        ExportResult result = filing.write();
        ASSERT_EQ(filing.complaints(result), "");
        XmlDocument companion = XmlDocument::load(result.secondDocument);
        const XmlNode root = companion.root();
        const QString address = prefixOf(root, "address-input");
        ASSERT_FALSE(address.isEmpty());
        const XmlNode declarant = firstNamed(root, "Declarant");
        ASSERT_TRUE(declarant);
        addLocation(declarant.firstChild(), address);
        if (const XmlNode agent = firstNamed(declarant, "Agent"))
            addLocation(agent, address);
        const XmlNode territory = firstNamed(root, "Territory");
        ASSERT_EQ(bool(territory), QString(kind) == "Territory");
        if (territory) {
            const XmlNode code = territory.firstChild();
            const QString documents = code.name().section(':', 0, 0) + ':';
            const XmlNode after = code.nextSibling();
            territory.insertChild(documents + "Name", after).setText("Описание местоположения границ");
            territory.insertChild(documents + "Number", after).setText("12");
        }
        companion.save(result.secondDocument);
        EXPECT_EQ(filing.complaints(result), "");
    }
}

TEST(Kinds, OurCompanionSchemasTakeEveryLayoutThatTheRegistrysTake) {
    SKIP_WITHOUT_AGENCY_DATA();
    const TempFolder folder;
    for (const auto& [root, schema] : {std::pair("ZoneToGKN", "ZoneToGKN_v05/ZoneToGKN/ZoneToGKN_v05.xsd"),
                                       std::pair("BoundToGKN", "BoundToGKN_v03/BoundToGKN/BoundToGKN_v03.xsd")}) {
        const QString theirs = agencyPath(QString("xsd/") + schema),
                      ours = productPath(QString("XSDSchemes/") + schema);
        // Every optional element, and each alternative of every choice: of two, of three, together.
        for (int alternative = 0; alternative < 6; ++alternative) {
            SCOPED_TRACE(QString("%1, alternative %2").arg(root).arg(alternative).toStdString());
            const ProcessResult made = runTool("python3", {sourcePath("tools/schema-sample"), theirs, root,
                                                           "--alternative", QString::number(alternative)});
            ASSERT_EQ(made.exitCode, 0) << made.errors.toStdString();
            const QString file = folder.write(QString("%1-%2.xml").arg(root).arg(alternative), made.output);
            for (const QString& xsd : {theirs, ours}) {
                const ProcessResult verdict = runTool("xmllint", {"--noout", "--nonet", "--schema", xsd, file});
                EXPECT_EQ(verdict.exitCode, 0) << xsd.toStdString() << ":\n" << verdict.errors.left(3000).toStdString();
            }
        }
    }
}

TEST(Kinds, ATerritoryDescriptionAsksNeitherTheZonesNumberNorTheObjectsName) {
    Filing filing("Territory");
    for (const char* step : {"NumberZone", "Description"})
        filing.document().setCell(QString("/TerritoryToGKN/Object/Zone/SpecialZone/SpecialZone/") + step, 0, {});
    EXPECT_EQ(filing.check().join('\n'), "");
    const ExportResult result = filing.write();
    ASSERT_EQ(result.errors.join('\n'), "");
    EXPECT_EQ(filing.complaints(result), "");
}

} // namespace
} // namespace kivo::test
