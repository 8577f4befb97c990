#include "framework/core/xml_judge.h"
#include "tests/damage/readers/libxml_verdict.h"
#include "tests/damage/readers/shipped_corpus.h"
#include "tests/support/test.h"

namespace kivo::test {
namespace {

TEST(XmlCorpus, HoldsEnoughDocumentsOfBothVerdictsSomeOverTheFirstPiece) {
    const Corpus& made = shippedCorpus();
    int refused = 0, disputed = 0, large = 0;
    for (const CorpusDocument& document : made.documents) {
        const LibxmlVerdict verdict = libxmlVerdict(document.bytes);
        refused += !verdict.wellFormed;
        disputed += verdict.disputed;
        large += document.bytes.size() > corpusPiece;
    }
    const int documents = int(made.documents.size());
    std::printf("%d documents: libxml2 refuses %d and is of two minds on %d; %d are over %d bytes\n", documents,
                refused, disputed, large, corpusPiece);
    EXPECT_GE(documents, 5000);
    EXPECT_GT(refused, documents / 4);
    EXPECT_GT(documents - refused, documents / 4);
    EXPECT_GT(large, 20);
    // The same seed, the same documents.
    const std::vector<CorpusDocument> again = xmlCorpus(made.bases, corpusSeed);
    ASSERT_EQ(again.size(), made.documents.size());
    EXPECT_EQ(again[again.size() / 2].bytes, made.documents[again.size() / 2].bytes);
}

/// The judge's verdict on bytes fed a head of the given size, then pieces of the given size.
bool judgeTakes(const QByteArray& bytes, int head, int piece) {
    XmlJudge judge("Документ.xml");
    for (int at = 0, size = head; at < bytes.size(); at += size, size = piece)
        if (!judge.feed(bytes.constData() + at, std::size_t(std::min(size, int(bytes.size()) - at))))
            return false;
    return judge.finish();
}

struct Feeding {
    int head;
    int piece;
};

/// Adds to `disagreements` each feeding in which the judge's verdict on the document is not libxml2's on it whole.
void compare(const CorpusDocument& document, std::initializer_list<Feeding> feedings, QStringList& disagreements) {
    const LibxmlVerdict verdict = libxmlVerdict(document.bytes);
    if (verdict.disputed && verdict.overLimit.isEmpty())
        return;
    const bool takes = verdict.wellFormed && !verdict.doctype && verdict.overLimit.isEmpty();
    for (const Feeding& feeding : feedings)
        if (judgeTakes(document.bytes, feeding.head, feeding.piece) != takes)
            disagreements << QString("%1, after a head of %2 in pieces of %3: libxml2 %4 it")
                                 .arg(document.name)
                                 .arg(feeding.head)
                                 .arg(feeding.piece)
                                 .arg(takes ? "takes" : "refuses");
}

// The judge that every reader asks agrees with libxml2 on every document however the file is cut into pieces: as
// the conversion reads it, and in small odd pieces that split characters and markup anywhere.
TEST(XmlCorpus, TheJudgeAgreesWithLibxml2InPiecesOfAnySize) {
    QStringList disagreements;
    for (const CorpusDocument& document : shippedCorpus().documents)
        compare(document, {{corpusPiece, corpusPiece}, {4093, 4093}}, disagreements);
    EXPECT_TRUE(disagreements.isEmpty()) << disagreements.size() << " disagreements:\n"
                                         << disagreements.mid(0, 60).join('\n').toStdString();
}

// Every construct, wherever an end of a piece that a reader feeds the judge parts it, is judged as libxml2 judges it
// whole: fed as a document is (its head, then pieces of 1 MB) and as the conversion feeds it (pieces of 1 MB).
TEST(XmlCorpus, TheJudgeAgreesWithLibxml2WhereverAReadersPieceEnds) {
    const Corpus& made = shippedCorpus();
    QStringList disagreements;
    for (int at = 0; at < partedDocuments(Parted::Every); ++at)
        compare(partedDocument(made.bases[0], 0, at, Parted::Every),
                {{1 << 16, corpusPiece}, {corpusPiece, corpusPiece}}, disagreements);
    EXPECT_TRUE(disagreements.isEmpty()) << disagreements.size() << " disagreements:\n"
                                         << disagreements.mid(0, 60).join('\n').toStdString();
}

} // namespace
} // namespace kivo::test
