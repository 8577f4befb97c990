#include "framework/core/exchange.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/address/kladr/kladr_import.h"
#include "plan/address/kladr/kladr_store.h"
#include "tests/support/test.h"

#include <QDir>
#include <QRegularExpression>
#include <QTextCodec>
#include <QtEndian>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// Set in a child process: the rename at which the child is killed, counting from 1, and whether it is done first.
int renamesBeforeKill = 0;
bool killAfterRename = false;

} // namespace

namespace {

/// Called at every rename: a child process set to it is killed there, before the rename or after it.
int killAtRename(const std::function<int()>& rename) {
    const bool last = renamesBeforeKill > 0 && --renamesBeforeKill == 0;
    if (last && !killAfterRename)
        std::raise(SIGKILL);
    const int result = rename();
    if (last)
        std::raise(SIGKILL);
    return result;
}

} // namespace

// Every rename of this program comes here, those that Qt does too, so that a load can be killed at any of them.
extern "C" __attribute__((visibility("default"))) int rename(const char* from, const char* to) noexcept {
    return killAtRename([&] { return int(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0)); });
}

extern "C" __attribute__((visibility("default"))) int renameat2(int fromFolder, const char* from, int toFolder,
                                                                const char* to, unsigned int flags) noexcept {
    return killAtRename([&] { return int(syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags)); });
}

namespace {

QString names(const std::vector<KladrEntry>& entries) {
    QStringList list;
    for (const KladrEntry& entry : entries)
        list << entry.name;
    return list.join(',');
}

class Kladr : public testing::Test {
protected:
    void makeTables(int extraStreets) {
        runTool("/usr/bin/python3",
                {sourcePath("plan/address/kladr/make_sample.py"), tables.path(), QString::number(extraStreets)});
    }

    TempFolder tables;
    ScriptedUi ui;
};

} // namespace

TEST_F(Kladr, IsBuiltOnRequestAndFillsAnAddress) {
    EXPECT_FALSE(ensureKladrStore(tables.path(), ui));
    EXPECT_TRUE(ui.said("Не найдена локальная копия КЛАДР ("));
    ui.answers = {Button::Yes};
    ASSERT_TRUE(ensureKladrStore(tables.path(), ui));

    KladrStore store(KladrStore::defaultFolder());
    EXPECT_TRUE(store.isSample());
    EXPECT_EQ(names(store.children("5090100000000")), "Образцовск,Учебная");
    EXPECT_EQ(names(store.children("5090100100000")), "Кадастровый,Межевая");
    EXPECT_EQ(names(store.pathTo("50901001000")), "Московская,Примерный,Образцовск");
    EXPECT_EQ(names(store.pathTo("не код")), "");

    AddressValue address;
    address[AddressLevel::City] = {"Прежний", "г"};
    address[AddressLevel::Level1] = {"5", "д"};
    const auto path = store.pathTo("69901000001000100");
    applyKladrPath(address, path);
    EXPECT_EQ(address.toText(), "28299802001#69901000001000100##179911#69#Условный#р-н#######Пробное#с###Полевая#ул#5#д"
                                "#########");
    EXPECT_EQ(store.typeName(path.back()), "Улица");
}

TEST_F(Kladr, ReadsOnlyTheRegionThatIsLookedInto) {
    makeTables(800);
    const QString folder = KladrStore::defaultFolder();
    importKladr(tables.path(), folder, ui);
    writeFile(KladrStore::regionFile(folder, "50"), "damaged");
    KladrStore store(folder);
    EXPECT_EQ(store.regions().size(), 80u);
    EXPECT_EQ(store.children("0700000100000").size(), 10u);
    EXPECT_THAT(errorOf([&] { store.children("5000000000000"); }), HasText("50.xml"));
}

TEST_F(Kladr, CancelAndDamagedTablesLeaveTheEarlierCopy) {
    const QString folder = KladrStore::defaultFolder();
    importKladr(kladrTablesFolder({}), folder, ui);
    makeTables(800);
    ui.cancelAtUpdate = ui.progressUpdates + 100;
    EXPECT_THROW(importKladr(tables.path(), folder, ui), EAbort);

    tables.write("STREET.DBF", readFile(tables.path("STREET.DBF")).left(5000));
    EXPECT_THAT(errorOf([&] { importKladr(tables.path(), folder, ui); }), HasText("STREET.DBF\" повреждена"));
    tables.write("STREET.DBF", readFile(tables.path("SOCRBASE.DBF")));
    EXPECT_THAT(errorOf([&] { importKladr(tables.path(), folder, ui); }), HasText("нет поля CODE"));

    EXPECT_EQ(names(KladrStore(folder).regions()), "Московская,Тверская");
    EXPECT_EQ(QDir(GetMyDocumentsPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(Kladr, ReadsThePublishedTableOfTypes) {
    SKIP_WITHOUT_AGENCY_DATA();
    makeTables(0);
    tables.write("SOCRBASE.DBF", readFile(agencyPath("kladr/SOCRBASE.DBF")));
    importKladr(tables.path(), KladrStore::defaultFolder(), ui);
    EXPECT_EQ(KladrStore(KladrStore::defaultFolder()).typeName({"50901001000000100", "", "б-р"}), "Бульвар");
}

TEST_F(Kladr, AControlCharacterInANameIsDropped) {
    makeTables(0);
    QByteArray places = readFile(tables.path("KLADR.DBF"));
    const QByteArray name = QTextCodec::codecForName("IBM 866")->fromUnicode("Образцовск");
    ASSERT_GE(places.indexOf(name), 0);
    places[places.indexOf(name) + 4] = '\x14';
    tables.write("KLADR.DBF", places);
    importKladr(tables.path(), KladrStore::defaultFolder(), ui);
    EXPECT_EQ(names(KladrStore(KladrStore::defaultFolder()).children("5090100000000")), "Обрацовск,Учебная");
}

namespace {

// The field descriptors of a dBASE table follow its 32-byte header, 32 bytes each.
void changeField(QByteArray& table, int field, int at, const QByteArray& bytes) {
    table.replace(32 + 32 * field + at, bytes.size(), bytes);
}

} // namespace

TEST_F(Kladr, ATableLaidOutOtherwiseOrCutIsRefusedAndTheCopyStaysAsItWas) {
    const QString folder = KladrStore::defaultFolder();
    importKladr(kladrTablesFolder({}), folder, ui);
    const std::map<QString, QByteArray> before = everyFile(GetMyDocumentsPath());
    makeTables(0);
    const QByteArray places = readFile(tables.path("KLADR.DBF")), streets = readFile(tables.path("STREET.DBF"));
    // NAME, SOCR, CODE, INDEX, GNINMB, UNO, OCATD; the width is byte 16 of a descriptor, the type byte 11.
    struct Damage {
        const char* what;
        const char* table;
        std::function<void(QByteArray&)> make;
        const char* error;
    };
    const Damage damages[] = {
        {"a NAME of length 0", "KLADR.DBF", [](QByteArray& t) { changeField(t, 0, 16, QByteArray(1, 0)); },
         "поле NAME нулевой длины"},
        {"a field it does not read of length 0", "STREET.DBF",
         [](QByteArray& t) { changeField(t, 4, 16, QByteArray(1, 0)); }, "поле GNINMB нулевой длины"},
        {"no OCATD", "STREET.DBF", [](QByteArray& t) { changeField(t, 6, 0, "OCATX"); }, "нет поля OCATD"},
        {"a CODE of another width", "KLADR.DBF", [](QByteArray& t) { changeField(t, 2, 16, "\x0c"); },
         "поле CODE длиной 12, а не 13"},
        {"a SOCR of numbers", "KLADR.DBF", [](QByteArray& t) { changeField(t, 1, 11, "N"); }, "поле SOCR не текстовое"},
        {"cut after a whole record", "STREET.DBF",
         [](QByteArray& t) { t.chop(1 + qFromLittleEndian<quint16>(t.constData() + 10)); }, "STREET.DBF\" повреждена"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        QByteArray table = readFile(tables.path(damage.table));
        damage.make(table);
        tables.write(damage.table, table);
        EXPECT_THAT(errorOf([&] { importKladr(tables.path(), folder, ui); }), HasText(damage.error));
        EXPECT_TRUE(everyFile(GetMyDocumentsPath()) == before) << "the copy changed";
        tables.write("KLADR.DBF", places);
        tables.write("STREET.DBF", streets);
    }
    importKladr(tables.path(), folder, ui);
    EXPECT_EQ(names(KladrStore(folder).regions()), "Московская,Тверская");
}

TEST_F(Kladr, AFullDiskIsToldInRussianAndLeavesTheCopy) {
    const QString folder = KladrStore::defaultFolder();
    importKladr(kladrTablesFolder({}), folder, ui);
    const std::map<QString, QByteArray> before = everyFile(GetMyDocumentsPath());
    makeTables(800);

    // A file size limit stands in for a full disk: the region files outgrow it.
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, unlimited.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    const QString error = errorOf([&] { importKladr(tables.path(), folder, ui); });
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_THAT(error, HasText("Недостаточно места на диске"));
    EXPECT_FALSE(error.section("\": ", -1).contains(QRegularExpression("[A-Za-z]"))) << error;
    EXPECT_TRUE(everyFile(GetMyDocumentsPath()) == before) << "the copy changed";
}

TEST_F(Kladr, ALoadKilledAtAnyRenameLeavesTheOldCopyOrTheNewWhichTheNextOpeningReads) {
    const QString folder = KladrStore::defaultFolder();
    makeTables(800);
    const auto documents = [] {
        return QDir(GetMyDocumentsPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    for (const bool after : {false, true}) {
        bool finished = false;
        for (int rename = 1; !finished; ++rename) {
            SCOPED_TRACE(Format("killed %s rename %d", after ? "after" : "before", rename).toStdString());
            ASSERT_LT(rename, 10) << "the load never ends";
            removePath(folder);
            importKladr(kladrTablesFolder({}), folder, ui);
            const pid_t child = fork();
            if (child == 0) {
                renamesBeforeKill = rename;
                killAfterRename = after;
                try {
                    importKladr(tables.path(), folder, ui);
                } catch (...) {
                    _exit(2);
                }
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            finished = WIFEXITED(status);
            ASSERT_TRUE(finished ? WEXITSTATUS(status) == 0 : WTERMSIG(status) == SIGKILL);

            // The next opening reads one of the two, whole.
            const size_t regions = KladrStore(folder).regions().size();
            EXPECT_TRUE(regions == 2 || regions == 80) << regions;
            EXPECT_FALSE(ui.said("Не найдена локальная копия КЛАДР"));
            EXPECT_TRUE(ensureKladrStore({}, ui));
            // And the next load leaves nothing beside the copy.
            importKladr(tables.path(), folder, ui);
            EXPECT_EQ(documents(), QStringList{"vrKivoKladr"});
            EXPECT_EQ(KladrStore(folder).regions().size(), 80u);
        }
    }
}

TEST_F(Kladr, ACopyThatAnEarlierVersionLeftAsideIsFoundAgain) {
    // Such a load wrote "<store>-XXXXXX/new", moved the old copy to "old" beside it, and ended there.
    const QString folder = KladrStore::defaultFolder();
    const QString aside = folder + "-a1B2c3";
    makeTables(800);
    importKladr(tables.path(), aside + "/new", ui);
    importKladr(kladrTablesFolder({}), aside + "/old", ui);
    const auto documents = [] {
        return QDir(GetMyDocumentsPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    ASSERT_EQ(documents(), QStringList{"vrKivoKladr-a1B2c3"});
    EXPECT_TRUE(ensureKladrStore({}, ui));
    EXPECT_EQ(KladrStore(folder).regions().size(), 80u);
    EXPECT_EQ(documents(), QStringList{"vrKivoKladr"});

    // One killed while it wrote its new copy, the old one in place, leaves the old one as it was.
    const std::map<QString, QByteArray> before = everyFile(folder);
    ForceDirectories(aside + "/new");
    writeFile(aside + "/new/Index.xml", "<Kladr><Item Code=");
    EXPECT_EQ(KladrStore(folder).regions().size(), 80u);
    EXPECT_TRUE(everyFile(folder) == before);
    EXPECT_EQ(documents(), QStringList{"vrKivoKladr"});
}
