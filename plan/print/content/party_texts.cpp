#include "plan/print/content/party_texts.h"

#include "framework/core/code_name.h"
#include "framework/core/dates.h"
#include "framework/core/text.h"
#include "plan/document/grid_text/grid_text.h"
#include "plan/print/form_values.h"

namespace kivo {

namespace {

enum ClientKind { person, organization, foreignOrganization, governance };

const QString boundaryPlanClients = "/MP/GeneralCadastralWorks/Clients";

/// The first row of the columns below one path.
struct Party {
    const Document& form;
    QString path;

    Party at(const QString& step) const { return {form, path + '/' + step}; }
    QString cell(const QString& step) const { return form.GetCellByXSDPath(path + '/' + step, 0); }
    /// The prefix and the value, or nothing for an empty value.
    QString optional(const QString& prefix, const QString& step) const {
        return isBlank(cell(step)) ? QString() : prefix + Trim(cell(step));
    }

    QString name() const { return cell("FamilyName") + optional(" ", "FirstName") + optional(" ", "Patronymic"); }
    /// With a blank between the parts even where one is missing.
    QString spacedName() const { return cell("FamilyName") + ' ' + cell("FirstName") + ' ' + cell("Patronymic"); }
    QString snils() const { return isBlank(cell("SNILS")) ? QString() : " СНИЛС " + snilsText(Trim(cell("SNILS"))); }
    QString numbers() const { return optional(" ОГРН ", "OGRN") + optional(" ИНН ", "INN"); }
};

int chosenKind(const Document& form, const QString& path) {
    const TComplexControl* control = form.ControlByXSDPath(path);
    return control && control->type_ == TControlType::ctChoice ? control->itemIndex() : -1;
}

QString MapPlanClientAgentText(const Party& client) {
    const Party agent = client.at("Agent");
    const Party warrant = agent.at("AttorneyDocument");
    return Trim(QStringList{agent.spacedName(), agent.cell("Appointment"), warrant.cell("Name"), warrant.cell("Number"),
                            IsoDateToDotted(warrant.cell("Date"))}
                    .join(' '));
}

QString MapPlanClientAgentShort(const Party& client) {
    const Party agent = client.at("Agent");
    return Trim(agent.cell("FamilyName") + ' ' + agent.cell("FirstName").left(1) + ' ' +
                agent.cell("Patronymic").left(1));
}

QString organizationName(const Party& client) {
    return Trim(client.cell("Name"));
}

QString MapPlanContractorName(const Party& contractor) {
    return Trim(contractor.spacedName());
}

QString contractorAgentText(const Party& agent) {
    const Party warrant = agent.at("AttorneyDocument");
    QString document;
    if (const CodeName kind(Trim(warrant.cell("CodeDocument"))); kind.paired()) {
        document = kind.name() + warrant.optional(" ", "Series") + warrant.optional(" ", "Number") +
                   warrant.optional(" от ", "Date") + warrant.optional(" выдан ", "IssueOrgan");
    }
    return Trim(agent.spacedName() + ' ' + agent.cell("Appointment")) + ' ' + document;
}

QString firstText(const Party& parent, const QStringList& kinds, QString (*describe)(const Party&)) {
    for (const QString& kind : kinds) {
        if (const QString text = describe(parent.at(kind)); !text.isEmpty())
            return text;
    }
    return {};
}

} // namespace

QString GetMapPlanMacroValue(const Document& form, const QString& source) {
    const Party client{form, "/MapPlan/Title/Clients/Client"};
    const Party contractor{form, "/MapPlan/Title/Contractor"};
    const QStringList organizations = {"Organization", "ForeignOrganization", "Governance"};
    if (EqualText(source, "#CurDate"))
        return DateToStr(QDate::currentDate());
    if (EqualText(source, "#MapPlanClientP"))
        return Trim(client.at("Person").spacedName());
    if (EqualText(source, "#MapPlanClientJ"))
        return firstText(client, organizations, organizationName);
    if (EqualText(source, "#MapPlanDirector"))
        return firstText(client, organizations, MapPlanClientAgentText);
    if (EqualText(source, "#MapPlanPred"))
        return firstText(client, organizations, MapPlanClientAgentShort);
    if (EqualText(source, "#MapPlanFIOIP"))
        return firstText(contractor, {"CadastralEngineer", "PersonContractor"}, MapPlanContractorName);
    if (EqualText(source, "#MapPlanAgent"))
        return contractorAgentText(contractor.at("OrganisationContractor/Agent"));
    return source.isEmpty() ? QString() : form.GetValueByXSDPath(source, true);
}

QString sourceValue(const Document& form, const QString& source) {
    const QString value = GetMapPlanMacroValue(form, source);
    return value.isEmpty() && !source.isEmpty() ? form.GetCellByXSDPath(source, 0) : value;
}

QString IsoDateToDotted(const QString& date) {
    return date.size() == 10 ? date.mid(8, 2) + '.' + date.mid(5, 2) + '.' + date.left(4) : QString();
}

QString MPClientText(const Document& form) {
    if (chosenKind(form, boundaryPlanClients) != person)
        return {};
    return Party{form, boundaryPlanClients + "/Client/Person"}.name();
}

QString ClientDocumentText(const Document& form) {
    if (chosenKind(form, boundaryPlanClients) != person)
        return {};
    const Table& client = *form.tableByXSDPath(boundaryPlanClients);
    const int column = client.columnIndex(boundaryPlanClients + "/Client/Person/Document");
    if (client.text(0, column).isEmpty())
        return {};
    const TVirtualGridXML document(form, client.text(0, column), client.column(column).xnode);
    QString text = document.GetText(0, 1);
    for (const auto& [index, prefix] : {std::pair(2, " "), std::pair(3, " №"), std::pair(4, " от ")}) {
        if (const QString part = document.GetText(0, index); !part.isEmpty())
            text += prefix + part;
    }
    return text;
}

QString ContractorFullName(const Document& form) {
    return Party{form, "/MP/GeneralCadastralWorks/Contractor"}.name();
}

QString ContractorShortName(const Document& form) {
    const Party contractor{form, "/MP/GeneralCadastralWorks/Contractor"};
    QString text = contractor.cell("FamilyName");
    for (const char* part : {"FirstName", "Patronymic"}) {
        if (!contractor.cell(part).isEmpty())
            text += ' ' + contractor.cell(part).left(1) + '.';
    }
    return text;
}

QString TPClientText(const Document& form) {
    const Party client{form, "/TP/GeneralCadastralWorks/Clients/Client"};
    switch (chosenKind(form, "/TP/GeneralCadastralWorks/Clients")) {
    case person:
        return client.at("Person").name() + client.at("Person").snils();
    case organization:
        return client.cell("Organization/Name") + client.at("Organization").numbers();
    case foreignOrganization: {
        const Party foreign = client.at("ForeignOrganization");
        return foreign.cell("Name") + foreign.optional(", ", "Country") + foreign.numbers();
    }
    case governance:
        return client.cell("Governance/Name") + client.at("Governance").numbers();
    default:
        return {};
    }
}

QString InspectionActObjectType(const Document& form) {
    static const QHash<QString, QString> names = {
        {"002001001000", "земельного участка"},
        {"002001002000", "здания"},
        {"002001003000", "помещения"},
        {"002001004000", "сооружения"},
        {"002001005000", "объекта незавершенного строительства"},
        {"002001006000", "предприятия, как имущественного комплекса (ПИК)"},
        {"002001008000", "единого недвижимого комплекса"},
        {"002001009000", "машино-места"},
        {"002001010000", "иного объекта недвижимости"},
    };
    const TComplexControl* control = form.ControlByXSDPath("/InspectionAct/Object/ObjectType");
    return control ? names.value(classifierCode(control->text())) : QString();
}

QString InspectionActClient(const Document& form) {
    const Party client{form, "/InspectionAct/Client/Client"};
    switch (chosenKind(form, "/InspectionAct/Client")) {
    case person:
        return Trim(client.at("Person").spacedName()) + client.at("Person").snils();
    case organization:
        return organizationName(client.at("Organization"));
    case foreignOrganization:
        return organizationName(client.at("ForeignOrganization")) + ", " +
               Trim(client.cell("ForeignOrganization/Country"));
    case governance:
        return organizationName(client.at("Governance"));
    default:
        return {};
    }
}

QString SubjectFgisText(const Document& form, const QString& path) {
    constexpr int lastPerson = 3;
    constexpr int region = 7;
    constexpr int lastKind = 10;
    const int kind = chosenKind(form, path);
    if (kind < 0 || kind > lastKind)
        return {};
    const Table& subject = *form.tableByXSDPath(path);
    if (kind <= lastPerson)
        return subject.text(0, 0) + ' ' + subject.text(0, 1) + ' ' + subject.text(0, 2);
    return kind == region ? classifierName(subject.text(0, 0)) : subject.text(0, 0);
}

} // namespace kivo
