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

} // namespace
} // namespace kivo::test
