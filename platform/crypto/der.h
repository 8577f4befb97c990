#pragma once

#include <QByteArray>

#include <vector>

/// Just enough of ASN.1 (ITU-T X.690) to take a signature file apart and splice it without re-encoding its parts.
namespace kivo::der {

enum Tag : unsigned char {
    Integer = 0x02,
    Identifier = 0x06,
    Sequence = 0x30,
    Set = 0x31,
    Context0 = 0xA0,
};

struct Element {
    unsigned char tag = 0;
    QByteArray content;
    /// Header and content, as they stood.
    QByteArray whole;
};

/// The elements that follow one another in `bytes`; definite and indefinite lengths. Raises EConvertError.
std::vector<Element> split(const QByteArray& bytes);
/// The element at the start of `bytes`, which must have that tag.
Element first(const QByteArray& bytes, Tag tag);
QByteArray wrap(Tag tag, const QByteArray& content);

} // namespace kivo::der
