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

} // namespace kivo::test
