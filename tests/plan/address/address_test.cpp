#include "plan/address/address.h"
#include "plan/address/address_dictionaries.h"
#include "tests/support/test.h"
#include <QUrl>

using namespace kivo;
using namespace kivo::test;

namespace {

AddressValue sample() {
    AddressValue address{"46234501000", "50000044000000100", "46746000001", "141008", "50"};
    address[AddressLevel::District] = {"Лесной", "р-н"};
    address[AddressLevel::Locality] = {"Сосновка", "д"};
    address[AddressLevel::Street] = {"Мира", "ул"};
    address[AddressLevel::Level1] = {"5", "д"};
    address.other = "у пруда";
    return address;
}

} // namespace

TEST(Address, NoFieldCanShiftTheLaterOnes) {
    AddressValue address = sample();
    address[AddressLevel::Level1].name = "#5\r\nа";
    const QString text = address.toText();
    EXPECT_EQ(text.count('#'), 29);
    address[AddressLevel::Level1].name = "№5 а";
    EXPECT_EQ(AddressValue::parse(text), address);
    EXPECT_EQ(AddressValue::parse("1#2").kladr, "2");
}

TEST(Address, ReadsInEveryStyle) {
    const QString place = "Московская область, р-н Лесной, д Сосновка";
    const QString expected[] = {
        "Российская Федерация, " + place + ", ул Мира, д 5, у пруда",
        "Российская Федерация, " + place + ", ул Мира, д 5",
        "у пруда",
        "Российская Федерация, " + place + ", у пруда",
        "ОКАТО 46234501000 КЛАДР 50000044000000100, " + place + ", ул Мира, д 5, у пруда",
    };
    AddressValue address = sample();
    address[AddressLevel::District].type.clear();
    for (int style = 0; style < 5; ++style) {
        EXPECT_EQ(TPlanAddress({}).GetStructAdr(address.toText(), style), expected[style]);
        EXPECT_EQ(TPlanAddress({}).GetStructAdr("", style), "");
    }
}

TEST(Address, CheckWantsRegionDigitsAndTypes) {
    QString errors = "stale";
    EXPECT_FALSE(TPlanAddress({}).TestControls(sample().toText(), errors));
    EXPECT_EQ(errors, "");

    AddressValue address = sample();
    address.region.clear();
    address.postalCode = "14100а";
    address.oktmo = "4674600";
    address[AddressLevel::Street].type.clear();
    EXPECT_TRUE(TPlanAddress({}).TestControls(address.toText(), errors));
    EXPECT_EQ(errors, "Структурированный адрес\nКод ОКТМО должен состоять из 8 или 11 цифр.\n"
                      "Почтовый индекс должен состоять из 6 цифр.\nНе указан регион.\nУлица \"Мира\": не указан тип.");
}

TEST(Address, ShortFormEndsWithTheLocalityAndTakesThePrefix) {
    XmlDocument document("A");
    TPlanAddress({}).WriteStructAdr(sample().toText(), document.root(), 1, "adr");
    EXPECT_EQ(document.root().firstChild().name(), "adr:OKATO");
    EXPECT_EQ(document.root().lastChild().name(), "adr:Locality");
    EXPECT_FALSE(document.root().hasAttr("AddressOrLocation"));
}

TEST(Address, OfficialSchemasSupplyDictionariesAndAcceptWhatIsWritten) {
    SKIP_WITHOUT_AGENCY_DATA();
    EXPECT_EQ(AddressDictionaries::of(agencyPath("xsd/MP_v06")).types(AddressLevel::Level1).at(1).code, "ГСК");

    AddressValue newer = sample();
    newer[AddressLevel::PlanningElement] = {"Ромашка", "снт"};
    newer.note = "за рекой";
    const std::tuple<const char*, const char*, AddressValue> cases[] = {
        {"xsd/MP_v06/_AddressInp_v05.xsd", "tAddressInpFullExt", sample()},
        {"xsd/MP_v08/_AddressInp_v09.xsd", "tAddressInpFull", newer},
    };
    for (const auto& [file, type, address] : cases) {
        TempFolder folder;
        // The location is an address: blanks and Cyrillic in the folder's path are escaped.
        const QString location = QUrl::fromLocalFile(agencyPath(file)).toString(QUrl::FullyEncoded);
        const QString schema =
            QString("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
                    "<xs:include schemaLocation=\"%1\"/><xs:element name='A' type='%2'/></xs:schema>")
                .arg(location, type);
        XmlDocument document("A");
        TPlanAddress({}).WriteStructAdr(address.toText(), document.root(), 0);
        const ProcessResult result = runTool("xmllint", {"--noout", "--schema", folder.write("a.xsd", schema.toUtf8()),
                                                         folder.write("a.xml", document.toBytes())});
        EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    }
}
