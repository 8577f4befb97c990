#include "framework/ui/readiness.h"
#include "tests/support/windows.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo::test {
namespace {

TEST(Readiness, AShownWindowIsCompleteOnceItsLayoutIsDoneAndNotWhileHeldOrHidden) {
    watchWindowReadiness();
    watchWindowReadiness(); // a second call installs no second watcher
    EXPECT_TRUE(qApp->property("kivoWatchesWindows").toBool());

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel("Подпись", &window);
    layout->addWidget(label);
    window.show();
    EXPECT_FALSE(isReady(window)) << "before the events of its showing are handled";
    QApplication::processEvents();
    EXPECT_TRUE(isReady(window));
    EXPECT_TRUE(window.property(readyProperty).toBool());
    EXPECT_GT(label->width(), 0) << "its layout is in place";

    {
        // Content that comes after the window.
        const ReadinessHold building(window);
        EXPECT_FALSE(isReady(window));
        QApplication::processEvents();
        EXPECT_FALSE(isReady(window));
        { const ReadinessHold more(window); }
        QApplication::processEvents();
        EXPECT_FALSE(isReady(window)) << "while one hold is left";
    }
    EXPECT_FALSE(isReady(window));
    QApplication::processEvents();
    EXPECT_TRUE(isReady(window));

    window.hide();
    EXPECT_FALSE(isReady(window));
    QApplication::processEvents();
    EXPECT_FALSE(isReady(window)) << "a hidden window is not complete";
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(isReady(window));

    // A child widget says nothing: only windows do.
    label->hide();
    label->show();
    QApplication::processEvents();
    EXPECT_FALSE(label->property(readyProperty).isValid());

    // A hold that outlives its window does no harm.
    auto* passing = new QWidget;
    auto hold = std::make_unique<ReadinessHold>(*passing);
    delete passing;
    hold.reset();
}

} // namespace
} // namespace kivo::test
