#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstddef>
#include <memory>

namespace kivo {

/// The limits that every reader of XML keeps, named in the message of a file that passes one.
struct XmlLimits {
    /// Levels of nested elements below the root, as libxml2 counts them.
    static constexpr int depth = 256;
    /// Bytes of an element's, attribute's or instruction's name, in UTF-8: of each part around a colon.
    static constexpr int name = 50000;
    /// Bytes of one text between two tags, of an attribute's value, a comment or an instruction.
    static constexpr int text = 10000000;
};

/// The verdict of libxml2 on whether bytes are a well-formed XML document in the encoding that they declare, fed
/// piece by piece as they are read (its push parser with no tree). The byte order mark and the declaration decide the
/// encoding; a DOCTYPE is refused, nothing external is opened and no entity is expanded; the limits are XmlLimits'.
/// Namespaces are not judged: a prefix without a declaration is a matter for the schema.
class XmlJudge {
public:
    /// `origin` names the file in messages. `undeclared` is the encoding taken for a file that has neither a byte
    /// order mark nor an encoding in its declaration, where a reader guesses one; null for XML's UTF-8.
    explicit XmlJudge(const QString& origin, const char* undeclared = nullptr);
    ~XmlJudge();
    XmlJudge(const XmlJudge&) = delete;
    XmlJudge& operator=(const XmlJudge&) = delete;

    /// False once a fault is found; the pieces after it are not read.
    bool feed(const char* data, std::size_t size);
    /// The end of the input; false when the document is not whole or a fault was found before.
    bool finish();
    bool failed() const;
    /// "Строка L, столбец C: <the fault in words a user can act on>."; empty while none is found.
    QString fault() const;
    int line() const;
    int column() const;
    /// The encoding that the mark or the declaration decided, or the guess; "UTF-8" when neither says.
    QString encoding() const;
    /// Whether the encoding is the guess given to the constructor.
    bool guessed() const;
    QString origin() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// The bytes that every reader feeds the judge first, whose declaration decides how the rest is decoded, and the
/// pieces that it feeds the rest in.
inline constexpr std::size_t judgedHead = std::size_t(1) << 16;
inline constexpr std::size_t judgedPiece = std::size_t(1) << 20;

/// Feeds the judge the bytes of [from, size) in those pieces, as every reader of a file or a part feeds it, until it
/// fails, or until `stop` is set (checked before each piece). Does not finish.
void feedInPieces(XmlJudge& judge, const char* data, std::size_t size, std::size_t from = 0,
                  const std::atomic<bool>* stop = nullptr);

/// The message of a refused file: "Файл «f.xml» не является правильным XML. Строка 2, столбец 47: ...".
QString refusalOf(const XmlJudge& judge);

/// The same judge over whole bytes; a refused file raises EgxCommonException with refusalOf's message. Gives the
/// encoding that was decided.
QString judgeXml(const QByteArray& bytes, const QString& origin, const char* undeclared = nullptr);

} // namespace kivo
