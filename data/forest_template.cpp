// Writes the template of the forestry workbooks from its text: forest_template <text> <book>.
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "plan/forestry/workbook/import.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fputs("forest_template <text> <book>\n", stderr);
        return 2;
    }
    try {
        QDir().mkpath(QFileInfo(arguments[2]).path());
        kivo::forest::templateFromText(QString::fromUtf8(kivo::readFile(arguments[1]))).save(arguments[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
