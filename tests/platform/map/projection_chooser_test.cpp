#include "platform/map/dialogs/projection_chooser.h"
#include "tests/support/test.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace kivo {
namespace {

template <typename Widget>
Widget& control(const char* name) {
    return *QApplication::activeModalWidget()->findChild<Widget*>(name);
}

TEST(ProjectionChooser, ReturnsTheChosenZone) {
    QTimer::singleShot(0, [] {
        control<QComboBox>("categories").setCurrentIndex(2);
        control<QListWidget>("projections").setCurrentRow(5);
        control<QPushButton>("ok").click();
    });
    TProjectionBounds bounds;
    const auto choice = miChooseProjection(nullptr, {}, bounds, true);
    ASSERT_TRUE(choice && choice->isEarth);
    EXPECT_EQ(choice->name, "ГК зона 7 (Пулково 1942)");
    EXPECT_EQ(choice->clause, "8, 1001, 7, 39, 0, 1, 7500000, 0");
    EXPECT_THAT(test::errorOf([&] { miChooseProjection(nullptr, "no.prj", bounds, true); }), HasText("не существует"));
}

TEST(ProjectionChooser, AsksBoundsOfANonEarthSystem) {
    QTimer user;
    user.callOnTimeout([] {
        if (QApplication::activeModalWidget()->objectName() == "projectionBounds") {
            control<QLineEdit>("maxX").setText("-20000000");
            EXPECT_FALSE(control<QPushButton>("ok").isEnabled());
            control<QLineEdit>("maxX").setText("500,25");
        }
        control<QPushButton>("ok").click();
    });
    user.start();
    TProjectionBounds bounds;
    EXPECT_FALSE(miChooseProjection(nullptr, {}, bounds, true).value().isEarth);
    EXPECT_EQ(bounds.MaxX, 500.25);
}

} // namespace
} // namespace kivo
