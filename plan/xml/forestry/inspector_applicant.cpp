#include "plan/xml/forestry/inspector_applicant.h"

#include "framework/core/code_name.h"
#include "framework/core/dates.h"
#include "framework/core/text.h"
#include "plan/xml/forestry/section_table.h"

namespace kivo::forest {
namespace {

/// A person's or an organisation's translated details: values closed by "#", the last by ";".
class Parts {
public:
    explicit Parts(const QString& text) : rest_(text) {}
    QString next() {
        const int mark = rest_.indexOf('#');
        if (mark < 0)
            return {};
        const QString part = rest_.left(mark);
        rest_ = rest_.mid(mark + 1);
        return part;
    }
    QString last() const { return textBefore(rest_, ";"); }

private:
    QString rest_;
};

void typedDocument(XmlNode parent, const QString& value) {
    const CodeName kind(value);
    if (kind.code().isEmpty())
        return;
    const XmlNode type = parent.addChild("doc:typesIdentityDoc");
    type.addChild("doc:code", kind.code());
    type.addChild("doc:value", kind.name());
}

void notaryName(XmlNode parent, Parts& parts) {
    const XmlNode name = parent.addChild("subj:notaryName");
    name.addChild("complex:last", parts.next());
    name.addChild("complex:first", parts.next());
    textElement(name, "complex:middle", parts.next());
}

/// The notarisation of a translation, the last of its details.
void notarized(TObjXML& run, XmlNode out, Parts& parts, const QString& where) {
    const XmlNode notarized = out.addChild("subj:translationNotarized");
    if (const QString date = parts.next(); !date.isEmpty())
        notarized.addChild("subj:notarizeDate", xsdDate(run, date, where));
    notaryName(notarized, parts);
    notarized.addChild("subj:notaryActionNum", parts.last());
}

void personTranslation(TObjXML& run, XmlNode out, const QString& text, const QString& where) {
    Parts parts(text);
    const XmlNode name = out.addChild("subj:name");
    name.addChild("complex:last", parts.next());
    name.addChild("complex:first", parts.next());
    textElement(name, "complex:middle", parts.next());
    out.addChild("subj:birthPlace", parts.next());
    const XmlNode identity = out.addChild("subj:personDocumentIdentity");
    typedDocument(identity, parts.next());
    textElement(identity, "doc:series", parts.next());
    identity.addChild("doc:number", parts.next());
    identity.addChild("doc:issueName", parts.next());
    if (const QString date = parts.next(); !date.isEmpty())
        identity.addChild("doc:issueDate", xsdDate(run, date, where));
    identity.addChild("doc:issueCode", parts.next());
    notarized(run, out, parts, where);
}

void organisationTranslation(TObjXML& run, XmlNode out, const QString& text, const QString& where) {
    Parts parts(text);
    out.addChild("subj:fullName", parts.next());
    out.addChild("subj:regName", parts.next());
    out.addChild("subj:address").addChild("addr:Address", parts.next());
    notarized(run, out, parts, where);
}

/// The first row of the chosen alternative, its columns found among those of all alternatives.
class Applicant {
public:
    Applicant(const SectionTable& table, const QString& kindWord) : table_(table), kind_(kindWord) {}

    /// The cell of "/<kind>/<field>".
    QString field(const QString& field) const { return cell("/" + kind_ + "/" + field); }
    /// The cell of a text found as it is.
    QString cell(const QString& text) const { return table_.text(0, table_.column(text)); }

    void text(XmlNode parent, const QString& name, const QString& field) const {
        textElement(parent, name, this->field(field));
    }
    void date(XmlNode parent, const QString& name, const QString& field) const {
        xsdDateElement(table_, 0, table_.column("/" + kind_ + "/" + field), parent, name);
    }
    void code(XmlNode parent, const QString& name, const QString& field) const {
        textElement(parent, name, CodeName(this->field(field)).code());
    }
    QString where(const QString& text) const { return table_.source + ": " + text; }

    TObjXML& run() const { return table_.run; }
    const SectionTable& table() const { return table_; }

private:
    const SectionTable& table_;
    QString kind_;
};

void writePerson(const Applicant& applicant, XmlNode out, int kind, const QString& word) {
    const XmlNode name = out.addChild("subj:name");
    const QString prefix = kind == 0 ? "name/" : "";
    applicant.text(name, "complex:last", prefix + "last");
    applicant.text(name, "complex:first", prefix + "first");
    applicant.text(name, "complex:middle", prefix + "middle");
    applicant.date(out, "subj:birthDate", "birthDate");
    applicant.text(out, "subj:birthPlace", "birthPlace");
    applicant.code(out, "subj:citizenship", "citizenship");
    applicant.text(out, "subj:snils", "snils");
    const XmlNode identity = out.addChild("subj:personDocumentIdentity");
    const QString document = word + "/personDocumentIdentity/";
    typedDocument(identity, applicant.cell(document + "typesIdentityDoc"));
    for (const char* field : {"series", "number", "issueName"})
        textElement(identity, QString("doc:") + field, applicant.cell(document + field));
    xsdDateElement(applicant.table(), 0, applicant.table().column(document + "issueDate"), identity, "doc:issueDate");
    textElement(identity, "doc:issueCode", applicant.cell(document + "issueCode"));
    applicant.text(out, "subj:inn", "inn");
    if (kind == 1 || kind == 3)
        applicant.text(out, "subj:ogrnip", "ogrnip");
    applicant.text(out, "subj:email", "email");
    applicant.text(out, "subj:phone", "phone");
    if (kind == 2 || kind == 3) {
        const XmlNode translation = out.addChild("subj:translationRussian");
        const QString text = word + "/translationRussian";
        if (const QString cell = applicant.cell(text); !cell.isEmpty())
            personTranslation(applicant.run(), translation, cell, applicant.where(text));
    }
}

void writeOrganisation(const Applicant& applicant, XmlNode out) {
    for (const auto& [element, field] : {std::pair{"subj:nameFull", "name"},
                                         {"subj:ogrn", "ogrn"},
                                         {"subj:inn", "inn"},
                                         {"subj:address", "address"},
                                         {"subj:email", "email"},
                                         {"subj:phone", "phone"}})
        applicant.text(out, element, field);
}

void writeForeignOrganisation(const Applicant& applicant, XmlNode out) {
    applicant.text(out, "subj:fullName", "fullname");
    applicant.code(out, "subj:country", "country");
    applicant.text(out, "subj:regNumber", "regNumber");
    applicant.date(out, "subj:regDate", "regDate");
    applicant.text(out, "subj:regName", "regName");
    if (const QString address = applicant.field("address"); !address.isEmpty())
        out.addChild("subj:address").addChild("addr:Address", address);
    applicant.text(out, "subj:inn", "inn");
    applicant.text(out, "subj:email", "email");
    applicant.text(out, "subj:phone", "phone");
    const XmlNode translation = out.addChild("subj:translationRussian");
    const QString text = "ForeignOrganization/translationRussian";
    if (const QString cell = applicant.cell(text); !cell.isEmpty())
        organisationTranslation(applicant.run(), translation, cell, applicant.where(text));
}

/// The word of each kind in its columns' paths; empty where the kind has a fixed name.
const char* const kindWords[] = {"privatePerson",
                                 "Businessman",
                                 "ForeignPrivatePerson",
                                 "ForeignBusinessman",
                                 "Organization",
                                 "ForeignOrganization",
                                 "",
                                 "personSubjectRussianFederation",
                                 "personMunicipality",
                                 "",
                                 "personForeignState"};

} // namespace

QString xsdDate(TObjXML& run, const QString& text, const QString& where) {
    if (parseDate(text).isValid())
        return DateToXSD(text);
    run.AddError(Format("%s: \"%s\" не дата в виде дд.мм.гггг.", where, text));
    return Trim(text);
}

void xsdDateElement(const SectionTable& table, int row, int column, XmlNode parent, const QString& name) {
    if (const QString text = table.text(row, column); !text.isEmpty())
        parent.addChild(name, xsdDate(table.run, text, table.source + ": " + table.table->column(column).XSDPath));
}

const QStringList& applicantKinds() {
    static const QStringList kinds{
        "PrivatePerson",      "Businessman",         "ForeignPrivatePerson",    "ForeignBusinessman",
        "Organization",       "ForeignOrganization", "personRussianFederation", "personSubjectRussianFederation",
        "personMunicipality", "personUnionState",    "personForeignState"};
    return kinds;
}

void WriteInspector(TObjXML& run, XmlNode node, XmlNode out) {
    const SectionTable table(run, node.attr("Source"), Pages::All);
    int dateColumn = -1;
    for (int row = 0; row < table.rowCount(); ++row) {
        const XmlNode employee = out.addChild("comR:employee");
        const XmlNode name = employee.addChild("comR:fullName");
        for (const char* part : {"last", "first", "middle"})
            textElement(name, QString("complex:") + part, table.text(row, part));
        for (const char* part : {"post", "basisAuthority", "number"})
            textElement(employee, QString("comR:") + part, table.text(row, part));
        xsdDateElement(table, row, table.column("employee/date"), employee, "comR:date");
        textElement(employee, "comR:phone", table.text(row, "phone"));
        if (dateColumn < 0) {
            for (const char* text : {"inspector/date", "representative/date", "signerData/date"})
                if ((dateColumn = table.find(text)) >= 0)
                    break;
            if (dateColumn < 0)
                dateColumn = table.column("inspector/date");
        }
        xsdDateElement(table, row, dateColumn, out, "comR:date");
        textElement(out, "comR:organization", table.text(row, "organization"));
        textElement(out, "comR:registerNumber", table.text(row, "registerNumber"));
    }
}

void WriteApplicant(TObjXML& run, XmlNode node, XmlNode out) {
    const SectionTable table(run, node.attr("Source"), Pages::All);
    if (!table || table.rowCount() == 0)
        return;
    const int kind = table.control->itemIndex();
    if (kind < 0 || kind > 10)
        return;
    const XmlNode element = out.addChild("comR:" + applicantKinds()[kind]);
    const Applicant applicant(table, kindWords[kind]);
    switch (kind) {
    case 4:
        return writeOrganisation(applicant, element);
    case 5:
        return writeForeignOrganisation(applicant, element);
    case 6:
        element.addChild("subj:name", "Российская Федерация");
        return;
    case 7:
        return applicant.code(element, "subj:name", "name");
    case 8:
    case 10:
        return applicant.text(element, "subj:name", "name");
    case 9:
        element.addChild("subj:name", "Союзное государство");
        return;
    default:
        return writePerson(applicant, element, kind, kindWords[kind]);
    }
}

} // namespace kivo::forest
