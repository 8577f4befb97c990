#include "framework/xml/xsd_library.h"
#include "tests/framework/xml/http_server.h"
#include "tests/support/test.h"

#include <QElapsedTimer>

namespace kivo::test {
namespace {

using namespace kivo::xsd;

/// A schema text around declarations, with the schema namespace bound to `prefix` (empty: the default namespace).
QByteArray schemaText(const QString& prefix, const QString& body, const QString& more = {}) {
    const QString declaration = prefix.isEmpty() ? QString("xmlns") : "xmlns:" + prefix;
    const QString root = prefix.isEmpty() ? QString("schema") : prefix + ":schema";
    return QString(R"(<?xml version="1.0" encoding="UTF-8"?><%1 %2="http://www.w3.org/2001/XMLSchema" %3>%4</%1>)")
        .arg(root, declaration, more, body)
        .toUtf8();
}

/// Writes the body with `xs:` written as the prefix of the chosen form.
QString write(const TempFolder& folder, const QString& name, const QString& prefix, QString body,
              const QString& more = {}) {
    body.replace("xs:", prefix.isEmpty() ? QString() : prefix + ":");
    return folder.write(name, schemaText(prefix, body, more));
}

std::unique_ptr<TXSDLibrary> load(const QString& file) {
    auto library = std::make_unique<TXSDLibrary>();
    library->Clear();
    library->LoadXSD(file);
    return library;
}

TXSDElement* element(TXSDLibrary& library, const QString& path) {
    return dynamic_cast<TXSDElement*>(library.GetXSDElementByXPath(path));
}

const char* document = R"(
<xs:element name="Doc">
  <xs:complexType>
    <xs:sequence>
      <xs:element name="Item" type="ItemType" maxOccurs="unbounded"/>
      <xs:choice><xs:element name="A" type="xs:int"/><xs:element name="B" type="xs:date"/></xs:choice>
      <xs:element name="Flag" type="xs:boolean" minOccurs="0" abstract="true"/>
    </xs:sequence>
    <xs:attribute name="id" type="xs:string" use="Required"/>
  </xs:complexType>
  <xs:key name="k"><xs:selector xpath="Item"/><xs:field xpath="@code"/><xs:field xpath="@other"/></xs:key>
  <xs:keyref name="r" refer="k"><xs:selector xpath="Ref"/><xs:field xpath="@to"/></xs:keyref>
  <xs:unique name="u"><xs:selector xpath="Item"/><xs:field xpath="@code"/></xs:unique>
</xs:element>
<xs:complexType name="ItemType">
  <xs:sequence><xs:element name="Code" type="Codes"/><xs:any/></xs:sequence>
  <xs:attribute name="code" type="xs:string"/>
</xs:complexType>
<xs:simpleType name="Codes">
  <xs:restriction base="xs:string">
    <xs:enumeration value="01"><xs:annotation><xs:documentation>  Первый
	код </xs:documentation></xs:annotation></xs:enumeration>
    <xs:enumeration value="ab"/>
  </xs:restriction>
</xs:simpleType>)";

TEST(XsdLibrary, ReadsTheSameDeclarationsWhateverTheSchemaPrefix) {
    const TempFolder folder;
    for (const QString prefix : {"xs", "xsd", ""}) {
        const auto library = load(write(folder, prefix + "doc.xsd", prefix, document));
        SCOPED_TRACE(prefix.toStdString());
        TXSDElement* doc = element(*library, "/Doc");
        ASSERT_TRUE(doc);
        EXPECT_EQ(library->XSDPref, prefix);
        ASSERT_EQ(doc->ChildElements().GetCount(), 4); // Item, A and B out of their choice, Flag
        EXPECT_EQ(doc->ChildElements().GetElement(2)->Name, "B");
        EXPECT_FALSE(doc->ChildElements().GetElementByName("item"));
        EXPECT_EQ(doc->ChildElements().GetIndexOfName("item"), 0);

        TXSDElement* item = element(*library, "/Doc/Item");
        ASSERT_TRUE(item);
        EXPECT_EQ(item->maxOccurs, -1);
        EXPECT_EQ(item->minOccurs, 1);
        EXPECT_EQ(item->GetXPath(), "/Doc/Item"); // from the element down, not from the type
        EXPECT_EQ(element(*library, "/Doc/A")->GetInternalDataType(), TXSDDataType::vtInteger);
        EXPECT_TRUE(element(*library, "/Doc/A")->GetMayHaveValue());
        EXPECT_FALSE(element(*library, "/Doc/A")->GetTypeObj());
        EXPECT_TRUE(element(*library, "/Doc/Flag")->Abstract);
        EXPECT_EQ(element(*library, "/Doc/Item/Code")->GetInternalDataType(), TXSDDataType::vtString);

        auto* id = dynamic_cast<TXSDAttribute*>(library->GetXSDElementByXPath("/Doc/@id"));
        ASSERT_TRUE(id);
        EXPECT_EQ(id->use, TXSDUse::xsdRequired);
        EXPECT_EQ(doc->Attributes().AttributeByName("ID"), doc->Attributes().GetAttribute(0));
        EXPECT_TRUE(library->GetXSDElementByXPath("/Doc/Item/@code"));

        ASSERT_EQ(doc->Keys().GetCount(), 2); // unique is not read
        EXPECT_EQ(doc->Keys().GetElementKey(0)->TypeKey, TXSDKeyType::ktKey);
        EXPECT_EQ(doc->Keys().GetElementKey(0)->FieldPath(), "@code");
        EXPECT_EQ(doc->Keys().GetElementKey(1)->TypeKey, TXSDKeyType::ktKeyRef);
        EXPECT_EQ(doc->Keys().GetElementKey(1)->refer, "k");
        EXPECT_EQ(doc->Keys().GetElementKey(1)->Selector().Element(), doc);
    }
}

TEST(XsdLibrary, LooksUpPathsLenientlyAndFromItsCache) {
    const TempFolder folder;
    const auto library = load(write(folder, "doc.xsd", "xs", document));
    TXSDObject* item = library->GetXSDElementByXPath("/Doc/Item");
    ASSERT_TRUE(item);
    EXPECT_EQ(library->GetXSDElementByXPath("/doc/item"), item);
    EXPECT_EQ(library->GetXSDElementByXPath("/Doc/Wrong/Item"), item);
    EXPECT_EQ(library->GetXSDElementByXPath("Doc\\Item"), nullptr); // a backslash is no step
    EXPECT_EQ(library->GetXSDElementByXPath(""), nullptr);
    EXPECT_EQ(library->GetXSDElementByXPath("/Doc/Nothing"), nullptr);

    const XmlDocument xml = XmlDocument::parse("<Doc id='1'><Item code='x'><Code>01</Code></Item></Doc>");
    const XmlNode code = xml.root().firstChild().firstChild();
    EXPECT_EQ(library->GetXSDElementByXMLNode(code), library->GetXSDElementByXPath("/Doc/Item/Code"));
    EXPECT_EQ(library->GetXSDElementByXMLNode(xml.root(), "id")->GetXPath(), "/Doc/@id");
    EXPECT_EQ(library->GetXSDElementByXMLNode(xml.root().firstChild(), "code")->GetXPath(), "/Doc/Item/@code");
    EXPECT_FALSE(library->GetXSDElementByXMLNode(XmlDocument::parse("<p:Doc xmlns:p='urn:p'/>").root()));

    // Below a base path, one slash between them; and nothing kept outlives the declarations it was found in.
    const auto [below, path] = library->GetXSDElementBelow("/Doc/", "Item/Code");
    EXPECT_EQ(path, "/Doc/Item/Code");
    EXPECT_EQ(below, library->GetXSDElementByXPath("/Doc/Item/Code"));
    EXPECT_EQ(library->GetXSDElementBelow("/Doc", "Item").second, "/Doc/Item");
    library->Clear();
    EXPECT_EQ(library->GetXSDElementByXPath("/Doc/Extra"), nullptr);
    EXPECT_EQ(library->GetXSDElementBelow("/Doc", "Extra").first, nullptr);
    library->LoadXSD(write(folder, "other.xsd", "xs",
                           R"(<xs:element name="Doc"><xs:complexType><xs:sequence>
                              <xs:element name="Extra" type="xs:int"/></xs:sequence></xs:complexType></xs:element>)"));
    EXPECT_TRUE(library->GetXSDElementByXPath("/Doc/Extra"));
    EXPECT_TRUE(library->GetXSDElementBelow("/Doc", "Extra").first);
}

TEST(XsdLibrary, DisplaysValuesAsTheyAreStored) {
    const TempFolder folder;
    const auto library = load(write(folder, "values.xsd", "xs", QString(document) + R"(
<xs:element name="Values"><xs:complexType><xs:sequence>
  <xs:element name="Day" type="xs:date"/><xs:element name="Moment" type="xs:dateTime"/>
  <xs:element name="Yes" type="xs:boolean"/><xs:element name="Text" type="xs:string"/>
</xs:sequence></xs:complexType></xs:element>)"));
    const auto shown = [&](const QString& path, const Variant& value, bool recodedExpected = true) {
        bool recoded = false;
        const Variant result = element(*library, path)->GetTextValue(value, recoded);
        EXPECT_EQ(recoded, recodedExpected) << path.toStdString() << " " << Str(value).toStdString();
        return result;
    };
    const QDateTime day(QDate(2023, 1, 15), QTime(0, 0));
    EXPECT_EQ(shown("/Doc/Item/Code", "01"), Variant("Первый код"));
    EXPECT_EQ(shown("/Doc/Item/Code", "AB"), Variant(""));
    EXPECT_EQ(shown("/Doc/Item/Code", "02", false), Variant("02"));
    EXPECT_EQ(shown("/Values/Day", "20230115"), Variant(day));
    EXPECT_EQ(shown("/Values/Day", "2023-01-15"), Variant(day));
    EXPECT_EQ(shown("/Values/Day", "2023-13-15"), Variant("2023-13-15"));
    EXPECT_EQ(shown("/Values/Moment", "2023-01-15T10:20:30"), Variant(QDateTime(day.date(), QTime(10, 20, 30))));
    EXPECT_EQ(shown("/Values/Moment", "20230115 1020"), Variant(QDateTime(day.date(), QTime(10, 20))));
    EXPECT_EQ(shown("/Values/Moment", "2023-01-15T10:20:30.125+03:00"),
              Variant(QDateTime(day.date(), QTime(10, 20, 30, 125))));
    // A date alone is that day, and a text that is no date-time stays as it came.
    EXPECT_EQ(shown("/Values/Moment", "2023-01-15"), Variant(day));
    EXPECT_EQ(shown("/Values/Moment", "вчера вечером"), Variant("вчера вечером"));
    EXPECT_EQ(shown("/Values/Yes", "1"), Variant("Да"));
    EXPECT_EQ(shown("/Values/Yes", "true"), Variant("Да"));
    EXPECT_EQ(shown("/Values/Yes", "0"), Variant("Нет"));
    EXPECT_EQ(shown("/Values/Text", "1", false), Variant("1"));
}

TEST(XsdLibrary, RestrictionsInheritFacetsAlongTheirChain) {
    const TempFolder folder;
    const auto library = load(write(folder, "facets.xsd", "xs", R"(
<xs:simpleType name="Code1"><xs:restriction base="xs:string"><xs:maxLength value="10"/>
  <xs:minInclusive value="3"/><xs:enumeration value="base"/><xs:pattern value="[a-z]+"/><xs:pattern value="x"/>
</xs:restriction></xs:simpleType>
<xs:simpleType name="Code2"><xs:restriction base="Code1"><xs:enumeration value="own"/>
  <xs:minInclusive value="-5"/></xs:restriction></xs:simpleType>
<xs:simpleType name="Code3"><xs:restriction base="Code1"><xs:maxLength value="5"/></xs:restriction></xs:simpleType>
<xs:element name="Root"><xs:complexType><xs:sequence>
  <xs:element name="Two" type="Code2"/><xs:element name="Three" type="Code3"/>
</xs:sequence></xs:complexType></xs:element>)"));
    TXSDRestriction& two = element(*library, "/Root/Two")->SimpleType().Restruction();
    EXPECT_EQ(two.maxLength, 10);
    EXPECT_EQ(V2S(two.minInclusive), "3"); // a bound below zero is taken from the base
    ASSERT_EQ(two.enumeration().GetCount(), 2);
    EXPECT_EQ(V2S(two.enumeration().Getenumeration(0)->value), "own");
    EXPECT_EQ(V2S(two.enumeration().Getenumeration(1)->value), "base");
    EXPECT_EQ(two.base(), "xs:string");
    EXPECT_EQ(two.firstBase(), "Code1");
    EXPECT_EQ(two.PatternText(), "[a-z]+");
    EXPECT_EQ(two.enumeration().GetMaxValueLength(), 4);
    EXPECT_TRUE(two.enumeration().HasValue("base"));
    EXPECT_FALSE(two.enumeration().HasValue("BASE"));
    EXPECT_EQ(element(*library, "/Root/Two")->GetInternalDataType(), TXSDDataType::vtString);
    EXPECT_EQ(element(*library, "/Root/Three")->SimpleType().Restruction().maxLength, 5);
    EXPECT_EQ(TXSDRestriction(nullptr, nullptr).PatternText(), "");

    const QString broken = write(folder, "broken.xsd", "xs",
                                 R"(<xs:simpleType name="T"><xs:restriction base="xs:string">
                                    <xs:maxLength value="ten"/></xs:restriction></xs:simpleType>)");
    EXPECT_NE(errorOf([&] { load(broken); }), "");
}

TEST(XsdLibrary, ExtensionsMergeTheirBaseFirst) {
    const TempFolder folder;
    const auto library = load(write(folder, "derived.xsd", "xs", R"(
<xs:complexType name="B"><xs:sequence><xs:element name="e1" type="xs:string"/></xs:sequence>
  <xs:attribute name="a1"/><xs:attribute name="a2"/></xs:complexType>
<xs:complexType name="D"><xs:complexContent><xs:extension base="B">
  <xs:sequence><xs:element name="e2" type="xs:string"/></xs:sequence><xs:attribute name="a3"/>
</xs:extension></xs:complexContent></xs:complexType>
<xs:complexType name="C"><xs:complexContent><xs:extension base="D">
  <xs:attribute name="a4"/><xs:attributeGroup ref="ignored"/>
</xs:extension></xs:complexContent></xs:complexType>
<xs:complexType name="R"><xs:complexContent><xs:restriction base="B">
  <xs:sequence><xs:element name="e1" type="xs:string"/></xs:sequence><xs:attribute name="r1"/>
</xs:restriction></xs:complexContent></xs:complexType>
<xs:attributeGroup name="G"><xs:attribute name="x"/><xs:attribute name="y"/></xs:attributeGroup>
<xs:attributeGroup name="ignored"><xs:attribute name="no"/></xs:attributeGroup>
<xs:complexType name="WithGroup"><xs:attributeGroup ref="G"/><xs:attribute name="z"/></xs:complexType>
<xs:element name="Root"><xs:complexType><xs:sequence>
  <xs:element name="d" type="D"/><xs:element name="c" type="C"/><xs:element name="g" type="WithGroup"/>
  <xs:element name="r" type="R"/>
</xs:sequence></xs:complexType></xs:element>)"));
    const auto names = [](const TXSDAttributeCollection& attributes) {
        QStringList result;
        for (int index = 0; index < attributes.GetCount(); ++index)
            result << attributes.GetAttribute(index)->Name;
        return result;
    };
    const auto type = [&](const QString& name) { return dynamic_cast<TXSDComplexType*>(library->GetTypeByName(name)); };
    EXPECT_EQ(names(type("D")->Attributes()), (QStringList{"a1", "a2", "a3"}));
    EXPECT_EQ(names(type("C")->Attributes()).mid(0, 4), (QStringList{"a1", "a2", "a3", "a4"}));
    EXPECT_EQ(names(type("WithGroup")->Attributes()), (QStringList{"z", "x", "y"}));
    EXPECT_EQ(names(type("R")->Attributes()), QStringList{}); // a restriction states its attributes anew

    TXSDElement* d = element(*library, "/Root/d");
    ASSERT_EQ(d->ChildElements().GetCount(), 2);
    EXPECT_EQ(d->ChildElements().GetElement(0)->Name, "e1");
    EXPECT_EQ(d->ChildElements().GetElement(1)->Name, "e2");
    EXPECT_TRUE(library->GetXSDElementByXPath("/Root/c/e2"));
    EXPECT_TRUE(library->GetXSDElementByXPath("/Root/c/@a1"));
    EXPECT_EQ(element(*library, "/Root/r")->ChildElements().GetCount(), 1);

    // Both derivations keep the base that they declare as their first base, whatever typing makes of the base.
    for (const auto& [name, declared] : {std::pair{"D", "B"}, {"C", "D"}, {"R", "B"}}) {
        SCOPED_TRACE(name);
        TXSDComplexContent& content = type(name)->ComplexContent();
        const TXSDComplexDerivation& derivation =
            content.Extension().Has ? static_cast<TXSDComplexDerivation&>(content.Extension()) : content.Restriction();
        EXPECT_EQ(derivation.FirstBase(), declared);
    }
    TXSDComplexContentRestriction restriction(nullptr, nullptr);
    for (const auto& [base, first] : {std::pair{"", ""}, {"First", "First"}, {"Second", "First"}}) {
        restriction.SetBase(base);
        EXPECT_EQ(restriction.Base(), base);
        EXPECT_EQ(restriction.FirstBase(), first);
    }

    QStringList before, after;
    TXSDElementCollection& children = element(*library, "/Root")->ChildElements();
    children.MakePositionLists(*children.GetElement(2), before, after);
    EXPECT_EQ(before, QStringList{"r"});
    EXPECT_EQ(after, (QStringList{"c", "d"}));
}

TEST(XsdLibrary, ReferencesKeepTheOccurrencesWrittenWhereTheyAreUsed) {
    const TempFolder folder;
    const auto library = load(write(folder, "refs.xsd", "xs", R"(
<xs:element name="Part" type="xs:decimal"/>
<xs:attribute name="kind" type="xs:int"/>
<xs:group name="Pair"><xs:sequence><xs:element name="Left"/><xs:element name="Right"/></xs:sequence></xs:group>
<xs:element name="Root"><xs:complexType><xs:sequence>
  <xs:element ref="Part" minOccurs="0" maxOccurs="unbounded"/><xs:group ref="Pair"/>
</xs:sequence><xs:attribute ref="kind"/></xs:complexType></xs:element>)"));
    TXSDElement* part = element(*library, "/Root/Part");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->minOccurs, 0);
    EXPECT_EQ(part->maxOccurs, -1);
    EXPECT_EQ(part->GetInternalDataType(), TXSDDataType::vtDecimal);
    EXPECT_TRUE(library->GetXSDElementByXPath("/Root/Right"));
    auto* kind = dynamic_cast<TXSDAttribute*>(library->GetXSDElementByXPath("/Root/@kind"));
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->GetInternalDataType(), TXSDDataType::vtInteger);
}

TEST(XsdLibrary, LoadsEachFileOnceWhateverTheWayItIsNamed) {
    const TempFolder folder;
    write(folder, "Общие/b.xsd", "xs", R"(<xs:include schemaLocation="..\a.xsd"/>
        <xs:simpleType name="FromB"><xs:restriction base="xs:int"/></xs:simpleType>)");
    write(folder, "c.xsd", "xs", R"(<xs:redefine schemaLocation="./Общие/../a.xsd"/>
        <xs:simpleType name="FromC"><xs:restriction base="xs:date"/></xs:simpleType>)");
    const QString a = write(folder, "a.xsd", "xs",
                            QString(R"(<xs:include schemaLocation="общие/B.xsd"/>
        <xs:include schemaLocation="c.xsd"/><xs:include schemaLocation="%1"/>
        <xs:element name="Root"><xs:complexType><xs:sequence>
          <xs:element name="b" type="FromB"/><xs:element name="c" type="FromC"/>
        </xs:sequence></xs:complexType></xs:element>)")
                                .arg(folder.path("Общие/b.xsd")));
    const auto library = load(a);
    EXPECT_EQ(library->GetLoadedLibs().size(), 3u);
    EXPECT_EQ(library->Include().GetCount(), 3);
    EXPECT_EQ(element(*library, "/Root/b")->GetInternalDataType(), TXSDDataType::vtInteger);
    EXPECT_EQ(element(*library, "/Root/c")->GetInternalDataType(), TXSDDataType::vtDate);

    const QString missing = write(folder, "missing.xsd", "xs", R"(<xs:include schemaLocation="nowhere/x.xsd"/>)");
    EXPECT_EQ(errorOf([&] { load(missing); }), "Отсутствует файл схемы: " + folder.path("nowhere/x.xsd"));
    EXPECT_THAT(errorOf([&] { load(folder.write("bad.xsd", "<xs:schema")); }), HasText("bad.xsd"));
}

TEST(XsdLibrary, ResolvesImportsThroughTheirAliases) {
    const TempFolder folder;
    write(folder, "types.xsd", "xsd",
          R"(<xsd:simpleType name="T"><xsd:restriction base="xsd:boolean"/></xsd:simpleType>)",
          R"(targetNamespace="urn:types")");
    const auto library = load(write(folder, "main.xsd", "xsd", R"(
<xsd:import namespace="urn:types" schemaLocation="http://registry.example/schemas/types.xsd"/>
<xsd:simpleType name="Own"><xsd:restriction base="xsd:float"/></xsd:simpleType>
<xsd:element name="Root"><xsd:complexType><xsd:sequence>
  <xsd:element name="t" type="t:T"/><xsd:element name="own" type="m:Own"/>
</xsd:sequence></xsd:complexType></xsd:element>)",
                                    R"(xmlns:t="urn:types" xmlns:m="urn:main" targetNamespace="urn:main")"));
    // The web address stands for the file of that name beside the importing schema.
    EXPECT_EQ(element(*library, "/Root/t")->GetInternalDataType(), TXSDDataType::vtBoolean);
    EXPECT_EQ(element(*library, "/Root/own")->GetInternalDataType(), TXSDDataType::vtFloat);
    EXPECT_TRUE(library->GetTypeByName("m:Own"));
    EXPECT_TRUE(library->GetTypeByName("t:T"));
    EXPECT_FALSE(library->GetTypeByName("none:T"));
    EXPECT_EQ(library->Include().GetLibrary(0)->NameSpace, "urn:types");
}

TEST(XsdLibrary, DownloadsWhatIsNotBesideTheSchema) {
    HttpServer server;
    server.serve("/schemas/common/types.xsd",
                 schemaText("xs", R"(<xs:simpleType name="T"><xs:restriction base="xs:date"/></xs:simpleType>)"));
    const QString root = server.serve("/schemas/main.xsd", schemaText("xs", R"(
<xs:include schemaLocation="common/types.xsd"/>
<xs:element name="Root"><xs:complexType><xs:sequence><xs:element name="d" type="T"/></xs:sequence>
</xs:complexType></xs:element>)"));
    TXSDLibrary library;
    int reports = 0;
    library.setDownloadEvent([&](TgxDownloadEventType, quint32) { return ++reports > 0; });
    library.LoadXSD(root);
    EXPECT_EQ(element(library, "/Root/d")->GetInternalDataType(), TXSDDataType::vtDate);
    EXPECT_EQ(server.requests(), (QStringList{"/schemas/main.xsd", "/schemas/common/types.xsd"}));
    EXPECT_GT(reports, 0);

    const TempFolder folder;
    const QString local =
        write(folder, "local.xsd", "xs", QString(R"(<xs:include schemaLocation="%1"/>)").arg(server.url("/none.xsd")));
    EXPECT_THAT(errorOf([&] { load(local); }), HasText("/none.xsd"));
}

TEST(XsdLibrary, ReadsTheAgencysExtractSchema) {
    SKIP_WITHOUT_AGENCY_DATA();
    const QString file =
        agencyPath("xsd/egrn_extracts_v01/Commons/extract_v01/extract_cadastral_plan_territory_v01.xsd");
    QElapsedTimer clock;
    clock.start();
    const auto library = load(file);
    RecordProperty("load_ms", static_cast<int>(clock.elapsed()));
    const QString block = "/extract_cadastral_plan_territory/cadastral_blocks/cadastral_block";
    TXSDElement* number = element(*library, block + "/cadastral_number");
    ASSERT_TRUE(number);
    EXPECT_TRUE(number->GetMayHaveValue());
    EXPECT_EQ(number->GetXPath(), block + "/cadastral_number");
    TXSDElement* date =
        element(*library, "/extract_cadastral_plan_territory/details_statement/group_top_requisites/date_formation");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->GetInternalDataType(), TXSDDataType::vtDate);
}

} // namespace
} // namespace kivo::test
