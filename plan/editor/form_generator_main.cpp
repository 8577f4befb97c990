// vrKivoFormGen [<template> [/m<module>]]: builds a printed form from the hand-off files and shows it.

#include "framework/core/errors.h"
#include "framework/core/process.h"
#include "framework/ui/qt_ui.h"
#include "plan/editor/families.h"
#include "plan/print/file_route/form_generator.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
    using namespace kivo;
    registerFamilies();
    try {
        const QCoreApplication application(argc, argv);
        startProcess("xdg-open", {generateForm(QCoreApplication::arguments().value(1))});
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        // Nobody waits for this program, so it must tell the user itself.
        if (qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) {
            const QApplication application(argc, argv);
            QtUi().Note(errorText(error), DialogType::Error);
        }
        return 1;
    }
}
