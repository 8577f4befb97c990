#include "plan/xml/forestry/locations.h"

#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/xml/forestry/parties.h"
#include "plan/xml/forestry/table_writer.h"
#include "plan/xml/writers/choice_writers.h"
#include "plan/xml/writers/grid_writers.h"

namespace kivo::forest {
namespace {

constexpr auto filled = When::NonEmpty;

constexpr auto projectRoot = "/forestDevelopmentProject";

// A forest user of the list, in the agency's order.
constexpr Column userColumns[] = {
    {"ns1:partner", {}, Value::Container},
    {"ns1:partner/ns0:first_name", contains("first_name")},
    {"ns1:partner/ns0:last_name", contains("last_name")},
    {"ns1:partner/ns0:patronimic_name", contains("patronimic_name"), Value::Text, filled},
    {"ns1:partner/ns0:identity_document", {}, Value::Container},
    {"ns1:partner/ns0:identity_document/ns0:name", contains("identity_document/name")},
    {"ns1:partner/ns0:identity_document/ns0:series", contains("identity_document/series"), Value::Text, filled},
    {"ns1:partner/ns0:identity_document/ns0:number", contains("identity_document/number")},
    {"ns1:partner/ns0:inn", contains("row/inn"), Value::Text, filled},
    {"ns1:partner/ns0:address", contains("row/address"), Value::Text, filled},
    {"ns1:partner/ns0:contactInformation", contains("row/contactInformation"), Value::Text, filled},
    {"ns1:usageType", contains("row/usageType")},
    {"ns1:contract", contains("row/contract"), Value::Nested},
    {"ns1:cadastralNumber", contains("row/cadastralNumber")},
    {"ns1:position", contains("row/position")},
};

QString memoText(const TObjXML& run, const QString& path) {
    const TComplexControl* control = run.document.ControlByXSDPath(path);
    return control ? Trim(control->text()) : QString();
}

void writeSingleUser(TObjXML& run, XmlNode node, XmlNode out) {
    const QString general = QString(projectRoot) + "/general/";
    const XmlNode partner = out.addChild("ns1:partner");
    writeChoiceFrom(run, node, general + "partner", partner);
    bool lost = false;
    for (const char* detail : userDetails)
        if (const QString text = memoText(run, general + detail); !text.isEmpty() && partner.firstChild())
            partner.firstChild().addChild(QString("ns0:") + detail, text);
        else
            lost = lost || !text.isEmpty();
    if (lost)
        run.AddError("Не выбран вид лесопользователя: его адрес и контактная информация не записаны в XML.");
    writeSigners(run, node, out.addChild("ns1:signerData"));
}

void writeUserList(TObjXML& run, XmlNode out) {
    Section list;
    list.path = QString(projectRoot) + "/partnerList";
    list.control = run.document.ControlByXSDPath(list.path);
    list.table = list.control ? list.control->table() : nullptr;
    list.rows = out.addChild("ns1:partnerList");
    if (list.table)
        writeRecords(run, list, forestUsers);
}

// A table whose location lies in its own columns, one for each part, in the table form of any version. A subforestry
// that the lists lack files no forestry of empty names: the check names it.
constexpr Entry numberedAlways{TableForm::Always, "ns4:", true, false};
constexpr PlaceSpec cellPlace{.forestry = ForestryFrom::Subforestry, .prefix = "ns0:", .unlistedLeftOut = true};

constexpr Column quarterColumns[] = {
    {"ns4:location", {}, Value::Place},
    {"area", contains("area"), Value::Dash},
};

constexpr Column contaminationColumns[] = {
    {"ns4:location", {}, Value::Place},
    {"ns4:area", contains("area")},
    {"ns4:typeContamination", contains("typeContamination")},
    {"ns4:unitType", contains("unitType"), Value::Classifier},
    {"ns4:volume", contains("volume")},
};

constexpr Column protectiveAreaColumns[] = {
    {"ns3:location", at(0), Value::Location},
    {"ns3:especiallyProtectiveArea", at(1)},
    {"ns3:area", at(2)},
};

// The plot's location with its purpose: a subforestry without a code stands in the forestry of the plot's header.
// One that neither the header nor the lists give a forestry files none rather than one of empty names: the check names
// it. The table's own name holds "taxationUnit": its columns are found by the endings of their paths.
constexpr Column plotUnitColumns[] = {
    {"ns3:location", {}, Value::Place},
    {"ns3:specialPurpose", endsWith("specialPurpose"), Value::OwnCode, When::Named},
    {"ns3:protectionCategory", endsWith("protectionCategory"), Value::OwnCode, filled},
    {"ns3:totalArea", endsWith("totalArea"), Value::Text, When::Number},
};
constexpr PlaceSpec plotPlace{.headerForestry = "descriptionLocation/location/forestry",
                              .forestry = ForestryFrom::Subforestry,
                              .prefix = "ns0:",
                              .references = Value::RawClassifier,
                              .headerForUncoded = true,
                              .unlistedLeftOut = true,
                              .tract = false,
                              .find = Find::EndsWith};

} // namespace

const TableSpec plotUnits{{TableForm::None, "", true, true}, plotUnitColumns, "row", {}, plotPlace};
const TableSpec quartersTaxationUnits{numberedAlways, quarterColumns, "row", {}, cellPlace};
const TableSpec contamination{numberedAlways, contaminationColumns, "row", {}, cellPlace};
const TableSpec especiallyProtectiveAreas{{TableForm::None, "", true, false}, protectiveAreaColumns};
const TableSpec forestUsers{{}, userColumns, "ns1:row"};

void WriteSelectSectionText(TObjXML& run, XmlNode node, XmlNode out) {
    const TComplexControl* control = run.document.ControlByXSDPath(node.attr("Source"));
    if (!control || !control->oss)
        return;
    QStringList chosen;
    for (int row = 0; row < control->oss->GetCount(); ++row)
        if (control->oss->GetValue(row))
            chosen << control->oss->sections[row].Title;
    if (!chosen.isEmpty())
        out.setText(chosen.join("; "));
}

void WriteForestUser(TObjXML& run, XmlNode node, XmlNode out) {
    const TComplexControl* control = run.document.ControlByXSDPath(node.attr("Source"));
    if (!control)
        return;
    QString choice = control->text();
    if (Trim(choice).isEmpty())
        choice = singleUser;
    if (EqualText(choice, singleUser))
        writeSingleUser(run, node, out);
    else if (EqualText(choice, userList))
        writeUserList(run, out);
}

} // namespace kivo::forest
