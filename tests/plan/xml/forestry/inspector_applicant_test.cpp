#include "plan/xml/forestry/inspector_applicant.h"
#include "tests/plan/xml/forestry/forest_form.h"

namespace kivo::test {
namespace {

using namespace kivo::forest;

const QString inspector = "/pil/inspector";

TEST(Inspector, EveryRowGivesItsEmployeeDateAndOrganisation) {
    ForestForm form(grid(inspector, {"employee/fullName/last", "employee/fullName/first", "employee/fullName/middle",
                                     "employee/post", "employee/basisAuthority", "employee/number", "employee/date",
                                     "employee/phone", "employee/phone2", "signerData/date", "representative/date",
                                     "organization", "registerNumber"}),
                    "Forest/ForestTaxationDescriptionCuttingArea.xml");
    form.rows(inspector, {{"Иванов", " Иван ", "", "лесничий", "", "7", "05.03.2021", "111", "222", "01.01.2020",
                           "02.02.2022", "Лесхоз", "15"},
                          {" ", "\n", "", "", "", "", "31.02.2021"}});
    EXPECT_EQ(form.write(WriteInspector, Format("<n Source='%s'/>", inspector)),
              "<comR:employee><comR:fullName><complex:last>Иванов</complex:last><complex:first>Иван</complex:first>"
              "</comR:fullName><comR:post>лесничий</comR:post><comR:number>7</comR:number><comR:date>2021-03-05"
              "</comR:date><comR:phone>111</comR:phone></comR:employee><comR:date>2022-02-02</comR:date>"
              "<comR:organization>Лесхоз</comR:organization><comR:registerNumber>15</comR:registerNumber>"
              "<comR:employee><comR:fullName/><comR:date>31.02.2021</comR:date></comR:employee>");
    EXPECT_EQ(form.errors.size(), 1);
    EXPECT_TRUE(form.errors.value(0).contains("\"31.02.2021\" не дата")) << form.errors.value(0).toStdString();
}

const QString applicant = "/pil/applicant";

QString person(const QString& word, bool short_, bool entrepreneur, bool foreign) {
    QStringList fields =
        short_ ? QStringList{"last", "first", "middle"} : QStringList{"name/last", "name/first", "name/middle"};
    fields << "birthDate"
           << "birthPlace"
           << "citizenship"
           << "snils";
    for (const char* field : {"typesIdentityDoc", "series", "number", "issueName", "issueDate", "issueCode"})
        fields << QString("personDocumentIdentity/") + field;
    fields << "inn" << (entrepreneur ? "ogrnip" : "ogrnipNone") << "email"
           << "phone";
    if (foreign)
        fields << "translationRussian";
    return alternative(columns(applicant + "/" + word, fields));
}

class Applicant : public ForestForm {
public:
    Applicant()
        : ForestForm(field("ctChoice", applicant, {},
                           person("privatePerson", false, false, false) + person("Businessman", true, true, false) +
                               person("ForeignPrivatePerson", true, false, true) +
                               person("ForeignBusinessman", true, true, true) +
                               alternative(columns(applicant + "/Organization",
                                                   {"name", "ogrn", "inn", "address", "email", "phone"})) +
                               alternative(columns(applicant + "/ForeignOrganization",
                                                   {"fullname", "country", "regNumber", "regDate", "regName", "address",
                                                    "inn", "email", "phone", "translationRussian"})) +
                               alternative(columns(applicant + "/personRussianFederation", {"note"})) +
                               alternative(columns(applicant + "/personSubjectRussianFederation", {"name"})) +
                               alternative(columns(applicant + "/personMunicipality", {"name"})) +
                               alternative(columns(applicant + "/personUnionState", {"note"})) +
                               alternative(columns(applicant + "/personForeignState", {"name"}))),
                     "Forest/ForestTaxationDescriptionCuttingArea.xml") {}

    QString of(int kind, const std::vector<std::pair<QString, QString>>& cells) {
        (*this)->setValue(applicant, QString::number(kind));
        (*this)[applicant].table()->setRowCount(1);
        for (const auto& [path, value] : cells)
            (*this)->setCell(applicant + path, 0, Cell(value));
        return write(WriteApplicant, Format("<n Source='%s'/>", applicant));
    }
};

TEST(Applicant, KindsByPosition) {
    Applicant form;
    EXPECT_EQ(form.of(6, {}), "<comR:personRussianFederation><subj:name>Российская Федерация</subj:name>"
                              "</comR:personRussianFederation>");
    EXPECT_EQ(form.of(9, {}), "<comR:personUnionState><subj:name>Союзное государство</subj:name>"
                              "</comR:personUnionState>");
    EXPECT_EQ(form.of(7, {{"/personSubjectRussianFederation/name", "50=Московская область"}}),
              "<comR:personSubjectRussianFederation><subj:name>50</subj:name></comR:personSubjectRussianFederation>");
    EXPECT_EQ(form.of(0, {}), "<comR:PrivatePerson><subj:name/><subj:personDocumentIdentity/></comR:PrivatePerson>");
    EXPECT_EQ(form.of(0, {{"/privatePerson/name/last", "Петров"},
                          {"/privatePerson/citizenship", "=Россия"},
                          {"/privatePerson/personDocumentIdentity/typesIdentityDoc", "21=Паспорт=РФ"},
                          {"/privatePerson/birthDate", "1.2.1980"}}),
              "<comR:PrivatePerson><subj:name><complex:last>Петров</complex:last></subj:name><subj:birthDate>1980-02-01"
              "</subj:birthDate><subj:personDocumentIdentity><doc:typesIdentityDoc><doc:code>21</doc:code><doc:value>"
              "Паспорт=РФ</doc:value></doc:typesIdentityDoc></subj:personDocumentIdentity></comR:PrivatePerson>");
    EXPECT_EQ(form.of(4, {{"/Organization/name", "ООО Лес"}, {"/Organization/address", "Тверь"}}),
              "<comR:Organization><subj:nameFull>ООО Лес</subj:nameFull><subj:address>Тверь</subj:address>"
              "</comR:Organization>");
}

TEST(Applicant, EntrepreneursReadTheirOwnColumnsAndForeignersTheirTranslation) {
    Applicant form;
    form.of(1, {{"/Businessman/personDocumentIdentity/series", "1111"}, {"/Businessman/ogrnip", "3"}});
    EXPECT_EQ(form.values("//doc:series | //subj:ogrnip"), "1111 3");
    const QString translation = "Smith#John##London#21=Passport#AB#123#Office#01.02.2010#77#03.04.2020#Brown#Ann#"
                                "#N-5;";
    form.of(3, {{"/ForeignBusinessman/personDocumentIdentity/series", "2222"},
                {"/ForeignBusinessman/translationRussian", translation}});
    EXPECT_EQ(form.values("comR:ForeignBusinessman/subj:personDocumentIdentity/doc:series"), "2222");
    EXPECT_EQ(form.values("//subj:translationRussian//*[not(*)]"),
              "Smith John London 21 Passport AB 123 Office 2010-02-01 77 2020-04-03 Brown Ann N-5");
    EXPECT_EQ(form.names("//subj:translationRussian/*"),
              "subj:name subj:birthPlace subj:personDocumentIdentity subj:translationNotarized");

    form.of(2, {{"/ForeignPrivatePerson/translationRussian", "без разделителей;хвост"}});
    EXPECT_EQ(form.names("//subj:translationRussian//*"),
              "subj:name complex:last complex:first subj:birthPlace subj:personDocumentIdentity doc:number "
              "doc:issueName doc:issueCode subj:translationNotarized subj:notaryName complex:last complex:first "
              "subj:notaryActionNum");
    EXPECT_EQ(form.values("//subj:notaryActionNum"), "без разделителей");

    form.of(5, {{"/ForeignOrganization/address", "Berlin"},
                {"/ForeignOrganization/translationRussian", "Firma#Реестр#Берлин#01.01.2000#Шмидт#Анна#Ивановна#7"}});
    EXPECT_EQ(form.values("comR:ForeignOrganization/subj:address/addr:Address"), "Berlin");
    EXPECT_EQ(form.values("//subj:translationRussian//*[not(*)]"),
              "Firma Реестр Берлин 2000-01-01 Шмидт Анна Ивановна 7");
}

} // namespace
} // namespace kivo::test
