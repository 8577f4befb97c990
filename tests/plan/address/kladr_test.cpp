#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/address/kladr/kladr_import.h"
#include "plan/address/kladr/kladr_store.h"
#include "tests/support/test.h"

#include <QTextCodec>

using namespace kivo;
using namespace kivo::test;

namespace {

QString names(const std::vector<KladrEntry>& entries) {
    QStringList list;
    for (const KladrEntry& entry : entries)
        list << entry.name;
    return list.join(',');
}

class Kladr : public testing::Test {
protected:
    void makeTables(int extraStreets) {
        runTool("/usr/bin/python3",
                {sourcePath("plan/address/kladr/make_sample.py"), tables.path(), QString::number(extraStreets)});
    }

    TempFolder tables;
    ScriptedUi ui;
};

} // namespace

TEST_F(Kladr, IsBuiltOnRequestAndFillsAnAddress) {
    EXPECT_FALSE(ensureKladrStore(tables.path(), ui));
    EXPECT_TRUE(ui.said("Не найдена локальная копия КЛАДР ("));
    ui.answers = {Button::Yes};
    ASSERT_TRUE(ensureKladrStore(tables.path(), ui));

    KladrStore store(KladrStore::defaultFolder());
    EXPECT_TRUE(store.isSample());
    EXPECT_EQ(names(store.children("5090100000000")), "Образцовск,Учебная");
    EXPECT_EQ(names(store.children("5090100100000")), "Кадастровый,Межевая");
    EXPECT_EQ(names(store.pathTo("50901001000")), "Московская,Примерный,Образцовск");
    EXPECT_EQ(names(store.pathTo("не код")), "");

    AddressValue address;
    address[AddressLevel::City] = {"Прежний", "г"};
    address[AddressLevel::Level1] = {"5", "д"};
    const auto path = store.pathTo("69901000001000100");
    applyKladrPath(address, path);
    EXPECT_EQ(address.toText(), "28299802001#69901000001000100##179911#69#Условный#р-н#######Пробное#с###Полевая#ул#5#д"
                                "#########");
    EXPECT_EQ(store.typeName(path.back()), "Улица");
}

TEST_F(Kladr, ReadsOnlyTheRegionThatIsLookedInto) {
    makeTables(800);
    const QString folder = KladrStore::defaultFolder();
    importKladr(tables.path(), folder, ui);
    writeFile(KladrStore::regionFile(folder, "50"), "damaged");
    KladrStore store(folder);
    EXPECT_EQ(store.regions().size(), 80u);
    EXPECT_EQ(store.children("0700000100000").size(), 10u);
    EXPECT_THAT(errorOf([&] { store.children("5000000000000"); }), HasText("50.xml"));
}

TEST_F(Kladr, CancelAndDamagedTablesLeaveTheEarlierCopy) {
    const QString folder = KladrStore::defaultFolder();
    importKladr(kladrTablesFolder({}), folder, ui);
    makeTables(800);
    ui.cancelAtUpdate = ui.progressUpdates + 100;
    EXPECT_THROW(importKladr(tables.path(), folder, ui), EAbort);

    tables.write("STREET.DBF", readFile(tables.path("STREET.DBF")).left(5000));
    EXPECT_THAT(errorOf([&] { importKladr(tables.path(), folder, ui); }), HasText("STREET.DBF\" повреждена"));
    tables.write("STREET.DBF", readFile(tables.path("SOCRBASE.DBF")));
    EXPECT_THAT(errorOf([&] { importKladr(tables.path(), folder, ui); }), HasText("нет поля CODE"));

    EXPECT_EQ(names(KladrStore(folder).regions()), "Московская,Тверская");
    EXPECT_EQ(QDir(GetMyDocumentsPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(Kladr, ReadsThePublishedTableOfTypes) {
    SKIP_WITHOUT_AGENCY_DATA();
    makeTables(0);
    tables.write("SOCRBASE.DBF", readFile(agencyPath("kladr/SOCRBASE.DBF")));
    importKladr(tables.path(), KladrStore::defaultFolder(), ui);
    EXPECT_EQ(KladrStore(KladrStore::defaultFolder()).typeName({"50901001000000100", "", "б-р"}), "Бульвар");
}

TEST_F(Kladr, AControlCharacterInANameIsDropped) {
    makeTables(0);
    QByteArray places = readFile(tables.path("KLADR.DBF"));
    const QByteArray name = QTextCodec::codecForName("IBM 866")->fromUnicode("Образцовск");
    ASSERT_GE(places.indexOf(name), 0);
    places[places.indexOf(name) + 4] = '\x14';
    tables.write("KLADR.DBF", places);
    importKladr(tables.path(), KladrStore::defaultFolder(), ui);
    EXPECT_EQ(names(KladrStore(KladrStore::defaultFolder()).children("5090100000000")), "Обрацовск,Учебная");
}
