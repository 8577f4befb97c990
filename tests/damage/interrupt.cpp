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

/// The marks found in the files, or what is damaged.
struct State {
    QStringList damage;
    QString data, xml, package;
};

QString markIn(const QByteArray& content) {
    const QRegularExpressionMatch match = QRegularExpression("Договор (v[0-9-]+)").match(QString::fromUtf8(content));
    return match.captured(1);
}

State inspect(const QString& work, const QString& xmlName) {
    State state;
    const auto check = [&](bool whole, const QString& what) {
        if (!whole)
            state.damage << what;
    };
    try {
        state.data = markIn(loadDataFile(work + dataFileName).toBytes());
    } catch (const std::exception& error) {
        state.damage << "data file: " + errorText(error);
    }
    check(!state.data.isEmpty(), "data file without a mark");
    try {
        const std::vector<CatalogItem> items = Catalog().items();
        check(std::ranges::any_of(items, [&](const CatalogItem& item) { return item.Path.endsWith(dataFileName); }),
              "catalogue without the document");
    } catch (const std::exception& error) {
        state.damage << "catalogue: " + errorText(error);
    }
    const QString xml = work + xmlName, package = ChangeFileExt(xml, ".zip");
    try {
        state.xml = markIn(XmlDocument::load(xml).toBytes());
        check(test::signatureVerifies(xml), "the XML's signature does not match it");
        for (const ZipEntry& entry : readZip(package))
            if (entry.name == xmlName)
                state.package = markIn(XmlDocument::parse(entry.content).toBytes());
        check(test::signatureVerifies(package), "the package's signature does not match it");
    } catch (const std::exception& error) {
        state.damage << "export: " + errorText(error);
    }
    check(!state.xml.isEmpty() && !state.package.isEmpty(), "XML or package without a mark");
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
    QString xmlName;
    for (const QString& file : QDir(work).entryList({"*.xml"}, QDir::Files))
        if (file != dataFileName)
            xmlName = file;
    const qint64 exported = QFileInfo(ChangeFileExt(work + xmlName, ".zip")).size();
    std::printf("first run: %s (%lld ms, package %lld bytes)\n", qPrintable(first), cycle, exported);
    if (const State state = inspect(work, xmlName); !state.damage.isEmpty()) {
        std::printf("the first run is not whole: %s\n", qPrintable(state.damage.join("; ")));
        return 100;
    }

    std::mt19937 random(2026);
    int failures = 0, interruptedExports = 0;
    for (int round = 1; round <= rounds; ++round) {
        const QString filler = work + "../filler";
        if (!kills) {
            // Leave between nothing and a little more than one package's room.
            const qint64 room = qint64(random() % quint64(exported * 3 + 4096));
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
        const State state = inspect(work, xmlName);
        if (!kills && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            std::printf("round %d: the process failed (%d)\n", round, status);
        if (!state.damage.isEmpty() || (!kills && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))) {
            ++failures;
            std::printf("round %d: %s\n", round, qPrintable(state.damage.join("; ")));
        }
        if (state.xml != state.data || state.package != state.xml)
            ++interruptedExports;
    }
    QStringList leftovers = QDir(work).entryList({".kivo-*"}, QDir::Files | QDir::Hidden);
    std::printf("%s: %d rounds, %d left damage, %d ended between saving and packing, %lld temporary files left\n",
                qPrintable(arguments[1]), rounds, failures, interruptedExports, qint64(leftovers.size()));
    return std::min(failures, 99);
}

} // namespace kivo
