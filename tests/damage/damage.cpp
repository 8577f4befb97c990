// Feeds damaged copies of the files a user can be sent through the routines that read them, each in a child process
// with a time limit, and reports every run that neither succeeded nor gave the user a message.
//
//     kivo_damage KIND SEED RUNS [FIRST]
//
// (For killed saving and a full disk, see interrupt.h.)
// KIND is extract, data, description, signature, template, tab or dbf. SEED is a good file of that kind (for tab, the
// .tab file; for dbf, a folder with KLADR.DBF, STREET.DBF and SOCRBASE.DBF; for signature, a file, or a new path ending
// in "own" or "cosigned" for a signature that this tool makes there). Runs are numbered from FIRST, and run N
// always makes the same damage, so that `kivo_damage KIND SEED 1 N` repeats it. A failing run's input and its standard
// error are kept in the folder KIVO_DAMAGE_KEEP (default: the current folder). The exit code is the number of faults.
// For a template, SEED is an example data file of the kind, KIVO_DAMAGE_TEMPLATE the template and KIVO_DAMAGE_FORM
// the caption of the printed form that uses it.

#include "framework/core/archive.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/core/ui.h"
#include "framework/geometry/tab/tab_dataset.h"
#include "importer/engine/classifiers.h"
#include "importer/engine/import_engine.h"
#include "plan/address/kladr/kladr_import.h"
#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/storage/data_file.h"
#include "plan/print/document_route/document_route.h"
#include "plan/print/print.h"
#include "platform/crypto/key_file.h"
#include "platform/crypto/signature_file.h"
#include "platform/crypto/throwaway.h"
#include "signtool/detached_signature.h"
#include "tests/damage/interrupt.h"
#include "tests/damage/signature_reading.h"
#include "tests/support/environment.h"
#include "tests/support/scripted_ui.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kivo {
namespace {

using Bytes = QByteArray;

// Texts that break readers which trust their input.
const char* const hostile[] = {
    "",
    "0",
    "-1",
    "-0",
    "1e308",
    "-1e308",
    "nan",
    "inf",
    "99999999999999999999",
    "2147483648",
    "-2147483649",
    "0x7fffffff",
    "<",
    ">",
    "&",
    "&amp;",
    "\"",
    "'",
    "]]>",
    "<!--",
    "\xD0",
    "\xFF\xFE",
    "%s%n",
    "..",
    "../../../etc/passwd",
    "\\\\server\\share",
    "1.2.3",
    "31.02.2020",
    "00.00.0000",
};

/// One random damage of `seed`: cuts, flips, insertions, repeats and hostile texts in place of values.
Bytes mutate(Bytes data, std::mt19937& random) {
    const auto at = [&](qsizetype size) { return size <= 0 ? 0 : qsizetype(random() % quint64(size + 1)); };
    const int changes = 1 + int(random() % 4);
    for (int change = 0; change < changes && !data.isEmpty(); ++change) {
        const qsizetype position = at(data.size() - 1);
        switch (random() % 9) {
        case 0: // cut the end
            data.truncate(position);
            break;
        case 1: // flip bytes
            for (int i = 0, count = 1 + int(random() % 8); i < count; ++i)
                data[int(at(data.size() - 1))] = char(random());
            break;
        case 2: // delete a piece
            data.remove(position, 1 + qsizetype(random() % 200));
            break;
        case 3: { // repeat a piece
            const Bytes piece = data.mid(position, 1 + qsizetype(random() % 2000));
            data.insert(at(data.size()), piece.repeated(1 + int(random() % 3)));
            break;
        }
        case 4: // random bytes
            for (int i = 0, count = 1 + int(random() % 16); i < count; ++i)
                data.insert(position, char(random()));
            break;
        case 5: { // a value in quotes or between tags becomes hostile
            const qsizetype quote = data.indexOf(random() % 2 ? '"' : '>', position);
            if (quote < 0)
                break;
            const qsizetype end = data.indexOf(random() % 2 ? '"' : '<', quote + 1);
            if (end < 0 || end - quote > 200)
                break;
            const char* text = hostile[random() % std::size(hostile)];
            data.replace(quote + 1, end - quote - 1, Bytes(text));
            break;
        }
        case 6: { // a number changes
            qsizetype digit = position;
            while (digit < data.size() && !isdigit(uchar(data.at(int(digit)))))
                ++digit;
            if (digit < data.size())
                data[int(digit)] = "0123456789-.e"[random() % 13];
            break;
        }
        case 7: // an element's name is cut
            if (const qsizetype tag = data.indexOf('<', position); tag >= 0 && tag + 2 < data.size())
                data.remove(tag + 1, 1 + qsizetype(random() % 3));
            break;
        case 8: { // a binary field's length or count grows
            const qsizetype word = position & ~qsizetype(3);
            if (word + 4 <= data.size()) {
                const quint32 huge[] = {0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x10000, 0};
                const quint32 value = huge[random() % std::size(huge)];
                memcpy(data.data() + word, &value, 4);
            }
            break;
        }
        }
    }
    return data;
}

/// A damage that keeps the markup well formed, so that it gets past the parser: elements removed, repeated, moved or
/// renamed, and values made hostile. Bytes that are no XML are damaged as bytes.
Bytes mutateXml(const Bytes& data, std::mt19937& random) {
    pugi::xml_document xml;
    if (!xml.load_buffer(data.constData(), size_t(data.size()), pugi::parse_default | pugi::parse_declaration))
        return mutate(data, random);
    std::vector<pugi::xml_node> elements;
    std::vector<pugi::xml_attribute> attributes;
    // Removing an element frees its memory, so the lists are made anew for each change.
    const auto collect = [&] {
        elements.clear();
        attributes.clear();
        for (pugi::xml_node node = xml.first_child(); node;) {
            if (node.type() == pugi::node_element) {
                elements.push_back(node);
                for (pugi::xml_attribute attribute : node.attributes())
                    attributes.push_back(attribute);
            }
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
            while (node && !node.next_sibling())
                node = node.parent();
            if (node)
                node = node.next_sibling();
        }
        return elements.size() >= 2;
    };
    const auto element = [&] { return elements[1 + random() % (elements.size() - 1)]; };
    const int changes = 1 + int(random() % 4);
    for (int change = 0; change < changes && collect(); ++change) {
        pugi::xml_node node = element();
        switch (random() % 6) {
        case 0: // an element goes, with all below it
            node.parent().remove_child(node);
            break;
        case 1: // an element repeats
            for (int i = 0, count = 1 + int(random() % 3); i < count; ++i)
                node.parent().insert_copy_after(node, node);
            break;
        case 2: { // an element moves elsewhere, but not below itself
            pugi::xml_node target = element();
            bool below = false;
            for (pugi::xml_node parent = target; parent; parent = parent.parent())
                below = below || parent == node;
            if (!below) {
                target.append_copy(node);
                node.parent().remove_child(node);
            }
            break;
        }
        case 3: // an element takes another's name
            node.set_name(element().name());
            break;
        case 4: { // a value becomes hostile
            const char* text = hostile[random() % std::size(hostile)];
            if (!attributes.empty() && random() % 3)
                attributes[random() % attributes.size()].set_value(text);
            else
                node.text().set(text);
            break;
        }
        case 5: // an attribute goes
            if (pugi::xml_attribute attribute = node.first_attribute())
                node.remove_attribute(attribute);
            break;
        }
    }
    std::ostringstream text;
    xml.save(text, "", pugi::format_raw);
    return Bytes::fromStdString(text.str());
}

/// A zip's entries are damaged after unpacking them, so that the damage gets past the archive's checksums.
Bytes mutateInsideZip(const QString& zip, const QString& scratch, std::mt19937& random) {
    std::vector<ZipEntry> entries = readZip(zip);
    std::vector<size_t> xml;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name.endsWith(".xml") || entries[i].name.endsWith(".rels"))
            xml.push_back(i);
    const size_t victim = xml.empty() ? random() % entries.size() : xml[random() % xml.size()];
    const auto damage = [&](const Bytes& content) {
        return random() % 3 ? mutateXml(content, random) : mutate(content, random);
    };
    entries[victim].content = damage(entries[victim].content);
    // The body of the document is where a template's fields are; it is damaged most often.
    for (size_t i = 0; i < entries.size(); ++i)
        if (i != victim && entries[i].name == "word/document.xml" && random() % 2)
            entries[i].content = damage(entries[i].content);
    writeZip(scratch, entries);
    return readFile(scratch);
}

/// What the child does with one damaged input; a message for the user ends it well.
using Reader = std::function<void(const QString& input, const QString& scratch)>;

struct Kind {
    Reader read;
    /// Where the damaged bytes go; the seed itself otherwise.
    std::function<QString(const QString& scratch)> target;
    /// Files of the seed, of which one is damaged in each run.
    QStringList parts;
    bool zip = false;
    int timeLimit = 30;
};

/// Runs `read` in a child; empty when it ended with a result or a message, else what went wrong.
QString runChild(const Reader& read, const QString& input, const QString& scratch, const QString& errors,
                 int timeLimit) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        std::freopen(QFile::encodeName(errors).constData(), "w", stderr);
        std::freopen(QFile::encodeName(scratch + "/stdout.txt").constData(), "w", stdout);
        alarm(unsigned(timeLimit));
        try {
            read(input, scratch);
            std::printf("result\n");
        } catch (const EgxException& error) {
            const QString message = error.message();
            const bool russian = message.contains(QRegularExpression("[А-Яа-яЁё]"));
            std::printf("%s: %s\n", russian ? "message" : "FOREIGN", qPrintable(message.left(160).simplified()));
            std::fflush(nullptr);
            _exit(russian ? 0 : 3);
        } catch (const EAbort&) {
            std::printf("cancelled\n");
        } catch (const std::exception& error) {
            std::printf("FOREIGN: %s\n", error.what());
            std::fflush(nullptr);
            _exit(3);
        }
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? QString("hang") : QString("signal %1").arg(WTERMSIG(status));
    if (WEXITSTATUS(status) == 3)
        return "no message for the user";
    if (WEXITSTATUS(status) != 0)
        return QString("exit %1").arg(WEXITSTATUS(status));
    return {};
}

/// A copy of one kind's folders of the product, whose description and templates may be damaged.
QString copyOfInstallation(const QString& root, const QString& kindFolder) {
    for (const QString tree : {"Apps64", "XSDSchemes"}) {
        const QString from = joinPath(productPath(), tree + "/" + kindFolder);
        for (const QString& file : listFiles(from, {}, true)) {
            const QString copy = joinPath(root, tree + "/" + kindFolder + "/" + *relativePath(from, file));
            ForceDirectories(ExtractFilePath(copy));
            copyFile(file, copy);
        }
    }
    copyFile(joinPath(productPath(), "Apps64/VRSchemes.xml"), joinPath(root, "Apps64/VRSchemes.xml"));
    return root;
}

Kind kindNamed(const QString& name, const QString& seed, const QString& work, test::ScriptedUi& ui) {
    Kind kind;
    if (name == "extract") {
        static TClassList classifiers;
        classifiers.Execute(joinPath(productPath(), "XSDSchemes"), ui);
        kind.timeLimit = 120;
        kind.target = [](const QString& scratch) { return scratch + "/Выписка.xml"; };
        kind.read = [&ui](const QString& input, const QString& scratch) {
            ForceDirectories(scratch + "/out");
            TgxProgress progress(ui);
            progress.Open("Импорт");
            TgxTrace protocol;
            const ImportResult result =
                importExtract({.XMLName = input, .OutputFile = scratch + "/out", .chkBounds = true},
                              {classifiers, progress, protocol, [](const QString&) {}});
            if (!result.error.isEmpty())
                throw EgxException(result.error);
        };
    } else if (name == "data" || name == "description" || name == "template") {
        const DocumentKind original = DocumentKinds::shipped().ofDataFile(seed);
        const QString folder = ExtractFileName(ExtractFilePath(original.file).chopped(1));
        const QString root = copyOfInstallation(work + "/installation", folder);
        const DocumentKind copy = DocumentKinds::load(root + "/Apps64").ofDataFile(seed);
        static std::unique_ptr<Document> document;
        document = makeDocument(copy.file, EditorSettings(), ui);
        if (name == "data") {
            kind.target = [](const QString& scratch) { return scratch + "/Данные.xml"; };
            kind.read = [&ui, root](const QString& input, const QString&) {
                DocumentKinds::load(root + "/Apps64").ofDataFile(input);
                ui.answers = {Button::Yes};
                LoadFromXML(*document, input, ui, DataRole::Sample);
                WriteToXML(*document);
            };
        } else if (name == "description") {
            kind.parts = QStringList{copy.file};
            kind.read = [&ui, copy, seed](const QString&, const QString&) {
                LoadFromXML(*makeDocument(copy.file, EditorSettings(), ui), seed, ui, DataRole::Sample);
            };
        } else {
            LoadFromXML(*document, seed, ui, DataRole::Sample);
            document->setWorkFolder(work + "/work");
            ForceDirectories(work + "/work");
            kind.zip = true;
            kind.target = [](const QString& scratch) { return scratch + "/Шаблон.dot"; };
            kind.read = [&ui](const QString& input, const QString& scratch) {
                TObjPrint print(*document, ui);
                for (const XmlNode designer : childrenNamed(document->description().Xde, "Designer"))
                    for (const XmlNode description : childrenNamed(designer, "PrintDocument"))
                        print.fPNode = description;
                const QString form = qEnvironmentVariable("KIVO_DAMAGE_FORM");
                for (const XmlNode documents : childrenNamed(print.fPNode, "Documents"))
                    for (const XmlNode item : childrenNamed(documents, "Item"))
                        if (EqualText(textBefore(item.attr("Caption"), "#"), form) &&
                            EqualText(item.attr("Style"), "styleNew")) {
                            print.setWord(docx::Document::load(input));
                            BuildWordDocument(print, item);
                            print.word().save(scratch + "/Печать.docx");
                            return;
                        }
                throw EgxException("no form " + form);
            };
        }
    } else if (name == "signature") {
        static test::PrivateHome home;
        static const KeyPair signer = readKeyPair(makeThrowawayCertificate("Проверка").keyFile, {});
        const QString signedFile = work + "/Подписанный.xml";
        writeFile(signedFile, "<a/>");
        if (seed.endsWith("/own") || seed.endsWith("/cosigned")) {
            // Our own signature of the file, by one signer or by two.
            SignFile(signer, signedFile, seed);
            if (seed.endsWith("/cosigned")) {
                CoSignFile(readKeyPair(makeThrowawayCertificate("Второй").keyFile, {}), signedFile, seed);
                copyFile(signedFile + ".sig", seed);
            }
        }
        kind.target = [signedFile](const QString&) { return signedFile + ".sig"; };
        kind.read = [signedFile](const QString& input, const QString&) {
            readSignatureAsTheProductDoes(input);
            CoSignFile(signer, signedFile, input);
        };
    } else if (name == "tab") {
        for (const QString extension : {".tab", ".dat", ".map", ".id"})
            if (FileExists(ChangeFileExt(seed, extension)))
                kind.parts << ChangeFileExt(seed, extension);
        kind.read = [seed](const QString&, const QString&) {
            TmitabDataSet table(seed);
            for (table.First(); !table.Eof(); table.Next()) {
                for (const TmitabDataSet::Field& field : table.Fields())
                    table.FieldByName(field.name);
                table.GetGeometryObject(true);
                table.GetWKTGeometry(false);
            }
        };
    } else if (name == "dbf") {
        for (const QString table : {"KLADR.DBF", "STREET.DBF", "SOCRBASE.DBF"})
            kind.parts << joinPath(seed, table);
        kind.timeLimit = 120;
        kind.read = [&ui, seed](const QString&, const QString& scratch) { importKladr(seed, scratch + "/store", ui); };
    } else {
        throw EgxException("unknown kind " + name);
    }
    return kind;
}

int run(const QStringList& arguments) {
    if (arguments.size() == 3 && (arguments[1] == "kill" || arguments[1] == "disk"))
        return interrupt(arguments);
    if (arguments.size() < 4) {
        std::fprintf(stderr, "kivo_damage KIND SEED RUNS [FIRST]\nkivo_damage kill|disk ROUNDS\n");
        return 100;
    }
    test::prepareProcess();
    const QString name = arguments[1], seed = QFileInfo(arguments[2]).absoluteFilePath();
    const int runs = arguments[3].toInt(), first = arguments.value(4, "1").toInt();
    const QString keep = qEnvironmentVariable("KIVO_DAMAGE_KEEP", QDir::currentPath());
    const test::TempFolder work;
    test::ScriptedUi ui;
    Kind kind = kindNamed(name, seed, work.path(), ui);
    if (name == "template")
        kind.parts = QStringList{qEnvironmentVariable("KIVO_DAMAGE_TEMPLATE")};
    if (kind.parts.isEmpty())
        kind.parts = QStringList{seed};
    std::map<QString, Bytes> originals;
    for (const QString& part : kind.parts)
        originals[part] = readFile(part);

    int faults = 0;
    std::map<QString, int> outcomes, messages;
    for (int number = first; number < first + runs; ++number) {
        std::mt19937 random(quint32(number) * 2654435761u ^ quint32(qHash(name)));
        const QString scratch = work.path(QString("run%1").arg(number));
        ForceDirectories(scratch);
        const QString part = kind.parts[int(random() % quint32(kind.parts.size()))];
        const int how = int(random() % 3); // raw bytes, or the markup kept whole, or (for zips) the entries
        const Bytes damaged = kind.zip && how != 0 ? mutateInsideZip(part, scratch + "/z.zip", random)
                              : how == 0           ? mutate(originals[part], random)
                                                   : mutateXml(originals[part], random);
        const bool inPlace = !kind.target;
        const QString input = inPlace ? part : kind.target(scratch);
        writeFile(input, damaged);
        const QString errors = scratch + "/stderr.txt";
        const QString fault = runChild(kind.read, input, scratch, errors, kind.timeLimit);
        if (inPlace)
            writeFile(part, originals[part]);
        if (!fault.isEmpty() || qEnvironmentVariableIsSet("KIVO_DAMAGE_KEEP_ALL")) {
            faults += !fault.isEmpty();
            const QString kept = joinPath(keep, QString("%1-%2-%3").arg(name).arg(number).arg(ExtractFileName(part)));
            writeFile(kept, damaged);
            copyFile(errors, kept + ".stderr");
            std::printf("run %d (%s): %s, kept in %s\n", number, qPrintable(ExtractFileName(part)),
                        qPrintable(fault.isEmpty() ? QString("kept") : fault), qPrintable(kept));
        }
        ++outcomes[fault.isEmpty() ? "ok" : fault.section(' ', 0, 0)];
        // What the user was told, without paths and numbers, to see how deep the damage got.
        QString told = QString::fromUtf8(readFile(scratch + "/stdout.txt")).section('\n', 0, 0);
        if (qEnvironmentVariableIsSet("KIVO_DAMAGE_VERBOSE"))
            std::printf("run %d (%s): %s\n", number, qPrintable(ExtractFileName(part)), qPrintable(told));
        told.replace(QRegularExpression("/tmp/[^:)]*"), "…").replace(QRegularExpression("[0-9]+"), "#");
        ++messages[told.left(90)];
        QDir(scratch).removeRecursively();
        std::fflush(nullptr);
    }
    std::printf("%s: %d runs from %d,", qPrintable(name), runs, first);
    for (const auto& [outcome, count] : outcomes)
        std::printf(" %s %d", qPrintable(outcome), count);
    std::printf("\n");
    std::vector<std::pair<int, QString>> common;
    for (const auto& [told, count] : messages)
        common.emplace_back(-count, told);
    std::ranges::sort(common);
    for (size_t i = 0; i < common.size() && i < 15; ++i)
        std::printf("%6d  %s\n", -common[i].first, qPrintable(common[i].second));
    return std::min(faults, 99);
}

} // namespace
} // namespace kivo

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    try {
        return kivo::run(QCoreApplication::arguments());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 100;
    }
}
