#include "platform/cryptoui/certificate_dialogs.h"

#include "framework/core/paths.h"
#include "platform/crypto/throwaway.h"
#include "tests/support/windows.h"

#include <QLabel>
#include <QMessageBox>

namespace kivo::test {

TEST(CertificateChooser, AnEmptyStoreSaysWhereToPutOneAndANewFileCanBeChosen) {
    std::optional<StoreEntry> chosen;
    inDialog([&] { chosen = SelectCertificate("MY", gostCertificates); },
             [](QDialog& dialog) {
                 EXPECT_THAT(control<QLabel>(dialog, "hint").text(), HasText(userDataPath("vrKivo/MY")));
                 EXPECT_FALSE(control(dialog, "ok").isEnabled());
                 makeThrowawayCertificate("Иванова Анна Петровна");
                 click(dialog, "refresh");
                 screenshot(dialog, "certificate_chooser");
                 inDialog([&] { click(dialog, "view"); }, [](QDialog& info) { screenshot(info, "certificate_info"); });
                 click(dialog, "ok");
             });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->GetSubjectPartName("CN"), "Иванова Анна Петровна");
}

TEST(CertificateChooser, OpenFolderWithoutAFileManagerSaysWhereTheFolderIs) {
    const NoDesktopTools desktop;
    makeThrowawayCertificate("Иванова Анна Петровна");
    QString told;
    inDialog([&] { SelectCertificate("MY", gostCertificates); },
             [&](QDialog& chooser) {
                 inDialog([&] { click(chooser, "folder"); },
                          [&](QDialog& box) {
                              told = qobject_cast<QMessageBox*>(&box)->text();
                              screenshot(box, "open-folder-without-file-manager");
                          });
             });
    EXPECT_THAT(told, HasText(userDataPath("vrKivo/MY").chopped(1)));
}

} // namespace kivo::test
