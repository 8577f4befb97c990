// Writes a document of the forestry templates folder from its text: forest_documents <text> <document>.
#include "framework/core/files.h"
#include "plan/forestry/autofill/templates.h"
#include "platform/office/docx/document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fputs("forest_documents <text> <document>\n", stderr);
        return 2;
    }
    try {
        QDir().mkpath(QFileInfo(arguments[2]).path());
        kivo::forest::documentFromText(QString::fromUtf8(kivo::readFile(arguments[1]))).save(arguments[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
