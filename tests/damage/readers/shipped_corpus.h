#pragma once

// The corpus made of the product's own examples, an invented extract and the agencies' published files.

#include "tests/damage/readers/xml_corpus.h"

#include <vector>

namespace kivo::test {

/// What kind of file a base is, which tells the reader that must take its sound documents.
enum class Kind { Extract, Forest, Dictionary, DataFile, Other };

struct Corpus {
    std::vector<CorpusBase> bases;
    std::vector<Kind> kinds; ///< of each base
    std::vector<CorpusDocument> documents;
};

constexpr unsigned corpusSeed = 51;

/// Made once a process: the shipped examples (the extract, the data files, the dictionaries, the forestry documents
/// as the export writes them), an invented extract and, where they lie beside the repository, the agencies' files.
const Corpus& shippedCorpus();

/// Whether a reader (or "XmlJudge", the judge that they all ask) still answers wrongly for the documents made like
/// this one, which are then left out of its assertions until it is mended (a refusal must still leave everything as
/// it was).
bool leftOut(const QString& reader, const CorpusDocument& document);

} // namespace kivo::test
