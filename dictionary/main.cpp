// vrKivoDictionary check FILE | save FILE OUT | merge TARGET SOURCE OUT | list FILE
//
// Opens, checks, converts, merges and lists data dictionaries kept in schema files, without a window. Messages go to
// standard error; the exit code is 0 when the command succeeded and found nothing wrong, else 1.

#include "dictionary/commands.h"
#include "framework/database/packages.h"
#include "framework/database/provider.h"
#include "framework/schema/objects/schema.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    kivo::schema::registerDictionary();
    kivo::db::registerDatabaseProvider();
    for (const QString& message : kivo::db::loadProviderPackages(QCoreApplication::applicationDirPath()))
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const kivo::CommandOutput output{
        .out = [](const QString& line) { std::fprintf(stdout, "%s\n", qUtf8Printable(line)); },
        .err = [](const QString& line) { std::fprintf(stderr, "%s\n", qUtf8Printable(line)); },
    };
    return kivo::runDictionaryCommand(arguments, output);
}
