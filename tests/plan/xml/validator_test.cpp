#include "plan/xml/validation/xsd_validator.h"

#include "plan/xml/validation/streamed_bytes.h"

#include "framework/core/files.h"
#include "tests/support/test.h"

#include <QUrl>

#include <thread>

namespace kivo::test {
namespace {

QByteArray schema(const QByteArray& content) {
    return "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns='urn:a' targetNamespace='urn:a' "
           "elementFormDefault='qualified'>" +
           content + "</xs:schema>";
}

QByteArray restricted(const QByteArray& name, const QByteArray& facet) {
    return "<xs:element name='" + name + "' minOccurs='0'><xs:simpleType><xs:restriction base='xs:string'>" + facet +
           "</xs:restriction></xs:simpleType></xs:element>";
}

/// A root R of up to `most` elements P, each a sequence of `children` with `attributes`.
QByteArray rootOfP(const QByteArray& most, const QByteArray& children, const QByteArray& attributes = {}) {
    return schema("<xs:element name='R'><xs:complexType><xs:sequence><xs:element name='P' maxOccurs='" + most +
                  "'><xs:complexType><xs:sequence>" + children + "</xs:sequence>" + attributes +
                  "</xs:complexType></xs:element></xs:sequence></xs:complexType></xs:element>");
}

TEST(Validator, AgreesWithXmllintAndSaysWhereAndWhyInRussian) {
    const TempFolder folder;
    const QString xsd = folder.write("a.xsd", rootOfP("2",
                                                      restricted("N", "<xs:pattern value='\\d+'/>") +
                                                          restricted("K", "<xs:enumeration value='01'/>") +
                                                          restricted("S", "<xs:maxLength value='2'/>"),
                                                      "<xs:attribute name='Day' type='xs:date' use='required'/>"));
    const std::pair<const char*, const char*> cases[] = {
        {"<P Day='2020-01-01'><N>1</N></P>", ""},
        {"", "Строка 1, /R: отсутствует обязательный элемент, ожидается: P."},
        {"<P xmlns='urn:b'/>", "Строка 1, /R/P: элемент должен принадлежать пространству имен urn:a."},
        {"<Q/>", "Строка 1, /R/Q: элемент здесь не ожидается, ожидается: P."},
        {"<P Day='2020-01-01'/>\n<P/>", "Строка 2, /R/P[2]: отсутствует обязательный атрибут Day."},
        {"<P Day='вчера'/>", "Строка 1, /R/P: атрибут Day: значение «вчера» не является допустимым для типа xs:date."},
        {"<P Day='2020-01-01'><N>x</N><K>02</K><S>три</S></P>",
         "Строка 1, /R/P/N: значение «x» не соответствует шаблону \\d+.\n"
         "Строка 1, /R/P/K: значение «02» не входит в список допустимых.\n"
         "Строка 1, /R/P/S: длина значения (3) больше допустимой (2)."},
    };
    for (const auto& [content, expected] : cases) {
        const QString xml = folder.write("a.xml", "<R xmlns='urn:a'>" + QByteArray(content) + "</R>");
        EXPECT_EQ(XMLValidator(xsd, xml), expected);
        EXPECT_EQ(runTool("xmllint", {"--noout", "--schema", xsd, xml}).exitCode == 0, *expected == 0) << content;
    }
    EXPECT_THAT(XMLValidator(xsd, folder.write("a.xml", "<R xmlns='urn:a'><p:P/></R>")),
                HasText("не является правильным"));
    EXPECT_THAT(XMLValidator(folder.path("none.xsd"), folder.path("a.xml")), HasText("Не найден файл схемы"));
}

// An export checks its document while it is still being written, a megabyte at a time: every piece must reach the
// check in order, and a writer that stops half-way must leave a document that is not whole rather than a wait.
TEST(Validator, ReadsADocumentWhileItIsWritten) {
    const TempFolder folder;
    const QString xsd = folder.write("a.xsd", rootOfP("unbounded", restricted("N", "<xs:pattern value='\\d+'/>")));
    QByteArray valid = "<R xmlns='urn:a'>";
    for (int number = 0; number < 150'000; ++number)
        valid += "<P><N>" + QByteArray::number(number) + "</N></P>";
    QByteArray invalid = valid;
    invalid.insert(invalid.lastIndexOf("<N>") + 3, 'x');
    valid += "</R>";
    invalid += "</R>";
    for (const auto& [document, isValid] :
         {std::pair{valid, true}, {invalid, false}, {valid.left(valid.size() / 2), false}}) {
        StreamedBytes bytes;
        TXSDValidator validator;
        ASSERT_TRUE(validator.AddXsdFile(xsd));
        std::thread writer([&] {
            for (qsizetype at = 0; at < document.size(); at += 4093)
                bytes.write(document.constData() + at, size_t(std::min<qsizetype>(4093, document.size() - at)));
            bytes.finish();
        });
        const QString findings = validator.Findings(bytes);
        writer.join();
        EXPECT_EQ(bytes.whole(), document);
        EXPECT_EQ(findings, XMLValidator(xsd, document));
        EXPECT_EQ(findings.isEmpty(), isValid) << findings;
    }
}

TEST(Validator, ResolvesWindowsPathsButNoEntities) {
    const TempFolder folder;
    folder.write("Общие типы/Types.xsd", schema("<xs:element name='R' type='xs:int'/>"));
    const QString xsd = folder.write("main/a.xsd", schema("<xs:include schemaLocation='..\\Общие типы\\types.XSD'/>"));
    EXPECT_EQ(XMLValidator(xsd, folder.write("a.xml", "<R xmlns='urn:a'>1</R>")), "");

    const QByteArray secret = QUrl::fromLocalFile(folder.write("secret", "тайна")).toEncoded();
    const QString findings = XMLValidator(
        xsd, folder.write("a.xml", "<!DOCTYPE R [<!ENTITY e SYSTEM '" + secret + "'>]><R xmlns='urn:a'>&e;</R>"));
    EXPECT_FALSE(findings.isEmpty());
    EXPECT_FALSE(findings.contains("тайна"));
}

TEST(Validator, LoadsTheAgenciesSchemasAsPublished) {
    SKIP_WITHOUT_AGENCY_DATA();
    for (const QString& xsd : listFiles(agencyPath("forestry/xsd/forestDeclaration"), ".xsd", true)) {
        TXSDValidator validator;
        EXPECT_TRUE(validator.AddXsdFile(xsd)) << validator.Error();
    }
}

} // namespace
} // namespace kivo::test
