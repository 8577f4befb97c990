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
    [[noreturn]] void fail(const QString& what) const;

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
