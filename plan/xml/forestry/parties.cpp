#include "plan/xml/forestry/parties.h"

#include "plan/document/description/forestry/profile.h"
#include "plan/xml/writers/choice_writers.h"
#include "plan/xml/writers/grid_writers.h"

namespace kivo {
namespace {

/// Where a detail of the developer is kept: a field of the forest user, or a column of each alternative.
struct Detail {
    const char* name;
    int ofLegalEntity;
    int ofEntrepreneur;
};
constexpr Detail address{"address", 2, 5};
constexpr Detail contacts{"contactInformation", 3, 6};

QString forestRoot(const Document& document) {
    return forestryOf(document.kind()).developmentProject ? "/forestDevelopmentProject"
                                                          : "/forestPlotDesignDocumentation";
}

const TComplexControl* activeDeveloper(const TObjXML& run) {
    const TComplexControl* developer = run.control(forestRoot(run.document) + "/developer");
    return run.isTicked(developer) ? developer : nullptr;
}

std::optional<QString> detailText(const TObjXML& run, const Detail& detail) {
    if (const TComplexControl* developer = activeDeveloper(run)) {
        const int kind = developer->itemIndex();
        if (!developer->table() || kind > 1)
            return std::nullopt;
        return developer->table()->text(0, kind == 0 ? detail.ofLegalEntity : detail.ofEntrepreneur);
    }
    const TComplexControl* field = run.control(forestRoot(run.document) + "/general/" + detail.name);
    return field ? std::optional(field->text()) : std::nullopt;
}

} // namespace

void writeSigners(TObjXML& run, XmlNode node, XmlNode out) {
    const QString partners = forestRoot(run.document) + "/partner/signerData";
    const Table* table = run.table(partners);
    const bool named = table && run.isTicked(&table->owner()) && table->rowCount() > 0;
    writeGridFrom(run, node, named ? partners : forestRoot(run.document) + "/general/signerData", out);
}

void writeDeveloper(TObjXML& run, XmlNode node, XmlNode out) {
    writeChoiceFrom(run, node, forestRoot(run.document) + (activeDeveloper(run) ? "/developer" : "/general/partner"),
                    out);
    if (forestryOf(run.document.kind()).plotDesign && run.document.GetVersion() <= "4.3")
        return;
    for (const Detail& detail : {address, contacts})
        if (const std::optional<QString> text = detailText(run, detail))
            out.firstChild().addChild(QString("ns0:") + detail.name, *text);
}

void writeDeveloperAddress(TObjXML& run, XmlNode, XmlNode out) {
    out.setText(detailText(run, address).value_or(QString()));
}

void writeDeveloperContacts(TObjXML& run, XmlNode, XmlNode out) {
    out.setText(detailText(run, contacts).value_or(QString()));
}

} // namespace kivo
