#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/settings/editor_settings.h"
#include "tests/support/test.h"

using namespace kivo;

TEST(EditorSettings, EveryValueKeepsItsLine) {
    setGisType(TGisType::gtDadezu);
    const QStringList lines =
        QString("900|700|3|1|2|3|1|3.5|1.5|1|Mt=√(m0²+m1²)|0.2|1|1|0A1B|Иванов|30|40|0|CoordSys|0|0|/store/|2|0|1|-1|0|"
                "a.wor|0.05|7|0|-1|0|5|-1|0|255|65280")
            .split('|');
    const QString file = GetTempPath2() + "TPSettings.ini";
    writeLines(file, lines, TextEncoding::Utf8);

    EditorSettings settings = loadEditorSettings();
    EXPECT_EQ(std::tie(settings.fK0, settings.fPolPos, settings.fTol), std::tuple(3.5, 0.2, 0.05));
    EXPECT_EQ(settings.SerSert + settings.XMLStoragePath + settings.NumBinding, "0A1B/store/7");
    EXPECT_TRUE(settings.checkWs && settings.checkPol && settings.checkSort);
    const WindowPlacement window = loadWindowPlacement("/Apps64/Plan.xml");
    EXPECT_EQ(window, (WindowPlacement{900, 700, 30, 40, WindowPlacement::Maximised}));

    removeFile(file);
    SaveSettings(settings, window, "/Apps64/Plan.xml");
    EXPECT_EQ(readLines(file), lines);

    settings.fPogrVal = "две\nстроки";
    SaveSettings(settings, {640, 480, 1, 2, WindowPlacement::Minimised}, "/Apps64/Other.xml");
    EXPECT_EQ(loadEditorSettings().fPolPos, 0.2);
    EXPECT_EQ(loadWindowPlacement("/Apps64/Plan.xml"), window);
    EXPECT_EQ(loadWindowPlacement("/Apps64/Other.xml"), (WindowPlacement{640, 480, 1, 2, WindowPlacement::Normal}));
}

TEST(EditorSettings, MissingAndDamagedFilesGiveDefaults) {
    EXPECT_EQ(loadEditorSettings(), EditorSettings{});

    writeFile(GetTempPath2() + "TPSettings.ini", QByteArray("x\0\xff\n\n0\nдва\n", 14));
    EditorSettings expected;
    expected.checkPol = true;
    expected.checkSort = false;
    EXPECT_EQ(loadEditorSettings(), expected);
    EXPECT_EQ(loadWindowPlacement("Plan.xml"), WindowPlacement{});
}
