#pragma once

// Documents made from a few files by placing into them what XML allows and what it forbids, by writing them in other
// encodings, and by cutting and flipping them: the same documents for the same seed.

#include <QByteArray>
#include <QString>

#include <vector>

namespace kivo::test {

/// A file that documents are made from, as it lies on disk.
struct CorpusBase {
    QString name;
    QByteArray bytes;
    /// Constructs are placed in it and it is written in other encodings; otherwise (a large file) it is only cut and
    /// flipped.
    bool constructs = true;
    /// Some constructs are also placed at the edges of the first piece that a conversion reads.
    bool pieces = false;
};

/// How a document was made, which tells what a reader of the base's kind may answer when the document is XML.
enum class Making {
    Construct, ///< a construct placed where no reader looks (an attribute, a comment, an instruction, the prolog):
               ///< the reader takes the document whenever it is XML
    Encoding,  ///< the base written again in another encoding, or under another declaration: the same
    Element,   ///< a construct inside an element of its own between the base's elements: XML or not, the reader
               ///< may refuse the unknown element
    Relabel,   ///< the bytes under another encoding's name: XML or not, the values may come in garbled
    Damage,    ///< cut or flipped, or no document at all: XML or not, the values may be anything
};

struct CorpusDocument {
    QString name; ///< the base, what was done and where, to name a failure
    QString made; ///< what was done, without the base and the place: the construct, the encoding, the damage
    int base = 0; ///< the index of its base
    Making making = Making::Construct;
    /// A sound one holds its base's values: it is the base in another encoding, or its construct lies outside the
    /// root's content (in the prolog, the root's start tag, after the root) or is a comment or an instruction. A
    /// construct inside the content may be kept, as a reader keeps a subtree whole.
    bool sameValues = false;
    QByteArray bytes;
};

/// The conversion of extracts reads a file in pieces of this size.
constexpr int corpusPiece = 1 << 20;

/// Every construct in every base at several places, some of them also at the edges of the first read piece (so
/// those documents are a little over `corpusPiece`), each base in the encodings and declarations that XML knows, and
/// `damages` cuts and byte flips of each base.
std::vector<CorpusDocument> xmlCorpus(const std::vector<CorpusBase>& bases, unsigned seed, int damages = 12);

/// Which constructs partedDocument moves to where a piece ends: every one but the declarations and the large ones, or
/// those that are also put at the edges of the first piece.
enum class Parted { Every, Edges };

/// How many documents partedDocument makes.
int partedDocuments(Parted which);

/// A construct placed to begin from 4 bytes before to 4 bytes after an end of a piece that a reader feeds its judge
/// (64 KB, 1 MB and their sum), in a document over 1 MB made from the base: one at a time, being many and large.
CorpusDocument partedDocument(const CorpusBase& base, int baseIndex, int index, Parted which);

/// The text of a base, which declares its encoding or is UTF-8, in UTF-8 under `<?xml version="1.0"
/// encoding="UTF-8"?>`.
QByteArray utf8Base(const QByteArray& bytes);

} // namespace kivo::test
