#include "platform/crypto/der.h"

#include "framework/core/errors.h"

namespace kivo::der {
namespace {

constexpr unsigned char constructed = 0x20;
constexpr unsigned char longLength = 0x80;
constexpr int deepestNesting = 64;

void require(bool sound) {
    if (!sound)
        throw EConvertError("нарушена структура ASN.1");
}

struct Extent {
    int contentBegin;
    int contentEnd;
    int end;
};

Extent measure(const QByteArray& bytes, int at, int depth) {
    const auto next = [&] {
        require(at < bytes.size());
        return static_cast<unsigned char>(bytes[at++]);
    };
    const unsigned char tag = next();
    const unsigned char lengthByte = next();
    if (lengthByte == longLength) { // indefinite: the children end with two zero bytes
        require((tag & constructed) && depth < deepestNesting);
        const int begin = at;
        while (bytes.mid(at, 2) != QByteArray(2, '\0'))
            at = measure(bytes, at, depth + 1).end;
        return {begin, at, at + 2};
    }
    qint64 length = lengthByte;
    if (lengthByte > longLength) {
        require(lengthByte - longLength <= 4);
        length = 0;
        for (int count = lengthByte - longLength; count > 0; --count)
            length = length << 8 | next();
    }
    require(length <= bytes.size() - at);
    const int end = at + static_cast<int>(length);
    return {at, end, end};
}

Element elementAt(const QByteArray& bytes, int at) {
    const Extent extent = measure(bytes, at, 0);
    return {static_cast<unsigned char>(bytes[at]),
            bytes.mid(extent.contentBegin, extent.contentEnd - extent.contentBegin), bytes.mid(at, extent.end - at)};
}

} // namespace

std::vector<Element> split(const QByteArray& bytes) {
    std::vector<Element> elements;
    for (int at = 0; at < bytes.size(); at += elements.back().whole.size())
        elements.push_back(elementAt(bytes, at));
    return elements;
}

Element first(const QByteArray& bytes, Tag tag) {
    Element element = elementAt(bytes, 0);
    require(element.tag == tag);
    return element;
}

QByteArray wrap(Tag tag, const QByteArray& content) {
    QByteArray length;
    for (int rest = content.size(); rest > 0 || length.isEmpty(); rest >>= 8)
        length.prepend(static_cast<char>(rest & 0xFF));
    if (content.size() >= longLength)
        length.prepend(static_cast<char>(longLength | length.size()));
    return static_cast<char>(tag) + length + content;
}

} // namespace kivo::der
