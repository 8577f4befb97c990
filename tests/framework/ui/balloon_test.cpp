#include "framework/ui/balloon.h"
#include "tests/support/windows.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kivo::test {
namespace {

QString textOf(const QWidget& tip, const char* label) {
    return tip.findChild<QLabel*>(label)->text();
}

TEST(Balloon, PointsAtTheControlAndGoesOnAClickAKeyAFocusChangeOrInFiveSecondsButOutlastsALateActivation) {
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    activate(window);
    first->setFocus();

    const struct {
        const char* what;
        std::function<void()> act;
    } endings[] = {
        {"a click", [&] { QTest::mouseClick(second, Qt::LeftButton); }},
        {"a right click", [&] { QTest::mousePress(&window, Qt::RightButton); }},
        {"a key", [&] { QTest::keyClick(first, Qt::Key_A); }},
        {"a change of focus", [&] { second->setFocus(); }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.what);
        first->setFocus();
        ShowBalloonTip(first, biWarning, "Киво", "Введите пароль.");
        QWidget* tip = balloonTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(textOf(*tip, "BalloonTitle"), "Киво");
        EXPECT_EQ(textOf(*tip, "BalloonText"), "Введите пароль.");
        // The stem's tip stands 5 pixels above the control's bottom edge.
        EXPECT_EQ(tip->y(), first->mapToGlobal(QPoint(0, first->height() - 5)).y());
        EXPECT_FALSE(tip->isActiveWindow());
        ending.act();
        EXPECT_EQ(balloonTip(), nullptr);
    }

    // A refusal shown before its window's activation arrives, as from a slow X server, outlasts that activation; the
    // window giving way to another takes it away.
    QWidget other;
    activate(other);
    first->setFocus();
    ShowBalloonTip(first, biInformation, "Ошибка подключения", "Отказано");
    activate(window);
    EXPECT_NE(balloonTip(), nullptr);
    activate(other);
    EXPECT_EQ(balloonTip(), nullptr);

    // One balloon at a time: the second replaces the first.
    ShowBalloonTip(first, biInformation, "Ошибка подключения", "Первая");
    ShowBalloonTip(second, biInformation, "", "Вторая");
    QApplication::processEvents();
    int shown = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        shown += top->objectName() == "BalloonTip" && top->isVisible();
    EXPECT_EQ(shown, 1);
    ASSERT_NE(balloonTip(), nullptr);
    EXPECT_EQ(textOf(*balloonTip(), "BalloonText"), "Вторая");
    EXPECT_FALSE(balloonTip()->findChild<QLabel*>("BalloonTitle")->isVisibleTo(balloonTip()));
    EXPECT_TRUE(QTest::qWaitFor([] { return balloonTip() == nullptr; }, balloonTimeout + 2000));
}

} // namespace
} // namespace kivo::test
