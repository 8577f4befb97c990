#include "framework/core/files.h"
#include "framework/ui/guide.h"
#include "framework/ui/qt_ui.h"
#include "tests/support/environment.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace kivo::test {
namespace {

/// Makes `viewer.desktop` the user's program for the type, as a desktop keeps it.
void installViewer(const QByteArray& type) {
    const QString home = qEnvironmentVariable("HOME");
    ForceDirectories(home + "/.local/share/applications");
    ForceDirectories(home + "/.config");
    writeFile(home + "/.local/share/applications/viewer.desktop",
              "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\nMimeType=" + type + ";\n");
    writeFile(home + "/.config/mimeapps.list", "[Default Applications]\n" + type + "=viewer.desktop\n");
}

TEST(Desktop, ShowsAFileByWhatItHoldsAndOnlyWhereItHasAProgramForIt) {
    if (!QStandardPaths::findExecutable("x-www-browser").isEmpty() || qEnvironmentVariableIsSet("BROWSER"))
        GTEST_SKIP() << "a browser on this desktop would take any file";
    const TempFolder folder;
    // A page saved under a document's name, as the importer's guide is.
    const QString page = folder.write("Описание.doc", "<!DOCTYPE html>\n<html><head><title>Т</title></head></html>\n");
    const QString pdf = folder.write("Межевой план.pdf", "%PDF-1.4\n%%EOF\n");
    EXPECT_EQ(desktopType(page), "text/html");
    EXPECT_EQ(desktopType(pdf), "application/pdf");

    EXPECT_FALSE(desktopShows(page)) << "a program for documents would be started for a page";
    installViewer("text/html");
    EXPECT_TRUE(desktopShows(page));
    EXPECT_FALSE(desktopShows(pdf));
    // The desktop would take the file and say it is shown; nothing would be.
    EXPECT_FALSE(QtUi().openDocument(pdf));
}

} // namespace
} // namespace kivo::test
