#pragma once

#include "framework/core/xml.h"

#include <QStringList>

#include <functional>
#include <memory>

/// Reads a registry XML file element by element, libxml2's parser fed a chunk at a time, without the network and
/// without entities; a record that is read whole becomes a subtree of a small document of its own. Memory follows the
/// largest record, not the file. UTF-8, with or without its mark, and windows-1251 are read, declared or not. The
/// parser runs a few chunks ahead on a thread of its own; everything the reader gives is given on the caller's thread.
namespace kivo::conversion {

/// The encoding to read a file in when it declares none that it keeps: windows-1251 for bytes that are no UTF-8;
/// null when the file says its encoding or its first bytes are UTF-8.
const char* sniffedEncoding(const QByteArray& head);

/// How libxml2 is asked to read: without the network, and without entities (a document type declaration stops the
/// parse before one can be declared, and the predefined ones and character references are what is left).
constexpr int xmlReadOptions = 2048 | 16384 | 2; // XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOENT
/// As deep as the reader goes, as libxml2's own tree would.
constexpr int xmlMaximumDepth = 256;
/// The largest text that libxml2 puts in a tree.
constexpr size_t xmlMaximumText = 10'000'000;

/// Why a file is not read: what the reader and the check of a file find alike.
enum class TgxXMLFault { none, broken, doctype, entity, depth, hugeText };
/// Raises the finding in the reader's words; `parserError`, the parser's first message, tells best where a file is
/// broken.
[[noreturn]] void raiseXMLFault(TgxXMLFault fault, const QString& origin, const QString& parserError);

class TgxXMLSeqParser {
public:
    TgxXMLSeqParser();
    ~TgxXMLSeqParser();
    TgxXMLSeqParser(const TgxXMLSeqParser&) = delete;
    TgxXMLSeqParser& operator=(const TgxXMLSeqParser&) = delete;

    /// Raises EgxCommonException when the file cannot be opened.
    void open(const QString& path);
    void openBytes(const QByteArray& bytes, const QString& origin);
    void close();
    bool isOpen() const;

    /// The processing instructions before the document element, then that element; null when there is none.
    XmlNode ReadRootElement(const std::function<void(const QString& target, const QString& content)>& instruction);

    /// The next element in document order, with its attributes but without its content; false at the end.
    /// `outElementIsOpen` tells an element with content, which the path then holds. Raises EgxCommonException on
    /// malformed XML, a document type declaration or an entity.
    bool ReadNextChildElementHeader(XmlNode& outNode, bool& outElementIsOpen);
    /// Reads the whole content of the element just read into `node`, and goes on after its end.
    void ReadAllChildNodes(XmlNode node);
    bool Eof() const { return eof_; }

    /// The names of the open elements, "/a/b", as the document writes them.
    QString NodePathAsString() const;
    qint64 StreamSize() const { return size_; }
    /// Approximate: the bytes that the parser has taken.
    qint64 StreamPosition() const;

private:
    struct State;
    bool advance();
    [[noreturn]] void fail(TgxXMLFault fault) const;

    void push(const QString& name);
    void pop();

    std::unique_ptr<State> state_;
    QString path_;             // "/a/b"
    std::vector<int> lengths_; // of the path before each open element
    qint64 size_ = 0;
    bool eof_ = true;
    bool lastOpen_ = false; // the header read last is of an element with content, yet to be read
    QString origin_;
};

} // namespace kivo::conversion
