// vrKivoDictionary [check FILE | save FILE OUT | merge TARGET SOURCE OUT | list FILE | …]
//
// With a command: opens, checks, converts, merges and lists data dictionaries kept in schema files, without a window.
// Messages go to standard error; the exit code is 0 when the command succeeded and found nothing wrong, else 1.
// Without one: the dictionary's window, which first asks for a database of the user's list.

#include "dictionary/commands.h"
#include "dictionary/windows/dictionary_window.h"
#include "dictionary/windows/login_dialog.h"
#include "framework/database/packages.h"
#include "framework/database/provider.h"
#include "framework/schema/objects/schema.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

void registerProviders() {
    kivo::schema::registerDictionary();
    kivo::db::registerDatabaseProvider();
    for (const QString& message : kivo::db::loadProviderPackages(QCoreApplication::applicationDirPath()))
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

int showWindow(int argc, char* argv[]) {
    QApplication application(argc, argv);
    registerProviders();
    kivo::dictionary::installLoginDialog();
    kivo::dictionary::DictionaryWindow window;
    window.show();
    QTimer::singleShot(0, &window, [&window] { window.connectDatabase(); });
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2)
        return showWindow(argc, argv);
    QCoreApplication application(argc, argv);
    registerProviders();
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const kivo::CommandOutput output{
        .out = [](const QString& line) { std::fprintf(stdout, "%s\n", qUtf8Printable(line)); },
        .err = [](const QString& line) { std::fprintf(stderr, "%s\n", qUtf8Printable(line)); },
    };
    return kivo::runDictionaryCommand(arguments, output);
}
