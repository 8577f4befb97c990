#pragma once

#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class XmlMemory;
struct XmlVerdict;

/// An element or attribute name, given as a literal (no conversion) or as text. Only for parameters.
class XmlName {
public:
    XmlName(const char* name) : name_(name) {}
    XmlName(const QString& name) : utf8_(name.toUtf8()), name_(utf8_.constData()) {}
    const char* utf8() const { return name_; }

private:
    QByteArray utf8_;
    const char* name_;
};

struct XmlAttribute {
    QString name;
    QString value;
};

/// A handle to an element: cheap to copy, valid while the element lives. A null handle reads as empty and ignores
/// writes, so look-ups can be chained. Names are exact and include their prefix; "children" are always elements.
/// Characters that XML cannot hold are dropped from values.
class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(pugi::xml_node node) : node_(node) {}

    explicit operator bool() const { return !node_.empty(); }
    bool operator==(const XmlNode& other) const { return node_ == other.node_; }
    pugi::xml_node raw() const { return node_; }

    QString name() const;
    /// The name without its prefix.
    QString localName() const;
    bool is(XmlName name) const;
    void rename(XmlName name) const;
    /// The names from the root down, such as "/MP/Package".
    QString path() const;

    /// The element's own text.
    QString text() const;
    const XmlNode& setText(const QString& text) const;

    bool hasAttr(XmlName name) const;
    QString attr(XmlName name, const QString& fallback = {}) const;
    const XmlNode& setAttr(XmlName name, const QString& value) const;
    /// The same of a part of a text, read where it lies.
    const XmlNode& setAttrView(XmlName name, QStringView value) const;
    void removeAttr(XmlName name) const;
    std::vector<XmlAttribute> attributes() const;

    /// Null for the root element.
    XmlNode parent() const;
    XmlNode firstChild() const;
    XmlNode lastChild() const;
    XmlNode nextSibling() const;
    XmlNode previousSibling() const;
    /// A snapshot, so the loop over it may add and remove children.
    std::vector<XmlNode> children() const;
    std::vector<XmlNode> children(XmlName name) const;
    XmlNode child(XmlName name) const;
    /// Linear in the number of children, as is childCount: not for loops.
    XmlNode childAt(int index) const;
    int childCount() const;
    /// The first element down a path of names such as "Area/Unit".
    XmlNode find(const QString& path) const;
    /// The first element of that name at any depth below, in document order.
    XmlNode descendant(XmlName name) const;
    /// The elements that an XPath expression selects; raises EgxCommonException when it is malformed.
    std::vector<XmlNode> select(const QString& xpath) const;

    XmlNode addChild(XmlName name) const;
    XmlNode addChild(XmlName name, const QString& text) const;
    /// The same with UTF-8 text that holds only characters XML allows, such as a number: nothing is checked.
    XmlNode addChildText(XmlName name, std::string_view utf8) const;
    /// Inserts before the child `before`; appends when that is null.
    XmlNode insertChild(XmlName name, XmlNode before) const;
    /// A deep copy of an element of any document, before the child `before` or last.
    XmlNode addCopy(XmlNode source, XmlNode before = {}) const;
    /// Takes the element out of its parent; handles into it become invalid.
    void remove() const;
    void removeChildren() const;

    /// The element as unindented markup.
    QString markup() const;
    /// The same bytes, as a compact document holds them.
    void write(pugi::xml_writer& sink) const;
    /// Its start tag, as a compact document holds it when the element has content; its end tag follows the rest.
    std::string startTag() const;
    std::string endTag() const;

private:
    pugi::xml_node node_;
};

/// The child of that name, created when missing.
XmlNode AddOrFindNode(XmlNode parent, XmlName name);
/// False for the characters that an XML file cannot hold (controls other than tab and line ends, U+FFFE, U+FFFF);
/// texts and attributes leave them out.
bool isXmlCharacter(QChar c);

/// The children with this Latin name in any letter case, as form descriptions and data files are read.
inline std::vector<XmlNode> childrenNamed(XmlNode parent, const char* name) {
    std::vector<XmlNode> found;
    for (XmlNode child = parent.firstChild(); child; child = child.nextSibling())
        if (qstricmp(child.raw().name(), name) == 0)
            found.push_back(child);
    return found;
}

enum class XmlSpace {
    Drop,   ///< text that is only white space vanishes
    Keep,   ///< ... unless it is an element's whole content
    Packed, ///< as Drop, for large files read through raw(): texts have no nodes, and the DOCTYPE has one
};
enum class XmlLayout { Indented, Compact };

/// How a file is read, beyond its white space.
struct XmlReading {
    XmlSpace space = XmlSpace::Drop;
    /// Comments stay in the tree, where only raw() sees them.
    bool comments = false;
    /// The encoding taken for a file that has neither a byte order mark nor a declared encoding, where a reader
    /// guesses one; a refusal then says that it was guessed. Null for XML's own UTF-8.
    const char* undeclared = nullptr;
    /// A large file is given as soon as it is parsed, while the judge still reads it: for a reader that can take
    /// back what it did with the tree, and calls awaitVerdict() before anything of it stays. The parse then takes a
    /// copy of the file's bytes, as the judge reads them beside it. Any other large file is held once: judged first,
    /// then parsed in place.
    bool verdictLater = false;
};

/// An XML document. Every file is judged by XmlJudge, and one that it refuses is refused whole; the encoding is the
/// one that its byte order mark or declaration gives. Entities are never expanded, nothing is fetched. Failures raise
/// EgxCommonException with the file, line and column. Moving it keeps handles valid.
class XmlDocument {
public:
    XmlDocument();
    explicit XmlDocument(XmlName rootName);
    XmlDocument(const XmlDocument& other);
    XmlDocument& operator=(const XmlDocument& other);
    XmlDocument(XmlDocument&&) noexcept = default;
    XmlDocument& operator=(XmlDocument&& other) noexcept;

    /// A large file is read once from disk, and judged beside the parse, on a thread of its own.
    static XmlDocument load(const QString& path, const XmlReading& reading);
    static XmlDocument load(const QString& path, XmlSpace space = XmlSpace::Drop) {
        return load(path, XmlReading{space});
    }
    /// `origin` names the source in messages.
    static XmlDocument parse(const QByteArray& bytes, const QString& origin, const XmlReading& reading);
    static XmlDocument parse(const QByteArray& bytes, const QString& origin = {}, XmlSpace space = XmlSpace::Drop) {
        return parse(bytes, origin, XmlReading{space});
    }

    XmlNode root() const;
    /// Replaces the content by an empty root element.
    XmlNode reset(XmlName rootName);
    pugi::xml_document& raw() const { return *document_; }
    /// Waits for the judge of a document read with `verdictLater`, and raises its refusal; at once for any other.
    void awaitVerdict();
    /// The encoding that the file was read in, as its byte order mark or declaration gave it; UTF-8 for a new one.
    const QString& encoding() const { return encoding_; }
    /// Whether the file declares an 8-bit encoding but holds text that reads as UTF-8 throughout: most often a file
    /// written in UTF-8 under a copied declaration, whose letters then came in garbled. XML takes such a file.
    bool looksMisdeclared() const { return misdeclared_; }

    /// XML 1.0 in UTF-8, with its declaration.
    QByteArray toBytes(XmlLayout layout = XmlLayout::Indented) const;
    /// The same bytes, piece by piece into `sink`.
    void write(pugi::xml_writer& sink, XmlLayout layout = XmlLayout::Indented) const;
    /// What precedes the root element in those bytes.
    static void writeDeclaration(pugi::xml_writer& sink);
    /// The old file survives any failure.
    void save(const QString& path, XmlLayout layout = XmlLayout::Indented) const;

private:
    /// Judges `bytes` and parses them; `raw` is the memory that they lie in, if any, which goes once they are judged.
    static XmlDocument read(const QByteArray& bytes, std::unique_ptr<XmlMemory> raw, const QString& origin,
                            const XmlReading& reading);
    /// The same for a large file's bytes in memory of the reader's own, which the document then keeps: the judge
    /// reads them first, and the parse then takes them in place.
    static XmlDocument readOwn(const QByteArray& bytes, std::unique_ptr<XmlMemory> raw, const QString& origin,
                               const XmlReading& reading);

    // Declared first, as it goes last: a large file's text and nodes lie in it.
    std::shared_ptr<XmlMemory> memory_;
    QByteArray buffer_; // parsed in place
    std::unique_ptr<pugi::xml_document> document_;
    QString encoding_ = "UTF-8";
    bool misdeclared_ = false;
    /// The judge still reading a large file, shared by copies of the document.
    std::shared_ptr<XmlVerdict> verdict_;
};

/// Judges `bytes` as XmlDocument does and, when the judge takes them, parses them into a document of pugixml's own
/// with its `options`, for models that edit pugixml's tree: parts of office files. Gives the judge's fault, "Строка
/// L, столбец C: ...", for the caller to say in which part; empty when the bytes were read.
QString parseJudged(pugi::xml_document& document, const QByteArray& bytes, unsigned options);

} // namespace kivo
