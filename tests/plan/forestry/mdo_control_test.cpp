#include "plan/forestry/valuation/mdo_control.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/quoting.h"
#include "platform/mapbasic/mapinfo.h"
#include "tests/support/environment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace kivo::forest {
namespace {

using test::runTool;
using test::TempFolder;

/// A work folder with two parcels' stands, and a valuation folder with the classifiers, in a hidden MapInfo.
class MdoControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        createStandTables(mi, work.path());
        //           parcel, id, use, category, tract, OZU
        addStand(1, 1, exploitableForests, 0, 2, 0, "С");
        addStand(1, 2, protectiveForests, 121200, 1, 7, "Б");
        addStand(2, 3, reserveForests, 0, 1, 0, "С\"к");
        addStand(2, 4, protectiveForests, 110101, 2, 0, "Е");
        addSpecies(1, 1, "С", 1);
        addSpecies(2, 1, "Б", 1);
        addSpecies(1, 2, "Е", 2);
        addSpecies(3, 1, "Ос", 1);
        mi.miDo("Commit Table Lots");
        mi.miDo("Commit Table Lots_structure");
        mi.miCloseTable("Lots");
        mi.miCloseTable("Lots_structure");

        for (const char* sub : {"spr", "Spr", "Данные"})
            QDir().mkpath(mdo.path(sub));
        mi.miDo("Create Table Porod (Id Integer, Код Char(6), Наименование Char(50), Тип_породы Char(30)) File %s",
                mapBasicString(mdo.path("spr/Porod.tab")));
        mi.miDo("Insert Into Porod Values (1, \"С\", \"Сосна\", \"Хвойная\")");
        mi.miDo("Insert Into Porod Values (2, \"Б\", \"Береза\", \"Мягколиственная\")");
        mi.miDo("Insert Into Porod Values (3, \"Е\", \"Ель\", \"Хвойная\")");
        mi.miDo("Create Table Les_Uroch (IDK Integer, UR_FULLNAME Char(100)) File %s",
                mapBasicString(mdo.path("Данные/Les_Uroch.tab")));
        mi.miDo("Insert Into Les_Uroch Values (1, \"Урочище \"\"Бор\"\"\")");
        mi.miDo("Insert Into Les_Uroch Values (2, \"Урочище Второе\")");
        mi.miDo("Create Table OZU_Name (Код Integer, Наименование Char(100)) File %s",
                mapBasicString(mdo.path("Spr/OZU_Name.tab")));
        mi.miDo("Insert Into OZU_Name Values (0, \"нет\")");
        mi.miDo("Insert Into OZU_Name Values (5, \"Опушки\")");
        for (const char* table : {"Porod", "Les_Uroch", "OZU_Name"}) {
            mi.miDo("Commit Table %s", table);
            mi.miCloseTable(table);
        }

        control.WorkPath = work.path();
        control.MdoPath = mdo.path();
        control.GetParcelName = [](int id) { return QString("Участок %1").arg(id); };
    }

    void addStand(int parcel, int id, int use, int category, int tract, int ozu, const QString& poroda) {
        mi.miDo("Insert Into Lots (Parcel_Id, Id, Poroda, Poroda_Full, Target_Use_Id, Cat_Protect_Id, Kvart_Num, "
                "Vydel_Num, Vydel_Area, Zapas_Vydel, Zapas_Drev, Uroch_Idk, Les_Tax, OZU) "
                "Values (%d, %d, %s, \"10С\", %d, %d, 5, %d, 1.5, 120, 180.5, %d, 2, %d)",
                parcel, id, mapBasicString(poroda), use, category, id, tract, ozu);
    }

    void addSpecies(int stand, int id, const QString& poroda, int storey) {
        mi.miDo("Insert Into Lots_structure (Lots_Id, Id, Poroda, Kf, Zapas_Porod, Storey, DREV_KRUP, DREV_SRED) "
                "Values (%d, %d, %s, 10, 50.25, %d, 10, 20)",
                stand, id, mapBasicString(poroda), storey);
    }

    QStringList column(const GridTable& table, const QString& name) const {
        QStringList values;
        for (size_t row = 0; row < table.records.size(); ++row)
            values << V2S(table.value(row, name));
        return values;
    }

    TempFolder work, mdo;
    MapInfo mi{startMapInfoServer(false)};
    MdoControl control{mi};
};

TEST_F(MdoControlTest, LoadsTheStandsInTheOrderOfTargetUseTractAndParcel) {
    control.Load();
    EXPECT_EQ(column(control.stands(), "Id"), QStringList({"2", "4", "1", "3"}));
    EXPECT_EQ(column(control.stands(), "Parcel_Name"),
              QStringList({"Участок 1", "Участок 2", "Участок 1", "Участок 2"}));
    EXPECT_EQ(column(control.species(), "Poroda"), QStringList({"С", "Б", "Е", "Ос"}));
    EXPECT_EQ(V2D(control.species().value(0, "Zapas_Porod")), 50.25);

    control.GroupCategoryProtect = true;
    control.Load();
    EXPECT_EQ(column(control.stands(), "Id"), QStringList({"4", "2", "1", "3"}));
}

TEST_F(MdoControlTest, WithoutAWorkFolderOrItsTablesTheGridIsEmpty) {
    control.Load();
    ASSERT_EQ(control.stands().records.size(), 4u);
    for (const QString& folder : {QString(), mdo.path()}) {
        control.WorkPath = folder;
        control.Load();
        EXPECT_TRUE(control.stands().records.empty());
        EXPECT_TRUE(control.species().records.empty());
    }
}

TEST_F(MdoControlTest, SavesEditsOfEveryEditedFieldAndTheyComeBackAfterLoading) {
    control.Load();
    const GridTable& stands = control.stands();
    control.setValue(stands, 2, "Zapas_Vydel", 333);
    control.setValue(stands, 2, "Vydel_Area", QString("12,34567")); // typed with the decimal comma
    control.setValue(stands, 2, "Uroch_Idk", 1);
    control.setValue(stands, 2, "Les_Tax", 3);
    control.setValue(stands, 2, "Vydel_Code", 17);
    control.setValue(stands, 2, "OZU", 5);
    control.setValue(stands, 2, "Poroda", "С\"осна");
    control.setValue(control.species(), 0, "Polnota", 0.756);
    ASSERT_TRUE(control.Save());
    EXPECT_FALSE(control.hasEdits());

    control.Load();
    EXPECT_EQ(column(stands, "Id"), QStringList({"2", "4", "1", "3"}));
    EXPECT_EQ(V2I(stands.value(2, "Zapas_Vydel")), 333);
    EXPECT_EQ(V2D(stands.value(2, "Vydel_Area")), 12.3457);
    EXPECT_EQ(V2I(stands.value(2, "Uroch_Idk")), 1);
    EXPECT_EQ(V2I(stands.value(2, "Les_Tax")), 3);
    EXPECT_EQ(V2I(stands.value(2, "Vydel_Code")), 17);
    EXPECT_EQ(V2I(stands.value(2, "OZU")), 5);
    EXPECT_EQ(V2S(stands.value(2, "Poroda")), "С\"осна");
    EXPECT_EQ(V2S(stands.value(3, "Poroda")), "С\"к");
    EXPECT_EQ(V2D(control.species().value(0, "Polnota")), 0.76);

    const QString info = QString::fromUtf8(runTool("ogrinfo", {"-al", work.path("Lots.tab")}).output);
    EXPECT_TRUE(info.contains("Zapas_Vydel (Integer) = 333")) << info.toStdString();
    EXPECT_TRUE(info.contains("Poroda (String) = С\"осна")) << info.toStdString();
}

TEST_F(MdoControlTest, EditsThatCannotBeSavedAreKeptAndReported) {
    control.Load();
    EXPECT_TRUE(control.Save()); // nothing edited
    control.setValue(control.stands(), 0, "Zapas_Vydel", 1);
    removeFile(work.path("Lots_structure.tab"));
    EXPECT_FALSE(control.Save());
    EXPECT_TRUE(control.hasEdits());
}

TEST_F(MdoControlTest, OnlyAProtectiveStandHasItsCategoryEdited) {
    control.Load();
    EXPECT_TRUE(control.canEdit(0, "Cat_Protect_Id"));
    EXPECT_FALSE(control.canEdit(2, "Cat_Protect_Id"));
    EXPECT_FALSE(control.canEdit(2, "Parcel_Id"));
    control.setValue(control.stands(), 2, "Target_Use_Id", protectiveForests);
    EXPECT_TRUE(control.canEdit(2, "Cat_Protect_Id"));
}

TEST_F(MdoControlTest, DeletingAStandTakesItsSpeciesRowsFromTheGridAndTheTables) {
    control.Load();
    control.setValue(control.stands(), 3, "Zapas_Vydel", 9);
    control.deleteStand(2); // stand 1, with two species rows apart
    EXPECT_EQ(column(control.stands(), "Id"), QStringList({"2", "4", "3"}));
    EXPECT_EQ(column(control.species(), "Lots_Id"), QStringList({"2", "3"}));
    ASSERT_TRUE(control.Save());
    control.Load();
    EXPECT_EQ(column(control.stands(), "Id"), QStringList({"2", "4", "3"}));
    EXPECT_EQ(V2I(control.stands().value(2, "Zapas_Vydel")), 9);
    EXPECT_EQ(control.species().records.size(), 2u);
}

TEST_F(MdoControlTest, LooksUpTractsSpeciesAndCategories) {
    control.Load();
    EXPECT_EQ(control.GetUroch(1), "Урочище \"Бор\"");
    EXPECT_EQ(control.GetUroch(9), "");
    EXPECT_EQ(control.GetPorId("С"), -1); // before GetHoz
    EXPECT_EQ(control.GetHoz(), "хвойное,мягколиственное");
    EXPECT_EQ(control.GetPorName("Б"), "Береза");
    EXPECT_EQ(control.GetPorId("Е"), 3);
    EXPECT_EQ(control.GetPorId("Ос"), -1);
    EXPECT_EQ(control.GetCatProtectName(110104), "Государственные защитные лесные полосы");
    EXPECT_EQ(control.GetCatProtectName(0), "");

    control.MdoPath.clear();
    EXPECT_EQ(control.GetUroch(1), "");
    EXPECT_THROW(control.GetHoz(), EgxException);
}

TEST_F(MdoControlTest, GroupsStandsByTargetUse) {
    control.Load();
    // Sorted: protective 121200 (tract 1), protective 110101 (tract 2), exploitable (tract 2), reserve (tract 1).
    EXPECT_EQ(control.CelNaz(), "защитные,эксплуатационные,резервные");
    ASSERT_EQ(control.arCel().size(), 3u);
    EXPECT_EQ(control.arCel()[0].arur, std::vector<int>({1, 2}));

    control.GroupCategoryProtect = true;
    EXPECT_EQ(control.CelNaz(), "защитные,эксплуатационные,резервные");
    ASSERT_EQ(control.arCel().size(), 4u);
    EXPECT_EQ(control.arCel()[0].cat, 121200);
    EXPECT_EQ(control.arCel()[1].cat, 110101);

    // Codes 0 and 300000 are one reserve group.
    control.setValue(control.stands(), 2, "Target_Use_Id", 0);
    control.GroupCategoryProtect = false;
    EXPECT_EQ(control.CelNaz(), "защитные,резервные");
    EXPECT_EQ(control.arCel().size(), 2u);
}

TEST_F(MdoControlTest, FillsTheClassifierListsOnce) {
    control.Load();
    control.ChangeLists();
    control.ChangeLists();
    const GridTable& stands = control.stands();
    const GridField& tracts = stands.fields[*stands.field("Uroch_Idk")];
    ASSERT_EQ(tracts.list.size(), 2u);
    EXPECT_EQ(tracts.list[1].text, "Урочище Второе");
    // The code 0 of the classifier keeps no text; code 7, used by a stand and missing there, shows its number.
    const GridField& ozu = stands.fields[*stands.field("OZU")];
    ASSERT_EQ(ozu.list.size(), 3u);
    EXPECT_TRUE(ozu.list[0].value.isNothing());
    EXPECT_EQ(ozu.list[1].text, "Опушки");
    EXPECT_EQ(ozu.list[2].text, "7");
    EXPECT_TRUE(stands.fields[*stands.field("Vydel_Code")].list.empty()); // no names table
}

} // namespace
} // namespace kivo::forest
