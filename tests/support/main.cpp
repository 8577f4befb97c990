#include "tests/support/environment.h"

#include <QApplication>

#include <gmock/gmock.h>

#include <optional>

namespace {

/// No test sees the user's settings, or those that another test left.
class FreshHome : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { home_.emplace(); }

    std::optional<kivo::test::PrivateHome> home_;
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    kivo::test::prepareProcess();
    const kivo::test::PrivateHome home;
    const QApplication application(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
    return RUN_ALL_TESTS();
}
