#pragma once

#include "framework/conversion/core/seq_parser.h"

#include <QString>

#include <array>
#include <string>
#include <vector>

class QTextCodec;

/// The rules of XML that a file must keep for what the scanner reads of it to be taken, checked over its bytes as
/// they come: tags balanced and their names matching, attributes quoted and each once in a tag, only the predefined
/// references and characters' ones, no '<' or '&' out of place, characters of the encoding (UTF-8, or the 8-bit one
/// that the file is read in), one document element with nothing but white space, comments and instructions around
/// it, and a declaration of the proper form at the start only. A document type ends the check as the reader would
/// end its reading; so do elements nested too deep and a text too long.
namespace kivo::conversion {

/// How many bytes at the end of `bytes` begin a UTF-8 character that goes on after them.
size_t unfinishedUtf8Tail(const char* bytes, size_t size);

class TgxXMLWellFormedness {
public:
    /// `codec` is the 8-bit encoding of the file; null for UTF-8.
    explicit TgxXMLWellFormedness(QTextCodec* codec);

    /// The next bytes of the file; each piece but the last ends at the end of a character. False once a fault is
    /// found.
    bool feed(const char* bytes, size_t size);
    /// The end of the file; false when the document is not whole.
    bool finish();

    TgxXMLFault fault() const { return fault_; }
    /// Whether the check met what it does not decide, and the parser is to read the file.
    bool undecided() const { return undecided_; }
    /// Where the fault lies, in bytes from the file's start.
    qint64 faultAt() const { return faultAt_; }
    /// What the fault is, without where it lies.
    const QString& what() const { return what_; }

private:
    enum class State : unsigned char {
        text,    // between tags, or around the document element
        markup,  // after '<'
        bang,    // after "<!"
        comment, // in a comment
        cdata,   // in a character section
        instructionTarget,
        instruction,
        instructionEnd, // after a '?' that must end the instruction
        startName,
        inTag, // after the name or an attribute
        attributeName,
        beforeEquals,
        afterEquals,
        value,
        emptyEnd, // after the '/' of "/>"
        endName,
        afterEndName,
        reference, // after '&'
    };

    bool pieceOf(const char* bytes, size_t size);
    bool fail(TgxXMLFault fault, const unsigned char* at, const QString& what);
    bool fail(const unsigned char* at, const QString& what) { return fail(TgxXMLFault::broken, at, what); }
    /// The character at `at`, its bytes passed; -1 when the bytes are none of the encoding.
    int character(const unsigned char*& at, const unsigned char* end) const;
    bool declaration(const unsigned char*& at, const unsigned char* end);
    bool startElement(const unsigned char* at);
    bool endElement(const unsigned char* at);
    bool attributeNamed(const unsigned char* at);
    bool referenced(const unsigned char* at);
    /// Adds the text from `from` to `at` to the element's; false, with the fault, once it is too long.
    bool counted(const unsigned char* from, const unsigned char* at);
    /// The text of what is collected, for a message.
    QString text(const std::string& bytes) const;
    /// The name of the attribute being read, for a message.
    QString lastAttribute() const { return text(attributes_[attributeCount_ - 1]); }

    QTextCodec* codec_;
    std::array<int, 128> high_{}; // the characters of an 8-bit encoding's upper half, -1 where it has none
    State state_ = State::text;
    bool started_ = false;                // the declaration, if any, has been read
    bool rootSeen_ = false;               // the document element has begun
    const unsigned char* base_ = nullptr; // the piece's start, and where it lies in the file
    qint64 offset_ = 0;
    TgxXMLFault fault_ = TgxXMLFault::none;
    qint64 faultAt_ = -1;
    QString what_;
    bool undecided_ = false;
    bool bom_ = false;

    std::vector<std::string> open_; // the names of the open elements, kept for their room
    size_t depth_ = 0;
    std::string name_;                    // the name or reference being read
    std::vector<std::string> attributes_; // of the tag being read, kept for their room
    size_t attributeCount_ = 0;
    unsigned char quote_ = 0;
    bool inValue_ = false;                // the reference being read is in a value
    int brackets_ = 0;                    // "]" met in a row in text or a character section
    int dashes_ = 0;                      // "-" met in a row in a comment
    bool question_ = false;               // an instruction's last byte was '?'
    bool spaced_ = false;                 // white space since the tag's name or its last attribute
    std::array<unsigned char, 2> tail_{}; // the last two bytes of the piece before, the last first
    size_t textRun_ = 0;                  // the bytes of the text being read
    std::string bang_;                    // what follows "<!", until it is told apart
    std::string head_;                    // the file's start, held until the declaration is whole
};

} // namespace kivo::conversion
