// Interrupts saving, exporting and signing a boundary plan, and checks that the data file, the catalogue, the XML,
// the package and their signatures are each the old or the new one, whole.
//
//     kivo_damage kill ROUNDS     kills the process (and the signing tool) at a random moment of save and export
//     kivo_damage disk ROUNDS     fills the disk that holds the home and work folders, leaving a little room
//
// For `disk`, TMPDIR must lie on a small file system of its own (a tmpfs), which the run fills. The exit code is the
// number of rounds that left something damaged.

#include "tests/damage/interrupt.h"
#include "framework/core/archive.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/storage/catalog.h"
#include "plan/document/storage/save.h"
#include "plan/xml/export.h"
#include "platform/crypto/signing_client.h"
#include "platform/crypto/throwaway.h"
#include "tests/support/example.h"
#include "tests/support/openssl_tool.h"

#include <QCoreApplication>

#include <cstdio>
#include <random>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kivo {
namespace {

const QString marker = "/MP/GeneralCadastralWorks/Reason";

/// Saves and exports once with this mark; what the user is told.
QString saveAndExport(test::Example& example, const QString& serial, const QString& mark) {
    Document& document = example.document();
    document.setValue(marker, mark);
    try {
        if (!SaveData(document, example.ui))
            return "not saved";
    } catch (const EgxException& error) {
        return error.message();
    }
    ExportOptions options;
    FileSigner signer(example.ui, {serial, {}}, options.log);
    options.signer = [&](const QString& file) { return signer.SignAttachedFile(file) == 0; };
    return exportDocument(document, options, example.ui).message();
}

/// What is damaged, and what the files hold.
struct State {
    QStringList damage;
    QString data;          ///< the mark of the data file
    int unsignedFiles = 0; ///< written by an export that did not get to signing them, or never packed
};

QString markIn(const QByteArray& content) {
    return QRegularExpression("Договор (v[0-9-]+)").match(QString::fromUtf8(content)).captured(1);
}

/// Each export names its files anew, so every XML and package of the work folder is looked at: each must be whole,
/// and each signature beside one must be its own.
State inspect(const QString& work) {
    State state;
    const auto check = [&](bool whole, const QString& what) {
        if (!whole)
            state.damage << what;
    };
    try {
        state.data = markIn(loadDataFile(work + dataFileName).toBytes());
        check(!state.data.isEmpty(), "data file without a mark");
        const std::vector<CatalogItem> items = Catalog().items();
        check(std::ranges::any_of(items, [&](const CatalogItem& item) { return item.Path.endsWith(dataFileName); }),
              "catalogue without the document");
    } catch (const std::exception& error) {
        state.damage << "data file or catalogue: " + errorText(error);
    }
    for (const QString& file : listFiles(work, {}, true)) {
        const QString name = *relativePath(work, file);
        if (name.endsWith(".sig") || name == dataFileName || name.contains("/.") || name.startsWith('.'))
            continue;
        try {
            if (name.endsWith(".xml"))
                XmlDocument::load(file);
            if (name.endsWith(".zip"))
                readZip(file);
        } catch (const std::exception& error) {
            state.damage << errorText(error);
        }
        // A pair that was found good and has not changed since is not given to OpenSSL again.
        static std::map<QString, QString> verified;
        const QFileInfo content(file), signature(file + ".sig");
        const QString stamp = QString("%1 %2 %3 %4")
                                  .arg(content.size())
                                  .arg(content.lastModified().toMSecsSinceEpoch())
                                  .arg(signature.size())
                                  .arg(signature.lastModified().toMSecsSinceEpoch());
        if (!signature.exists())
            ++state.unsignedFiles;
        else if (verified[file] != stamp) {
            check(test::signatureVerifies(file), name + ": the signature beside it is not its own");
            verified[file] = stamp;
        }
    }
    return state;
}

qint64 freeBytes(const QString& folder) {
    struct statvfs disk {};
    statvfs(QFile::encodeName(folder).constData(), &disk);
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

} // namespace

int interrupt(const QStringList& arguments) {
    const bool kills = arguments[1] == "kill";
    const int rounds = arguments[2].toInt();
    test::prepareProcess();
    const test::PrivateHome home;
    const QString serial = makeThrowawayCertificate("Инженер").SerialNumber();
    test::Example example("MPFormParcels_v08");
    example.ui.answers.clear();
    const QString work = AddSlash(example.folder.path());

    QElapsedTimer clock;
    clock.start();
    const QString first = saveAndExport(example, serial, "Договор v0");
    const qint64 cycle = std::max<qint64>(clock.elapsed(), 1);
    const qint64 exported = QFileInfo(listFiles(work, ".zip").value(0)).size();
    std::printf("first run: %s (%lld ms, package %lld bytes)\n", qPrintable(first), cycle, exported);
    const State before = inspect(work);
    if (!before.damage.isEmpty() || !exported) {
        std::printf("the first run is not whole: %s\n", qPrintable(before.damage.join("; ")));
        return 100;
    }
    // The first export's files, which no later run may touch.
    std::map<QString, QByteArray> firstFiles;
    for (const QString& file : listFiles(work, {}, true))
        if (file.contains(QRegularExpression("\\.(xml|zip)(\\.sig)?$")) && !file.endsWith(dataFileName))
            firstFiles[file] = readFile(file);

    std::mt19937 random(2026);
    int failures = 0, unsignedFiles = 0;
    for (int round = 1; round <= rounds; ++round) {
        const QString filler = work + "../filler";
        if (!kills) {
            // Mostly room for the data file and part of an export; now and then not even for the data file.
            const qint64 data = QFileInfo(work + dataFileName).size();
            const qint64 room = random() % 4 ? data + qint64(random() % quint64(exported * 2 + 4096))
                                             : qint64(random() % quint64(data + 4096));
            writeFile(filler, QByteArray(std::max<qint64>(freeBytes(work) - room, 0), 'f'));
        }
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            setpgid(0, 0);
            for (int i = 0;; ++i) {
                const QString told = saveAndExport(example, serial, QString("Договор v%1-%2").arg(round).arg(i));
                if (!kills) {
                    std::printf("round %d: %s\n", round, qPrintable(told.simplified().left(200)));
                    std::fflush(nullptr);
                    _exit(0);
                }
            }
        }
        setpgid(child, child);
        if (kills) {
            usleep(useconds_t(random() % quint64(cycle * 2 * 1000)));
            kill(-child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        QFile::remove(filler);
        State state = inspect(work);
        for (const auto& [file, content] : firstFiles) {
            // A later whole export moves the earlier packages, as they are, into a folder of their own.
            const QString moved = work + "Прежние пакеты/" + ExtractFileName(file);
            const QString now = FileExists(file) ? file : moved;
            if (!FileExists(now) || readFile(now) != content)
                state.damage << ExtractFileName(file) + " of the first export changed";
        }
        const bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!kills && !ended)
            state.damage << QString("the process failed (%1)").arg(status);
        if (!state.damage.isEmpty()) {
            ++failures;
            std::printf("round %d: %s\n", round, qPrintable(state.damage.join("; ")));
        }
        unsignedFiles = state.unsignedFiles - before.unsignedFiles;
    }
    const QStringList leftovers = QDir(work).entryList({".kivo-*"}, QDir::Files | QDir::Hidden);
    std::printf("%s: %d rounds, %d left damage; %lld packages, %d files of cut exports unsigned, %lld temporary "
                "files left\n",
                qPrintable(arguments[1]), rounds, failures, qint64(listFiles(work, ".zip").size()), unsignedFiles,
                qint64(leftovers.size()));
    return std::min(failures, 99);
}

} // namespace kivo
