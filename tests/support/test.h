#pragma once

// The one header that a test needs besides those of its subject.

#include "framework/core/errors.h"
#include "tests/support/environment.h"
#include "tests/support/scripted_ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << testing::PrintToString(bytes.toStdString());
}

inline std::ostream& operator<<(std::ostream& out, const QString& text) {
    return out << text.toStdString();
}

/// EXPECT_THAT(text, HasText("part"))
MATCHER_P(HasText, part, "") {
    return QString(arg).contains(part);
}

#define SKIP_WITHOUT_AGENCY_DATA()                                                                                     \
    if (!kivo::test::haveAgencyData())                                                                                 \
    GTEST_SKIP() << "the agencies' public data is not at " << kivo::test::agencyPath()

namespace kivo::test {

/// The message of the error that `action` raises; empty when it raises none.
inline QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return errorText(error);
    }
    return {};
}

} // namespace kivo::test
