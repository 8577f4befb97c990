#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/address/kladr/kladr_store.h"
#include "plan/form/address/address_dialog.h"
#include "plan/form/address/kladr_picker.h"
#include "tests/support/windows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

using namespace kivo;
using namespace kivo::test;

TEST(AddressDialog, IsFilledFromTheClassifierAndByHand) {
    ScriptedUi ui;
    ui.answers = {Button::Yes};
    std::optional<QString> text;
    const auto pickStreet = [](QDialog& picker) {
        auto& tree = control<QTreeWidget>(picker, "entries");
        EXPECT_EQ(tree.currentItem()->text(0), "Образцовск");
        tree.currentItem()->setExpanded(true);
        tree.setCurrentItem(tree.currentItem()->child(1));
        screenshot(picker, "kladr");
        click(picker, "ok");
    };
    inDialog([&] { text = EditAddress(ui, {}, "#5090100100000#", true, false); },
             [&](QDialog& dialog) {
                 inDialog([&] { click(dialog, "kladr"); }, pickStreet);
                 type(control(dialog, "Level1"), "#5");
                 EXPECT_EQ(control<QLineEdit>(dialog, "Level1").text(), "№5");
                 screenshot(dialog, "address");
                 click(dialog, "ok");
             });
    EXPECT_EQ(text,
              "46299501000#50901001000000100##149901#50#Примерный#р-н#Образцовск#г#########Межевая#ул#№5#д#########");
}

TEST(AddressDialog, ShortStyleKeepsWhatItDoesNotUsuallyShowAndWarnsOfErrors) {
    AddressValue address{.postalCode = "12", .region = "69"};
    address[AddressLevel::Street] = {"Старая", "нет в списке"};
    ScriptedUi ui;
    ui.answers = {Button::No, Button::Yes};
    std::optional<QString> text;
    inDialog([&] { text = EditAddress(ui, {}, address.toText(), false, true); },
             [&](QDialog& dialog) {
                 EXPECT_FALSE(dialog.findChild<QWidget*>("Level1"));
                 click(dialog, "ok");
                 EXPECT_TRUE(dialog.isVisible() && ui.said("Почтовый индекс"));
                 click(dialog, "ok");
             });
    EXPECT_EQ(text, address.toText());
}

TEST(KladrPicker, DamagedCopyIsReportedAndCanBeRebuilt) {
    ForceDirectories(KladrStore::defaultFolder());
    writeFile(KladrStore::indexFile(KladrStore::defaultFolder()), "<");
    ScriptedUi ui;
    ui.paths = {productPath("XSDSchemes/KLADR/KLADR.DBF")};
    inDialog([&] { ShowKladr(ui, {}, "50"); },
             [&](QDialog& picker) {
                 EXPECT_TRUE(ui.said("Index.xml"));
                 click(picker, "import");
                 EXPECT_EQ(control<QTreeWidget>(picker, "entries").topLevelItemCount(), 2);
             });
}
