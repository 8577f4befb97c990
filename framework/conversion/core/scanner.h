#pragma once

#include "framework/core/xml.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// Reads a registry XML file element by element, straight from its bytes: a header is made from its tag alone, and an
/// element read whole is parsed from its own bytes by pugixml. Whether the file is XML at all is libxml2's to say: the
/// file is read once, a piece at a time on a thread of its own, and each piece is given to libxml2's judge before the
/// scanner sees it, so that what is read of a file that the judge refuses goes no further than the judge's refusal.
/// The judge also tells the encoding: a file in any other than UTF-8 is turned into UTF-8 as it is read. Memory
/// follows the largest element read whole.
namespace kivo::conversion {

class TgxXMLScanner {
public:
    TgxXMLScanner();
    ~TgxXMLScanner();
    TgxXMLScanner(const TgxXMLScanner&) = delete;
    TgxXMLScanner& operator=(const TgxXMLScanner&) = delete;

    /// Begins reading the file, each piece judged, or only its start, which tells the encoding. Raises
    /// EgxCommonException when the file cannot be opened. Any reading after raises the judge's refusal as soon as it is
    /// known, and, judged whole, the end of the file is given only once the judge has found the document whole. Where
    /// the scanner cannot read a file judged only at its start, the judge reads it whole, and tells what is wrong.
    void open(const QString& path, bool judgedWhole = true);
    /// The encoding that the judge tells the file is in, once it has read its start.
    QString Encoding() const;
    /// Called with the target and the content of each processing instruction before the document element.
    std::function<void(const QString& target, const QString& content)> OnInstruction;

    /// The next element in document order, with its attributes but without its content; false at the end. The node
    /// stays valid until the next header.
    bool ReadNextChildElementHeader(XmlNode& outNode, bool& outElementIsOpen);
    /// The element of the header read last, whole, in a node of its own that stays valid until the next read.
    XmlNode ReadAllChildNodes();
    /// The same, parsed into `document` in place in `bytes`, which it then needs.
    XmlNode ReadAllChildNodes(XmlDocument& document, QByteArray& bytes);
    /// The same, parsed as the last child of `parent`, whose document keeps a copy of the bytes.
    XmlNode AppendAllChildNodes(pugi::xml_node parent);
    /// Makes what a reader needs of an element from its bytes, which it is given whole, its start tag first: true when
    /// it appended that to `parent` as an element of its own, false when it appended nothing and the element is to be
    /// parsed whole instead. It may be called on any thread.
    using Digest = std::function<bool(std::string_view bytes, pugi::xml_node parent)>;
    /// AppendAllChildNodes, with what `digest` makes of the element in its place where it makes anything.
    XmlNode AppendDigestOfChildNodes(pugi::xml_node parent, const Digest& digest);
    bool Eof() const { return eof_; }
    /// "/a/b" of the open elements, with their prefixes.
    QString NodePathAsString() const { return NodePath(); }
    /// The same, kept as long as the scanner is.
    const QString& NodePath() const {
        static const QString top("/");
        const QString& path = open_.empty() ? root_.path : open_.back().path->path;
        return path.isEmpty() ? top : path;
    }
    /// The bytes of the file read so far.
    qint64 StreamPosition() const;
    /// After a failure of what the file was read for: has the judge read the rest of the file, or all of it when it
    /// judged only the start, and raises its refusal when the file is no XML. May be called from any thread.
    void RaiseRefusal();

private:
    class Reader;
    /// Thrown where what is being read goes on beyond the bytes at hand: more are read, and it is read again.
    struct Short {};
    /// Thrown where the bytes are not what the scanner reads: a file that the judge refuses, or a document type, which
    /// is not read; `reason` tells which, for when the judge has passed the file.
    struct Unsure {
        const char* reason = "разметка, которую программа не читает";
    };
    /// Raises the judge's refusal, else the reason; never returns.
    [[noreturn]] void refuse(const Unsure& unsure);
    /// A name as UTF-8 and as text, made once for the document, with the header element that carries it.
    struct Name {
        std::string raw; // as the file writes it
        std::string utf8;
        QString text;
        QString step; // "/" and the text, as the path adds it
        pugi::xml_node header;
        unsigned generation = 0; // of the header document that holds `header`
    };
    /// A path of open elements, made once for the document and shared by every element it leads to.
    struct Path {
        QString path;
        std::unordered_map<const Name*, std::unique_ptr<Path>> next; // by the name of the element opened in it
    };
    struct Open {
        const Name* name;
        Path* path;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>()(bytes); }
    };

    bool nextHeader(XmlNode& outNode, bool& outElementIsOpen);
    // nextHeader's steps: an end tag at `tag`, a start tag at `tag` with what it gives, the attributes of a start tag.
    void closeElement(size_t tag);
    void openElement(size_t tag, XmlNode& outNode, bool& outElementIsOpen);
    void readAttributes(pugi::xml_node element, size_t at, size_t last);
    void instruction(size_t at, size_t end) const;
    /// The end of the element of the header read last, and the scan past it.
    size_t elementEnd();
    void passElement(size_t end);
    size_t plainEnd();
    size_t wholeEnd();
    /// Moves what is still needed to the start and adds the next piece of the file; false at its end.
    bool refill();
    [[noreturn]] void ranOut() const;
    pugi::xml_node headerOf(Name& name);

    Name& named(std::string_view bytes);
    std::string attributeValue(std::string_view bytes) const;

    size_t skipMarkup(size_t at) const;
    size_t tagEnd(size_t at, bool& empty) const;
    void checkText(size_t from, size_t to) const;

    std::unique_ptr<Reader> reader_;
    QByteArray bytes_;     // the window of the file at hand, from `base_` on
    char* data_ = nullptr; // its bytes, and how many
    size_t size_ = 0;
    qint64 base_ = 0;       // where the window begins in the file
    bool complete_ = false; // the window reaches the end of the file
    size_t at_ = 0;         // in the window
    /// Where the pieces end in the bytes that the scanner reads and in the file, for a file read in another encoding.
    struct PieceEnd {
        qint64 scanned;
        qint64 file;
    };
    std::deque<PieceEnd> pieceEnds_;
    QString origin_;
    bool eof_ = true;
    bool rootSeen_ = false;
    std::vector<Open> open_;
    Path root_;
    size_t lastStart_ = 0, lastContent_ = 0; // the tag and the content of the header read last
    bool lastOpen_ = false;
    size_t walkAt_ = 0; // how far the end of the element read whole has been looked for, and at what depth
    int walkDepth_ = 0;
    mutable size_t ampFrom_ = 0, ampAt_ = 0; // no '&' lies between them; the one after, if any, at `ampAt_`
    std::unordered_map<std::string, Name, NameHash, std::equal_to<>> names_;
    std::array<Name*, 64> recent_{};
    unsigned generation_ = 1;
    unsigned attributed_ = 0; // headers given attributes since the header document was made
    XmlDocument header_;
    XmlDocument whole_;
    QByteArray wholeBytes_; // the element read last as UTF-8, parsed in place into `whole_`
};

} // namespace kivo::conversion
