#pragma once

#include "framework/core/xml.h"

#include <QFile>
#include <QTextCodec>

#include <future>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// Reads a registry XML file for its analysis, element by element as the sequential parser gives them, straight from
/// the file's bytes: a header is made from its tag alone, and an element read whole is parsed from its own bytes. It
/// takes only plain documents in UTF-8 or an 8-bit encoding: at anything else (another encoding, a document type,
/// an entity of its own, broken markup) it says `Unsure`, and the parser, which checks every rule, reads the file.
namespace kivo::conversion {

class TgxXMLScanner {
public:
    /// Thrown where the scanner cannot be sure that it reads as the parser would.
    struct Unsure {};

    TgxXMLScanner();
    ~TgxXMLScanner();
    TgxXMLScanner(const TgxXMLScanner&) = delete;
    TgxXMLScanner& operator=(const TgxXMLScanner&) = delete;

    /// False when the file cannot be read, is larger than the scanner holds, or is in an encoding that it does not
    /// read.
    bool open(const QString& path);

    /// The next element in document order, with its attributes but without its content; false at the end.
    bool ReadNextChildElementHeader(XmlNode& outNode, bool& outElementIsOpen);
    /// The element of the header read last, whole; its node replaces the header's.
    XmlNode ReadAllChildNodes();
    bool Eof() const { return eof_; }
    /// "/a/b" of the open elements, with their prefixes.
    QString NodePathAsString() const { return path_.isEmpty() ? QString("/") : path_; }
    qint64 StreamPosition() const { return static_cast<qint64>(at_); }

private:
    struct Open {
        std::string_view name;
        int pathLength;
    };
    /// A name as UTF-8 and as text, made once for the document.
    struct Name {
        std::string utf8;
        QString text;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>()(bytes); }
    };

    const Name& named(std::string_view bytes);
    std::string attributeValue(std::string_view bytes) const;

    size_t skipMarkup(size_t at) const;
    size_t tagEnd(size_t at, bool& empty) const;
    void checkText(size_t from, size_t to) const;
    QByteArray utf8(std::string_view bytes) const;

    QByteArray bytes_;
    const char* data_ = nullptr;
    size_t size_ = 0;
    size_t at_ = 0;
    QTextCodec* codec_ = nullptr;   // null for UTF-8
    std::future<bool> utf8Checked_; // whether the bytes are all UTF-8
    bool eof_ = true;
    bool rootSeen_ = false;
    std::vector<Open> open_;
    QString path_;
    size_t lastStart_ = 0, lastContent_ = 0; // the tag and the content of the header read last
    bool lastOpen_ = false;
    std::unordered_map<std::string, Name, NameHash, std::equal_to<>> names_;
    unsigned headers_ = 0;
    XmlDocument header_;
    XmlDocument whole_;
    QByteArray wholeBytes_; // parsed in place into `whole_`
};

} // namespace kivo::conversion
