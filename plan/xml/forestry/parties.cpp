#include "plan/xml/forestry/parties.h"

#include "plan/document/description/forestry/profile.h"
#include "plan/xml/forestry/table_writer.h"
#include "plan/xml/writers/choice_writers.h"
#include "plan/xml/writers/grid_writers.h"

namespace kivo {
namespace {

using forest::endsWith;
using forest::Source;

// The developer when its section is ticked, otherwise the forest user; each detail of the party from the same.
constexpr Source developer[] = {{"/developer", true}, {"/general/partner"}};
constexpr Source address[] = {{"/developer", true, false, endsWith("address")}, {"/general/address"}};
constexpr Source contacts[] = {{"/developer", true, false, endsWith("contactInformation")},
                               {"/general/contactInformation"}};
// The partner's signers when that section is ticked and filled, otherwise the general ones.
constexpr Source signers[] = {{"/partner/signerData", true, true}, {"/general/signerData"}};

} // namespace

void writeSigners(TObjXML& run, XmlNode node, XmlNode out) {
    writeGridFrom(run, node, forest::sourcePath(run, signers), out);
}

void writeDeveloper(TObjXML& run, XmlNode node, XmlNode out) {
    writeChoiceFrom(run, node, forest::sourcePath(run, developer), out);
    if (forestryOf(run.document.kind()).plotDesign && run.document.GetVersion() <= "4.3")
        return;
    using Detail = std::pair<const char*, std::span<const Source>>;
    for (const auto& [name, from] : {Detail{"ns0:address", address}, Detail{"ns0:contactInformation", contacts}})
        if (const std::optional<QString> text = forest::sourceText(run, from))
            out.firstChild().addChild(name, *text);
}

void writeDeveloperAddress(TObjXML& run, XmlNode, XmlNode out) {
    out.setText(forest::sourceText(run, address).value_or(QString()));
}

void writeDeveloperContacts(TObjXML& run, XmlNode, XmlNode out) {
    out.setText(forest::sourceText(run, contacts).value_or(QString()));
}

} // namespace kivo
