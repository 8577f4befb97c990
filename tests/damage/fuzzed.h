#pragma once

// The entry point that libFuzzer calls, around the one routine that each fuzzer defines.

#include "framework/core/errors.h"
#include "tests/support/environment.h"
#include "tests/support/scripted_ui.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace kivo {

/// Reads one input as the product does; may raise a message for the user.
void fuzzOne(const QByteArray& input, const test::TempFolder& work, test::ScriptedUi& ui);

} // namespace kivo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "kivo_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static const bool prepared = (kivo::test::prepareProcess(), true);
    static kivo::test::PrivateHome home;
    static kivo::test::ScriptedUi ui;
    (void)prepared;
    const kivo::test::TempFolder work;
    try {
        kivo::fuzzOne(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), work, ui);
    } catch (const kivo::EgxException& error) {
        // A message must tell the user something in Russian.
        if (!error.message().contains(QRegularExpression("[А-Яа-яЁё]"))) {
            std::fprintf(stderr, "no message for the user: %s\n", error.what());
            std::abort();
        }
    } catch (const kivo::EAbort&) {
    } catch (const std::exception& error) {
        std::fprintf(stderr, "no message for the user: %s\n", error.what());
        std::abort();
    }
    return 0;
}
