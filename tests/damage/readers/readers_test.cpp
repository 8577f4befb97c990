// Every reader of the product's XML files takes exactly what libxml2 takes: the registry import, the conversion into
// the store and the database, the forestry import, the dictionary's file and the editor's data file are each given
// every document of the corpus through the entry point that its command calls. A document that libxml2 refuses, or
// that has a DOCTYPE, is refused with a Russian message naming the line and the column, and leaves the tables, the
// store, the database and the form as they were; one that libxml2 takes is never refused as not being XML, and a
// reader of its own kind takes it when it was only given a construct in a place that no reader looks at, or another
// encoding.

#include "dictionary/commands.h"
#include "dictionary/convert.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/core/ui.h"
#include "importer/engine/classifiers.h"
#include "importer/engine/import_engine.h"
#include "plan/document/forestry/lists.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "tests/damage/readers/libxml_verdict.h"
#include "tests/damage/readers/shipped_corpus.h"
#include "tests/framework/database/servers.h"
#include "tests/plan/store/converting.h"
#include "tests/support/document_state.h"
#include "tests/support/example.h"
#include "tests/support/test.h"

#include <QElapsedTimer>

#include <map>

namespace kivo::test {
namespace {

/// What a reader did with one file.
struct Outcome {
    bool taken = false;
    QString message;    ///< why it was refused
    QString said;       ///< what it told of a file that it took
    QByteArray content; ///< what a file that it took came to, where it tells: the tables, the form
    QString changed;    ///< what a refusal changed, empty when nothing
};

class Reader {
public:
    virtual ~Reader() = default;
    virtual Outcome read(const QString& file) = 0;
    /// The kind of file that it reads.
    virtual Kind kind() const = 0;
};

using Files = std::map<QString, QByteArray>;

/// The importer into MIF/MID tables, whose folder already holds a good extract's tables.
class RegistryImport : public Reader {
public:
    RegistryImport() {
        const Outcome first = read(sourcePath("examples/КПТ.xml"));
        if (!first.taken)
            throw std::runtime_error(first.message.toStdString());
    }

    Outcome read(const QString& file) override {
        TgxProgress progress(ui_);
        progress.Open("Импорт");
        QString refusal;
        const QString raised = errorOf([&] {
            refusal = importExtract({.XMLName = file, .OutputFile = output_.path(), .chkBounds = true},
                                    {classifiers_, progress, protocol_, [](const QString&) {}})
                          .error;
        });
        return outcome(raised + refusal);
    }
    Kind kind() const override { return Kind::Extract; }

private:
    /// A refusal leaves the tables, and empties the result list so that the host opens none of them.
    Outcome outcome(const QString& refusal) {
        Files now = everyFile(output_.path());
        Outcome result{refusal.isEmpty(), refusal, {}, {}, {}};
        for (const auto& [file, bytes] : now)
            result.content += file.toUtf8() + '\n' + bytes;
        if (!result.taken && now != before_)
            result.changed = "the tables";
        else if (!result.taken && !readFile(resultListPath()).isEmpty())
            result.changed = "the result list";
        before_ = std::move(now);
        return result;
    }

    TempFolder output_;
    ScriptedUi ui_;
    TClassList classifiers_;
    TgxTrace protocol_;
    Files before_;
};

/// The conversion into the local store and a SQLite database at once, as "convert EXTRACT --store --database"
/// does it; both already hold a good extract's quarter.
class StoreConversion : public Reader {
public:
    StoreConversion() {
        ForceDirectories(folder_.path("database"));
        const Outcome first = read(sourcePath("examples/КПТ.xml"));
        if (!first.taken)
            throw std::runtime_error(first.message.toStdString());
    }

    Outcome read(const QString& file) override {
        QStringList errors, said;
        const CommandOutput output{[&](const QString& line) { said << line; },
                                   [&](const QString& line) { errors << line; }};
        const bool converted =
            convertExtract(file, {folder_.path("store"), sqliteSettings(database()).connectionString(), {}}, output);
        Files now = everyFile(folder_.path("store"));
        for (const QString& file : listFiles(folder_.path("database")))
            now[file] = readFile(file);
        Outcome result{converted, errors.join('\n'), said.join('\n'), {}, {}};
        if (!converted && now != before_)
            result.changed = "the store or the database";
        before_ = std::move(now);
        return result;
    }
    Kind kind() const override { return Kind::Extract; }

private:
    QString database() const { return folder_.path("database/Хранилище.sqlite"); }

    TempFolder folder_;
    Files before_;
};

/// Whether the file holds the Latin text in UTF-8, or in UTF-16 of either byte order (whose bytes hold the
/// little-endian ones): what tells the kind of form that the user would have open.
bool mentions(const QByteArray& bytes, const QString& text) {
    return bytes.contains(text.toUtf8()) ||
           bytes.contains(QByteArray(reinterpret_cast<const char*>(text.utf16()), int(text.size() * 2)));
}

/// A form, which must be as it was after a refused file.
class Form {
public:
    explicit Form(const QString& schema) : example_(schema), state_(documentState(example_.document())) {}

    Document& document() { return example_.document(); }
    ScriptedUi& ui() { return example_.ui; }
    /// What a refusal changed, or what the form holds after a file was taken.
    void after(Outcome& outcome) {
        QString now = documentState(example_.document());
        if (!outcome.taken && now != state_)
            outcome.changed = "the form";
        if (outcome.taken)
            outcome.content = now.toUtf8();
        state_ = std::move(now);
    }

private:
    Example example_;
    QString state_;
};

/// "Загрузить из XML" of a forest project or declaration, into a form of the example's.
class ForestImport : public Reader {
public:
    ForestImport() : project_("ForestDevelopmentProject46"), declaration_("ForestDeclaration") {
        LoadForestrys(project_.document());
        LoadForestrys(declaration_.document());
        Outcome loaded{true, {}, {}, {}, {}};
        project_.after(loaded);
        declaration_.after(loaded);
    }

    Outcome read(const QString& file) override {
        // The kind of form that the user would have open.
        const QByteArray bytes = readFile(file);
        Form& form = mentions(bytes, "forestDevelopmentProject") ? project_ : declaration_;
        Outcome result;
        QString told;
        const QString raised = errorOf([&] {
            const forest::ImportResult imported = forest::ImportForestXML(form.document(), file);
            result.taken = imported.imported;
            told = imported.messages.join('\n');
        });
        // An import never raises: what it meets it tells.
        if (!raised.isEmpty())
            result = {false, "raised: " + raised, {}, {}, {}};
        (result.taken ? result.said : result.message) = told;
        form.after(result);
        return result;
    }
    Kind kind() const override { return Kind::Forest; }

private:
    Form project_, declaration_;
};

/// The dictionary program's opening of a schema file; a refused one leaves nothing to compare.
class DictionaryFile : public Reader {
public:
    Outcome read(const QString& file) override {
        const QString raised = errorOf([&] { openSchemaFile(file); });
        return {raised.isEmpty(), raised, {}, {}, {}};
    }
    Kind kind() const override { return Kind::Dictionary; }
};

/// "Открыть" of the editor's data file, into a form of its kind (a boundary plan's for other files).
class DataFile : public Reader {
public:
    Outcome read(const QString& file) override {
        const QByteArray bytes = readFile(file);
        QString schema = "MPFormParcels_v08";
        for (const DocumentKind& kind : kinds_.all())
            if (const QString name = ExtractFileName(kind.file);
                !kind.example.isEmpty() && mentions(bytes, "Schema=\"" + name + "\""))
                schema = ChangeFileExt(name, "");
        auto [found, fresh] = forms_.try_emplace(schema, nullptr);
        if (fresh)
            found->second = std::make_unique<Form>(schema);
        Form& form = *found->second;
        form.ui().answers = {Button::Yes};
        Outcome result;
        result.message =
            errorOf([&] { result.taken = LoadFromXML(form.document(), file, form.ui(), DataRole::Sample); });
        if (!result.message.isEmpty())
            result.taken = false;
        else if (!result.taken)
            result.message = "declined";
        form.after(result);
        return result;
    }
    Kind kind() const override { return Kind::DataFile; }

private:
    const DocumentKinds kinds_ = DocumentKinds::shipped();
    std::map<QString, std::unique_ptr<Form>> forms_;
};

/// The words of libxml2's messages, none of which may reach a user.
const QRegularExpression libxmlWords(
    R"(error|expected|Extra content|Premature|Document is empty|EntityRef|CharRef|xmlParse|Unsupported|proper UTF|)"
    R"(Start tag|Opening and ending|redefined|not terminated|Couldn't|out of allowed range|mandates|Input is not|)"
    R"(not defined|invalid|Blank needed|PCDATA|Sequence|Double hyphen|Huge input|Name too long|Excessive depth|)"
    R"(parser|Char 0x|not allowed|Comment|Attribute|Specification|Document labelled)",
    QRegularExpression::CaseInsensitiveOption);
const QRegularExpression lineAndColumn(R"([Сс]трок[аеи] (\d+), столб[ецца]+ (\d+))");
// Bytes that the encoding cannot hold are told by their line.
const QRegularExpression lineOfEncoding(R"([Сс]трок[аеи] (\d+)\b.*кодировк)");
const QRegularExpression cyrillic("[А-Яа-яЁё]");

/// A refusal that says the file is not XML.
bool refusedAsXml(const QString& message) {
    return message.contains("правильным XML") || message.contains("Ошибка чтения XML") ||
           message.contains(lineAndColumn);
}

/// The faults of one reader, gathered by what made the document, with the first few documents of each.
class Faults {
public:
    void add(const CorpusDocument& document, const QString& fault, const QString& detail) {
        Entry& entry = entries_[fault + " — " + document.made];
        if (++entry.count <= 3)
            entry.examples << document.name +
                                  (detail.isEmpty() ? QString() : "\n        " + detail.left(300).replace('\n', " / "));
    }
    bool empty() const { return entries_.empty(); }
    QString report() const {
        QStringList lines;
        for (const auto& [key, entry] : entries_) {
            lines << QString("%1: %2 document(s)").arg(key).arg(entry.count);
            for (const QString& example : entry.examples)
                lines << "    " + example;
        }
        return lines.join('\n');
    }

private:
    struct Entry {
        int count = 0;
        QStringList examples;
    };
    std::map<QString, Entry> entries_;
};

/// A reader that guesses windows-1251 for an undeclared file says so.
bool saysItGuessed(const QString& said) {
    return said.contains("не объявлена") || said.contains("прочитан как");
}

/// A document of the reader's own kind that holds its base's values: with a construct where no reader looks, or in
/// another encoding.
bool ownSound(const Reader& reader, const CorpusDocument& document, Kind baseKind) {
    return baseKind == reader.kind() && (document.making == Making::Construct || document.making == Making::Encoding);
}

/// Judges what a reader did with a document by libxml2's verdict.
void judge(const Reader& reader, const CorpusDocument& document, Kind baseKind, const LibxmlVerdict& verdict,
           const Outcome& outcome, const QString& file, Faults& faults) {
    // Where libxml2 is of two minds only a limit of ours decides.
    if (verdict.disputed && verdict.overLimit.isEmpty())
        return;
    const bool mustRefuse = !verdict.wellFormed || verdict.doctype || !verdict.overLimit.isEmpty();
    const QString message = QString(outcome.message).replace(file, "ФАЙЛ");
    if (!outcome.taken && !message.contains(cyrillic))
        faults.add(document, "refused without a Russian message", message);
    if (const QRegularExpressionMatch english = libxmlWords.match(message);
        !outcome.taken && (english.hasMatch() || (!verdict.message.isEmpty() && message.contains(verdict.message))))
        faults.add(document, "refused in libxml2's English", message);
    if (mustRefuse) {
        if (outcome.taken) {
            if (!(verdict.wellFormedAsCp1251 && saysItGuessed(outcome.said)))
                faults.add(document, "taken, though libxml2 refuses it",
                           verdict.doctype      ? QString("a DOCTYPE")
                           : verdict.wellFormed ? "over the limit " + verdict.overLimit
                                                : Format("line %d: %s", verdict.line, verdict.message));
            return;
        }
        // A file of another kind may be refused for that first, by a reader that judges it beside its reading.
        if (baseKind != reader.kind() && !refusedAsXml(message))
            return;
        QRegularExpressionMatch place = lineAndColumn.match(message);
        if (!place.hasMatch())
            place = lineOfEncoding.match(message);
        // An unfinished construct is found where libxml2's reader stops, at the end, or where it began, by its push
        // parser, or between; a fault of the encoding has no line in libxml2's words.
        const int line = place.captured(1).toInt();
        if (!place.hasMatch())
            faults.add(document, "refused without the line and column", message);
        else if (!verdict.wellFormed && verdict.line > 0 &&
                 (line < std::min(verdict.line, verdict.pushedLine) ||
                  line > std::max(verdict.line, verdict.pushedLine)))
            faults.add(document, "refused at another line than libxml2's",
                       Format("libxml2: line %d (%d when pushed): %s; ours: %s", verdict.line, verdict.pushedLine,
                              verdict.message, message));
        if (!verdict.overLimit.isEmpty() && !message.contains(verdict.overLimit))
            faults.add(document, "refused without naming the limit " + verdict.overLimit, message);
    } else if (!outcome.taken) {
        if (ownSound(reader, document, baseKind))
            faults.add(document, "refused, though it is XML and its reader's own", message);
        else if (refusedAsXml(message))
            faults.add(document, "refused as not XML, though libxml2 takes it", message);
    }
}

struct Shard {
    const char* reader;
    int index;
    int of;
};

std::unique_ptr<Reader> makeReader(const QString& name) {
    if (name == "RegistryImport")
        return std::make_unique<RegistryImport>();
    if (name == "StoreConversion")
        return std::make_unique<StoreConversion>();
    if (name == "ForestImport")
        return std::make_unique<ForestImport>();
    if (name == "DictionaryFile")
        return std::make_unique<DictionaryFile>();
    return std::make_unique<DataFile>();
}

/// Scratch files in memory, where the system has a folder for them: the readers sync what they write to the disk,
/// which for thousands of small files would cost more than all the reading.
void scratchInMemory() {
    if (const QFileInfo memory("/dev/shm"); memory.isDir() && memory.isWritable())
        qputenv("TMPDIR", "/dev/shm");
}

/// Gives the reader a document and judges what it did, and what its refusal changed; the verdict is libxml2's.
Outcome readAndJudge(Reader& reader, const TempFolder& input, const CorpusDocument& document, Kind baseKind,
                     const LibxmlVerdict& verdict, Faults& faults) {
    const QString file = input.write(baseKind == Kind::Extract ? "Выписка.xml" : "Документ.xml", document.bytes);
    const Outcome outcome = reader.read(file);
    if (!outcome.taken && !outcome.changed.isEmpty())
        faults.add(document, "refused, but " + outcome.changed + " changed", outcome.message);
    judge(reader, document, baseKind, verdict, outcome, file, faults);
    return outcome;
}

/// A reader of the shard's kind, the corpus, a folder for the documents given to it, and the faults found.
class EveryReader : public testing::TestWithParam<Shard> {
protected:
    void SetUp() override {
        scratchInMemory();
        made_ = &shippedCorpus();
        reader_ = makeReader(GetParam().reader);
    }

    const Corpus* made_ = nullptr;
    std::unique_ptr<Reader> reader_;
    TempFolder input_;
    Faults faults_;
};

TEST_P(EveryReader, TakesExactlyWhatLibxml2Takes) {
    const Shard shard = GetParam();
    const Corpus& made = *made_;
    QElapsedTimer clock;
    clock.start();
    // What each base of the reader's kind comes to, which its sound documents must come to as well.
    std::map<int, QByteArray> contents;
    for (int base = 0; base < int(made.bases.size()); ++base)
        if (made.kinds[base] == reader_->kind() && made.bases[base].constructs) {
            const Outcome outcome = reader_->read(input_.write("Основа.xml", utf8Base(made.bases[base].bytes)));
            EXPECT_TRUE(outcome.taken) << made.bases[base].name << ": " << outcome.message;
            contents[base] = outcome.content;
        }
    int read = 0;
    for (std::size_t at = std::size_t(shard.index); at < made.documents.size(); at += std::size_t(shard.of)) {
        const CorpusDocument& document = made.documents[at];
        const LibxmlVerdict verdict = libxmlVerdict(document.bytes);
        const Outcome outcome = readAndJudge(*reader_, input_, document, made.kinds[document.base], verdict, faults_);
        ++read;
        if (outcome.taken && verdict.wellFormed && document.sameValues &&
            ownSound(*reader_, document, made.kinds[document.base]) && outcome.content != contents[document.base])
            faults_.add(document, "taken, but read otherwise than its base", {});
    }
    std::printf("%d documents in %lld ms\n", read, qint64(clock.elapsed()));
    EXPECT_TRUE(faults_.empty()) << faults_.report();
}

// Where the end of a piece that a reader feeds its judge parts a construct, the reader agrees with libxml2 as well; the
// judge does so for every construct (corpus_test.cpp), these are the few that each reader is given.
TEST_P(EveryReader, AgreesWhereverAPieceEnds) {
    const Shard shard = GetParam();
    const Corpus& made = *made_;
    const int base = 0; // the registry's extract, which the readers of extracts read in pieces
    ASSERT_TRUE(made.bases[base].pieces);
    for (int at = shard.index; at < partedDocuments(Parted::Edges); at += shard.of) {
        const CorpusDocument document = partedDocument(made.bases[base], base, at, Parted::Edges);
        readAndJudge(*reader_, input_, document, made.kinds[base], libxmlVerdict(document.bytes), faults_);
    }
    EXPECT_TRUE(faults_.empty()) << faults_.report();
}

// Each reader is given every document, in shards of its documents that run side by side.
INSTANTIATE_TEST_SUITE_P(, EveryReader,
                         testing::Values(Shard{"RegistryImport", 0, 2}, Shard{"RegistryImport", 1, 2},
                                         Shard{"StoreConversion", 0, 3}, Shard{"StoreConversion", 1, 3},
                                         Shard{"StoreConversion", 2, 3}, Shard{"ForestImport", 0, 1},
                                         Shard{"DictionaryFile", 0, 1}, Shard{"DataFile", 0, 1}),
                         [](const testing::TestParamInfo<Shard>& info) {
                             return std::string(info.param.reader) + "_" + std::to_string(info.param.index);
                         });

} // namespace
} // namespace kivo::test
