#include "tests/platform/mapbasic/mapinfo_fixture.h"

#include <QImage>

namespace kivo::test {
namespace {

class Windows : public MapInfoTest {
protected:
    void SetUp() override {
        createTable("Лес");
        insertBox("Лес", 1, {1000, 2000, 100, 100});
        createTable("Фон");
        insertBox("Фон", 1, {1000, 2000, 100, 100});
    }

    QImage picture(int window) {
        mi.miDo("Save Window %d As %s Type \"BMP\"", window, file("map.bmp"));
        return QImage(folder.path("map.bmp"));
    }

    static QRect boundsOf(const QImage& image, QRgb colour) {
        QRect bounds;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                bounds |= image.pixel(x, y) == colour ? QRect(x, y, 1, 1) : QRect();
        }
        return bounds;
    }

    static constexpr QRgb red = 0xffff0000, blue = 0xff0000ff;
};

TEST_F(Windows, APictureIsTrueToScale) {
    mi.miDo("Map From Лес");
    const int window = mi.miEvalInt("FrontWindow()");
    mi.miDo("Set Window %d Width 8.00 Units \"cm\" Height 6.00 Units \"cm\"", window);
    mi.miDo("Set Map Window %d Scale 1 Units \"mm\" For 2000.000000 Units \"mm\"", window);
    mi.miDo("Set Map Window %d Center ((ObjectGeography(O,3)+ObjectGeography(O,1))/2, 2050)", window);
    mi.miDo("Set Map Window %d Layer Лес Display Global", window);
    mi.miDo("Set Map Window %d Layer Лес Global Brush MakeBrush(2, 16711680, -1)", window);
    mi.miDo("Set Map Window %d Layer Лес Global Pen MakePen(1, 1, 0)", window);
    mi.miDo("Set Paper Units \"cm\"");
    EXPECT_NEAR(mi.miEvalDbl("WindowInfo(%d, 4)", window), 8, 1e-9);
    EXPECT_NEAR(mi.miEvalDbl("MapperInfo(%d, 5)", window), 1050 - 80, 1e-6);
    EXPECT_NEAR(mi.miEvalDbl("MapperInfo(%d, 8)", window), 2050 + 60, 1e-6);

    const QImage image = picture(window);
    EXPECT_NEAR(image.width() * 100.0 / image.dotsPerMeterX(), 8, 0.02);
    EXPECT_NEAR(boundsOf(image, red).width() * 100.0 / image.dotsPerMeterX(), 5, 0.03);

    mi.miDo("Run Command  WindowInfo(%d, 15)", window);
    const int clone = mi.miEvalInt("WindowId(1)");
    mi.miDo("Set Map Window %d Layer Лес Display Graphic", window);
    EXPECT_EQ(picture(clone), image);
    EXPECT_TRUE(boundsOf(picture(window), red).isNull());

    mi.miDo("Close Table Лес");
    EXPECT_EQ(mi.miEvalInt("NumWindows()"), 0);
}

TEST_F(Windows, ShowLabelsAndCaptions) {
    mi.miDo("Map From Лес Width 3 Height 3");
    const int window = mi.miEvalInt("FrontWindow()");
    const QString label =
        "Set Map Layer Лес Label Line Simple Position Above Right Font MakeFont(\"Arial Cyr\", 1, 20, "
        "255, -1) With %s Visibility On Auto On Overlap On Offset 3";
    EXPECT_THROW(mi.miDo(label, "Нет"), EMapBasicError);
    mi.miDo(label, "Номер");
    mi.miDo(
        "Create Text Into Window %d \"50:21\" (1010,2010) (1040,2013) Font MakeFont(\"Arial\", 1, 20, 16711680, -1)",
        window);

    const QImage image = picture(window);
    EXPECT_GT(boundsOf(image, blue).left(), image.width() / 2);
    EXPECT_GT(boundsOf(image, red).top(), image.height() / 2);
}

TEST_F(Windows, AWorkspaceOnlyOpensAndShows) {
    mi.miDo("Close All Interactive");
    const QString workspace = folder.write("Набор.wor", toAnsi(R"wor(!Workspace
!Version 950
!Charset WindowsCyrillic
Open Table "лес" As Лес Interactive
Open Table "Фон" As Фон Interactive
Commit Table Лес As "stolen"
Map From Лес,Фон
  Position (0.05,0.05) Units "in"
  Width 4 Units "in" Height 3 Units "in"
Set Window FrontWindow() ScrollBars Off Autoscroll On
Set Map
  CoordSys NonEarth Units "m" Bounds (-100000, -100000) (100000, 100000)
  Center (1050,2050)
  Zoom 0.4 Units "km"
  Preserve Zoom Display Zoom
  XY Units "m" Distance Units "km" Area Units "sq km"
Set Map
  Layer 1
    Display Global
    Zoom (0, 100) Units "km" Off
    Global Pen (1,1,0) Global Brush (2,16711680) Global Symbol (35,0,12) Global Line (7,2,255)
    Label Line None Position Center Font ("Arial Cyr",0,9,0) Pen (1,2,0)
      With Id
      Parallel On Auto Off Overlap Off Duplicates On Offset 2
      Visibility On
  Layer 2
    Display Global
    Global Brush (2,255) Global Pen (1,1,0)
Layout
  Width 4 Units "in" Height 3 Units "in"
)wor"));
    mi.miDo("Run Application %s", mapBasicString(workspace));
    const int window = mi.miEvalInt("FrontWindow()");

    EXPECT_FALSE(QFile::exists(folder.path("stolen.tab")));
    const QImage image = picture(window);
    EXPECT_NEAR(boundsOf(image, red).width(), image.width() / 4, 2);
    EXPECT_TRUE(boundsOf(image, blue).isNull());
    mi.miDo("Set Map Window %d Order Фон", window);
    EXPECT_TRUE(boundsOf(picture(window), red).isNull());
}

} // namespace
} // namespace kivo::test
