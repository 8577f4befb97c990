#include "framework/core/archive.h"
#include "framework/core/exchange.h"
#include "framework/core/files.h"
#include "framework/core/ini_file.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/core/xml.h"
#include "tests/support/test.h"

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>

#include <atomic>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

namespace kivo::test {
namespace {

QByteArray noise(int size) {
    QByteArray bytes(size, 0);
    QRandomGenerator(1).fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

TEST(Paths, AnySlashAndCaseButNeverOutOfTheFolder) {
    const TempFolder folder;
    const QString file = folder.write("Work/Схемы/План.PDF", "x");
    const QString work = folder.path("Work");
    EXPECT_EQ(confinedPath(work, "схемы\\план.pdf"), file);
    EXPECT_EQ(confinedPath(work, file), file);
    for (const char* name : {"..", "..\\Work2\\a", "Схемы/../../a", "/etc/passwd"})
        EXPECT_FALSE(confinedPath(work, name)) << name;
    // Two names in other letter cases: the first in sorted order; below a missing step the rest stays as written.
    folder.write("Work/Data/a.xml", "x");
    folder.write("Work/data/a.xml", "x");
    EXPECT_EQ(resolvePath(work, "DATA/A.XML"), work + "/Data/a.xml");
    EXPECT_EQ(resolvePath(work, "Нет/Схемы/План.PDF"), work + "/Нет/Схемы/План.PDF");
    EXPECT_EQ(safeFileName("50:1/..\\\n"), "50_1_..__");
    EXPECT_EQ(safeFileName(".."), "__");
    EXPECT_EQ(pathBelow("/v08/Apps64/x/apps64\\TP\\a.xml", "Apps64"), "/TP/a.xml");
    EXPECT_EQ(ChangeFileExt("a.mif/b", ".tab"), "a.mif/b.tab");
    EXPECT_FALSE(QFile::permissions(GetTempPath2()) & (QFile::ReadGroup | QFile::ReadOther));

    QFile::link(work, work + "/Схемы/loop");
    EXPECT_EQ(listFiles(work, ".pdf", true), QStringList{file});
}

TEST(Paths, ALinkCountsWhereItLeads) {
    const TempFolder folder;
    const QString work = folder.path("Work"), key = folder.write("MY/key.pem", "secret");
    folder.write("Work/Схемы/План.pdf", "x");
    QFile::link(key, work + "/link.pdf");
    QFile::link(folder.path("MY"), work + "/Ключи");
    QFile::link(folder.path("нет.pdf"), work + "/dangling.pdf");
    QFile::link("dangling.pdf", work + "/chain.pdf");
    QFile::link(work + "/Схемы/План.pdf", work + "/inside.pdf");
    QFile::link(work + "/Схемы", folder.path("Ссылка на схемы"));
    for (const char* name : {"link.pdf", "Ключи/key.pem", "Ключи/новый.pem", "dangling.pdf", "chain.pdf"})
        EXPECT_FALSE(confinedPath(work, name)) << name;
    EXPECT_EQ(confinedPath(work, "inside.pdf"), work + "/inside.pdf");
    EXPECT_EQ(confinedPath(folder.path("Ссылка на схемы"), "План.pdf"), folder.path("Ссылка на схемы/План.pdf"))
        << "a folder that is itself a link holds what lies in it";
}

TEST(Files, AFullDiskLeavesTheOldFileWholeAndNothingElse) {
    const TempFolder folder;
    const QString file = folder.write("Данные.xml", "old");
    rlimit usual{};
    getrlimit(RLIMIT_FSIZE, &usual);
    const rlimit small{1000, usual.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const QString plain = errorOf([&] { writeFile(file, noise(8000)); });
    const QString zipped = errorOf([&] { writeZip(file, {{"a", noise(8000)}}); });
    setrlimit(RLIMIT_FSIZE, &usual);

    EXPECT_THAT(plain, HasText("Недостаточно места"));
    EXPECT_THAT(zipped, HasText("Недостаточно места"));
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(Files, AKilledWriterLeavesOneWholeVersion) {
    const TempFolder folder;
    const QByteArray versions[] = {noise(1 << 20), QByteArray(1 << 21, 'n')};
    const QString file = folder.write("Данные.xml", versions[0]);
    for (int round = 0; round < 20; ++round) {
        const pid_t writer = fork();
        for (int i = 1; writer == 0; ++i)
            writeFile(file, versions[i % 2]);
        usleep(round * 700);
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        ASSERT_EQ(std::ranges::count(versions, readFile(file)), 1);
    }
}

TEST(Files, ASaveRemovesWhatAKilledSaveLeftButNoPendingFile) {
    const TempFolder folder;
    const QString file = folder.write("Данные.xml", "old");
    // Of a version that did not name its process: one of two days ago and one still being written.
    const QString old = folder.write(".kivo-0badf00d.tmp", "old"), recent = folder.write(".kivo-1234abcd.tmp", "");
    const pid_t writer = fork();
    if (writer == 0) {
        PendingFile pending(file);
        pending.write("half");
        ::raise(SIGKILL);
    }
    waitpid(writer, nullptr, 0);
    QFile aged(old);
    ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
    aged.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime);
    aged.close();
    const auto temporaries = [&] {
        QStringList names = QDir(folder.path()).entryList({".kivo-*.tmp"}, QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    };
    ASSERT_EQ(temporaries().size(), 3);

    const PendingFile running(folder.path("Другой.xml"));
    writeFile(file, "new");
    QStringList kept{ExtractFileName(recent), ExtractFileName(running.path())};
    kept.sort();
    EXPECT_EQ(temporaries(), kept);
    EXPECT_EQ(readFile(file), "new");
}

TEST(Files, IniValuesSurviveVerbatim) {
    const TempFolder folder;
    const QString value = R"(C:\new, "a";b=c)";
    IniFile ini(folder.path("a.ini"));
    ini.WriteString("Окно", "Path", value);
    ini.WriteString("Other", "Two", "a\r\n[b]");
    ini.save(TextEncoding::Ansi);
    EXPECT_EQ(IniFile(folder.path("a.ini")).ReadString("окно", "PATH"), value);
    EXPECT_EQ(IniFile(folder.path("a.ini")).ReadString("Other", "Two"), "a [b]");
}

TEST(Files, ATraceIsKeptOnlyAfterAnError) {
    const TempFolder folder;
    TgxTrace(folder.path("quiet.log")).Print("a");
    TgxTrace(folder.path("error.log")).printError("Сбой");
    EXPECT_FALSE(FileExists(folder.path("quiet.log")));
    EXPECT_THAT(readText(folder.path("error.log")).toStdString(),
                testing::MatchesRegex("../../.... ..:..:..:... [0-9:]+: Сбой\r\n"));
}

TEST(Archive, UnzipAgreesAndCancelKeepsTheOldOne) {
    const TempFolder folder;
    const QString zip = folder.path("a.zip");
    writeZip(zip, {{"Папка/а.txt", "text"}, {.name = "b", .sourceFile = folder.write("b", noise(1 << 20))}, {"empty"}});
    EXPECT_EQ(runTool("unzip", {"-t", zip}).exitCode, 0);
    EXPECT_THROW(writeZip(zip, {{"c", noise(1 << 20)}}, [](double) { throw EAbort(); }), EAbort);
    EXPECT_EQ(readZip(zip).at(0).name, "Папка/а.txt");

    writeFile(zip, readFile(zip).replace(5000, 4, "oops"));
    EXPECT_THAT(errorOf([&] { readZip(zip); }), HasText("повреждён"));
}

TEST(Xml, AnyValueGivesWellFormedXml) {
    const TempFolder folder;
    const XmlDocument document("a");
    document.root().setAttr("v", "<&\"\n\t\1'").addChild("b", "]]>&\x0B\uFFFFя");
    document.save(folder.path("a.xml"));
    EXPECT_EQ(runTool("xmllint", {"--noout", folder.path("a.xml")}).exitCode, 0);
    const XmlDocument copy = XmlDocument::load(folder.path("a.xml"));
    EXPECT_EQ(copy.root().attr("v"), "<&\"\n\t'");
    EXPECT_EQ(copy.root().find("b").text(), "]]>&я");
}

TEST(Xml, APackedDocumentGivesTheSameTextsAndMarkup) {
    const QByteArray markup = "<r><a x='1'>t&amp;u<b/>v</a><c>w</c><d/><e> </e></r>";
    const XmlDocument plain = XmlDocument::parse(markup), packed = XmlDocument::parse(markup, {}, XmlSpace::Packed);
    for (const char* path : {"a", "a/b", "c", "d", "e"})
        EXPECT_EQ(packed.root().find(path).text(), plain.root().find(path).text()) << path;
    EXPECT_EQ(packed.root().find("a").text(), "t&uv");
    EXPECT_EQ(packed.root().markup(), plain.root().markup());
    packed.root().find("c").setText("z");
    packed.root().find("a").setText({});
    EXPECT_EQ(packed.root().find("c").text(), "z");
    EXPECT_EQ(packed.root().find("a").markup(), R"(<a x="1"><b/></a>)");
}

TEST(Xml, ValuesAreWrittenWithoutWhatXmlCannotHold) {
    // Plain ASCII is copied in a run of its own: each value comes back whole, at any length and wherever the first
    // other character stands, and only the characters that XML cannot hold are left out.
    const QString ascii(300, 'a');
    const QString cases[] = {"",
                             "5296455.76",
                             "Хвойное",
                             "12=Сосновское",
                             ascii.left(253) + "ж",
                             ascii.left(254) + "ж",
                             ascii.left(255),
                             ascii.left(256),
                             ascii,
                             ascii.left(252) + "\x01" + "b",
                             ascii.left(253) + "\x01",
                             "a<b&c\"d",
                             "лес 🌲",
                             ascii.left(253) + "🌲" + "x"};
    XmlDocument document("r");
    for (const QString& value : cases) {
        SCOPED_TRACE(value.size());
        QString held = value;
        held.remove(QChar(1));
        const XmlNode element = document.root().addChild("e", value).setAttr("v", value);
        element.setAttrView("w", QStringView(value).mid(1));
        const XmlDocument read = XmlDocument::parse(document.root().markup().toUtf8());
        const XmlNode back = read.root().lastChild();
        EXPECT_EQ(back.text(), held);
        EXPECT_EQ(back.attr("v"), held);
        EXPECT_EQ(back.attr("w"), held.mid(value.isEmpty() ? 0 : 1));
    }
}

TEST(Xml, TextsNamesAndValuesReadAsUtf8Reads) {
    // ASCII and two-byte characters are decoded by the document itself, the rest as before: each comes out alike.
    const char* texts[] = {"11:19:0801020:1",
                           "5296455.76",
                           "Земельный участок",
                           "ул. Ленина, д. 1",
                           "Ёжик 1.5 км\xC2\xA0от",
                           "цена € 10",
                           "лес 🌲",
                           "ж\xE2\x80\x94ж",
                           "a"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const XmlDocument document = XmlDocument::parse(QByteArray("<r><a v='") + text + "'>" + text + "</a></r>");
        const XmlNode a = document.root().firstChild();
        EXPECT_EQ(a.text(), QString::fromUtf8(text));
        EXPECT_EQ(a.attr("v"), QString::fromUtf8(text));
        EXPECT_EQ(a.attributes().front().value, QString::fromUtf8(text));
        EXPECT_FALSE(a.text().isNull());
    }
    const XmlDocument named = XmlDocument::parse("<p:имя xmlns:p='urn:p'><b>x<!-- c -->y</b><c/></p:имя>");
    EXPECT_EQ(named.root().name(), "p:имя");
    EXPECT_EQ(named.root().localName(), "имя");
    EXPECT_EQ(named.root().find("b").text(), "xy");
    EXPECT_TRUE(named.root().find("c").text().isNull());
}

TEST(Xml, ReadsDeclaredEncodingsAndTellsWhereItIsDamaged) {
    EXPECT_EQ(XmlDocument::parse(toAnsi("<?xml version='1.0' encoding='Windows-1251'?><я/>")).root().name(), "я");
    // Nothing is fetched: a DOCTYPE is refused before its entities are looked at.
    EXPECT_THAT(errorOf([] { XmlDocument::parse("<!DOCTYPE a [<!ENTITY e SYSTEM '/etc/passwd'>]><a>&e;</a>"); }),
                HasText("DOCTYPE не допускается"));
    const std::pair<QByteArray, const char*> damaged[] = {
        {"", "файл пуст"},
        {"<a>\n<б></a>", "Строка 2, столбец 8: закрывающий тег не совпадает"},
        {"<a/><b/>", "после корневого элемента стоит лишнее содержимое"},
        {QByteArray("<a>").repeated(100'000) + QByteArray("</a>").repeated(100'000), "вложенность элементов глубже"},
    };
    for (const auto& one : damaged)
        EXPECT_THAT(errorOf([&] { XmlDocument::parse(one.first, "f.xml"); }),
                    testing::AllOf(HasText(one.second), HasText("f.xml")));
    // Half of a pair of UTF-16 at the very end, which libxml2 passes over, is told by its place all the same, in a
    // file and in a part of a package.
    const QString text = "<?xml version='1.0' encoding='UTF-16'?>\n<a>\nлес</a>\n";
    const QByteArray halfPair = "\xFF\xFE" +
                                QByteArray(reinterpret_cast<const char*>(text.utf16()), int(text.size() * 2)) +
                                QByteArray("\x00\xD8", 2);
    EXPECT_THAT(
        errorOf([&] { XmlDocument::parse(halfPair, "f.xml"); }),
        testing::AllOf(HasText("f.xml"), HasText("Строка 4, столбец 1: байты, недопустимые в кодировке UTF-16")));
    pugi::xml_document part;
    EXPECT_THAT(parseJudged(part, halfPair, pugi::parse_default),
                HasText("Строка 4, столбец 1: байты, недопустимые в кодировке UTF-16"));

    // Text in CP1251 under a UTF-8 declaration, or none, would come in as "?" in every Cyrillic letter.
    for (const QByteArray& declaration :
         {QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n"), QByteArray(), QByteArray("\xEF\xBB\xBF")})
        EXPECT_THAT(errorOf([&] {
                        XmlDocument::parse(declaration + "<a>\n<b>да</b>\n<c>" + toAnsi("нет") + "</c></a>", "f.xml");
                    }),
                    HasText(declaration.startsWith("<?xml")
                                ? "Строка 4, столбец 4: байты, недопустимые в кодировке UTF-8"
                                : "Строка 3, столбец 4: байты, недопустимые в кодировке UTF-8"));
    // UTF-8 under a declaration of CP1251 is XML all the same: it is read, and said to look misdeclared.
    const QByteArray cp1251 = "<?xml version='1.0' encoding='windows-1251'?><a>";
    EXPECT_TRUE(XmlDocument::parse(cp1251 + QString("лес</a>").toUtf8()).looksMisdeclared());
    EXPECT_FALSE(XmlDocument::parse(cp1251 + toAnsi("лес</a>")).looksMisdeclared());
    EXPECT_FALSE(XmlDocument::parse(QString("<a>лес</a>").toUtf8()).looksMisdeclared());
    EXPECT_EQ(XmlDocument::parse(cp1251 + "x</a>").encoding(), "windows-1251");
    // The last two break off inside a run of two-byte letters.
    for (const char* bad :
         {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\xFF", "\xD0\xBB\xD0", "\xD0\xBB\xD0\x41"})
        EXPECT_GE(invalidUtf8At(QByteArray("ascii text, ") + bad), 12) << bad;
    EXPECT_EQ(invalidUtf8At(QString("Лес № 1 — 🌲, ascii").toUtf8()), -1);
    // A fault is found where it stands, wherever it falls in the eight bytes that are checked at once, after a run of
    // ASCII or of letters.
    for (int letters = 0; letters < 12; ++letters)
        for (const char* before : {"", "a", "abc", "abcdefgh ", "абв "})
            for (const char* bad : {"\xC0\x80", "\xC1\xBF", "\xD0\x41", "\x80", "\xFF", "\xD0"}) {
                const QByteArray good = QString("л").repeated(letters).toUtf8() + before;
                EXPECT_EQ(invalidUtf8At(good + bad + QByteArray("лес лес лес").repeated(2)), good.size())
                    << letters << before << bad;
                EXPECT_EQ(invalidUtf8At(good + QByteArray("лес лес лес").repeated(2)), -1);
            }
}

TEST(Xml, ALargeDocumentReadsAsASmallOneAndLivesThroughMovesCopiesAndThreads) {
    // Large enough to lie in memory of its own: rows with attributes, Cyrillic texts and escapes.
    const XmlDocument written("r");
    for (int row = 0; row < 20'000; ++row)
        written.root()
            .addChild("row")
            .setAttr("n", QString::number(row))
            .addChild("t", QString("Сосна обыкновенная & ель, выдел %1 <a>").arg(row));
    const TempFolder folder;
    const QString file = folder.path("large.xml"), ansi = folder.path("ansi.xml");
    written.save(file);
    ASSERT_GT(GetFileSize(file), 1 << 20);
    writeFile(ansi, toAnsi(QString::fromUtf8(readFile(file)).replace("UTF-8", "windows-1251")));
    const QByteArray markup = written.toBytes();
    for (const XmlSpace space : {XmlSpace::Drop, XmlSpace::Packed}) {
        EXPECT_EQ(XmlDocument::load(file, space).toBytes(), markup);
        EXPECT_EQ(XmlDocument::load(ansi, space).toBytes(), markup);
        EXPECT_EQ(XmlDocument::parse(readFile(file), {}, space).toBytes(), markup);
    }

    // Moved onto another, copied, grown and emptied, each document keeps its own nodes.
    XmlDocument document = XmlDocument::load(file);
    document = XmlDocument::load(file, XmlSpace::Packed);
    document.root().addChild("added", "новый");
    XmlDocument copy = document;
    document = XmlDocument::parse("<small/>");
    EXPECT_EQ(copy.root().lastChild().text(), "новый");
    EXPECT_EQ(copy.root().childCount(), 20'001);
    copy.reset("e").addChild("x", "y");
    EXPECT_EQ(copy.toBytes(XmlLayout::Compact), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e><x>y</x></e>");

    std::vector<std::thread> threads;
    std::atomic<int> alike = 0;
    for (int thread = 0; thread < 4; ++thread)
        threads.emplace_back([&] { alike += XmlDocument::load(file).toBytes() == markup; });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(alike, 4);

    // Judged beside the parse, the file is refused for what pugixml alone would take: a repeated attribute at its
    // end, or a byte that its declared encoding lacks.
    const QByteArray whole = readFile(file);
    writeFile(file, QByteArray(whole).replace("<row n=\"19999\">", "<row n=\"19999\" n=\"1\">"));
    EXPECT_THAT(errorOf([&] { XmlDocument::load(file); }), HasText("Строка 60000, столбец 23: атрибут повторён"));
    // A reader that can take back what it did waits for the verdict itself, which stays a refusal.
    XmlDocument later = XmlDocument::load(file, XmlReading{.verdictLater = true});
    EXPECT_EQ(later.root().childCount(), 20'000);
    EXPECT_THAT(errorOf([&] { later.awaitVerdict(); }), HasText("атрибут повторён"));
    EXPECT_THAT(errorOf([&] { later.awaitVerdict(); }), HasText("атрибут повторён"));
    writeFile(ansi, QByteArray(readFile(ansi)).replace("19999", "\x98"));
    EXPECT_THAT(errorOf([&] { XmlDocument::load(ansi); }), HasText("кодировке windows-1251"));
    const QString utf16 = folder.path("utf16.xml");
    const QString text = QString::fromUtf8(whole).replace("UTF-8", "UTF-16");
    writeFile(utf16,
              QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), int(text.size() * 2)));
    const XmlDocument wide = XmlDocument::load(utf16);
    EXPECT_EQ(wide.toBytes(), markup);
    EXPECT_EQ(wide.encoding(), "UTF-16LE");

    // A fault is told by its line as in a small file, and a deep nesting refused.
    writeFile(file, QByteArray(whole).replace("</r>", "\n</q>"));
    EXPECT_THAT(errorOf([&] { XmlDocument::load(file); }), HasText("Строка 60004, столбец 5: закрывающий тег"));
    writeFile(file, QByteArray("<a>").repeated(200'000) + QByteArray("</a>").repeated(200'000));
    EXPECT_THAT(errorOf([&] { XmlDocument::load(file); }), HasText("вложенность элементов глубже 256 уровней"));
}

/// A figure of the process's memory from /proc/self/status ("VmRSS:", "VmHWM:"), in bytes.
double memoryFigure(const QByteArray& figure) {
    const QByteArray status = readFile("/proc/self/status");
    return 1024 * std::atof(status.constData() + status.indexOf(figure) + figure.size());
}

TEST(Xml, ALargeFileIsHeldOnceByItsDocument) {
    // Long texts, whose nodes take little beside them: a second copy of the file would show in the peak.
    const TempFolder folder;
    const QString file = folder.path("long texts.xml");
    {
        const XmlDocument written("r");
        const QString text = QString("Сосна обыкновенная, ель европейская, береза повислая; ").repeated(8);
        for (int row = 0; row < 30'000; ++row)
            written.root().addChild("row", text + QString::number(row));
        written.save(file);
    }
    QFile marks("/proc/self/clear_refs");
    ASSERT_TRUE(marks.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    marks.write("5"); // forgets the peak so far
    const double before = memoryFigure("VmRSS:");
    const XmlDocument document = XmlDocument::load(file, XmlSpace::Packed);
    EXPECT_EQ(document.root().childCount(), 30'000);
    EXPECT_LT(memoryFigure("VmHWM:") - before, 1.5 * double(GetFileSize(file)));
}

TEST(FileExchange, FinishesWhatASuddenEndLeftOrGivesItUpAsItsConditionSays) {
    struct Case {
        const char* what;
        bool firstRenameDone;
        const char* condition;
        std::optional<bool> holds;
        ExchangeOutcome outcome;
        QByteArray left; // in the file's place afterwards
    };
    const Case cases[] = {
        {"written, nothing renamed", false, "", std::nullopt, ExchangeOutcome::finished, "new"},
        {"one rename done", true, "", std::nullopt, ExchangeOutcome::finished, "new"},
        {"waiting, condition met", false, "database 1", true, ExchangeOutcome::finished, "new"},
        {"waiting, condition not met", false, "database 1", false, ExchangeOutcome::abandoned, "old"},
        {"waiting, cannot tell", false, "database 1", std::nullopt, ExchangeOutcome::waiting, "old"},
        {"a rename done decides it", true, "database 1", false, ExchangeOutcome::finished, "new"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const TempFolder folder;
        const QString file = folder.write("data/a.txt", "old"), other = folder.write("data/b.txt", "old");
        folder.write("aside/a.txt", "new");
        folder.write("aside/b.txt", "new");
        FileExchange exchange(folder.path(".exchange"));
        exchange.move(folder.path("aside/a.txt"), file);
        exchange.move(folder.path("aside/b.txt"), other);
        exchange.remove(folder.path("aside"));
        exchange.staged(folder.path("aside"));
        exchange.setCondition(test.condition);
        exchange.write();
        if (test.firstRenameDone) {
            ASSERT_TRUE(QFile::remove(file) && QFile::rename(folder.path("aside/a.txt"), file));
        }
        EXPECT_EQ(finishExchange(folder.path(".exchange"), [&](const QString&) { return test.holds; }), test.outcome);
        EXPECT_EQ(readFile(other), test.left);
        EXPECT_EQ(readFile(file), test.left);
        EXPECT_EQ(FileExists(folder.path(".exchange")), test.outcome == ExchangeOutcome::waiting);
        EXPECT_EQ(DirectoryExists(folder.path("aside")), test.outcome == ExchangeOutcome::waiting);
    }
    // A journal cut short was never in place: it goes, and nothing is renamed.
    const TempFolder folder;
    folder.write(".exchange", "kivo exchange 1\nmove\ta\tb\n");
    EXPECT_EQ(finishExchange(folder.path(".exchange")), ExchangeOutcome::abandoned);
    EXPECT_FALSE(FileExists(folder.path(".exchange")));
    EXPECT_EQ(finishExchange(folder.path(".exchange")), ExchangeOutcome::none);
}

} // namespace
} // namespace kivo::test
