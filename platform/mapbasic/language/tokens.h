#pragma once

#include <QString>

#include <vector>

namespace kivo::mapbasic {

/// Raises EMapBasicError.
[[noreturn]] void fail(const QString& message);

struct Token {
    enum class Kind { End, Word, Number, Text, Sign };

    Kind kind = Kind::End;
    QString text; ///< of a string, without its quotes
};

/// The tokens of one statement, read from left to right. Keywords match in any letter case.
class Tokens {
public:
    /// A statement ends where a line begins without indentation. "'" and "!" begin a comment.
    static std::vector<Tokens> statementsOf(const QString& source);

    const Token& peek(size_t ahead = 0) const;
    Token take();
    bool atEnd() const { return position_ == tokens_.size(); }

    /// Whether these keywords or signs, separated by blanks, come next.
    bool sees(const char* phrase) const { return match(phrase) > 0; }
    /// The same, and takes them.
    bool accept(const char* phrase);
    void expect(const char* phrase);
    QString name();
    /// Statements call it before they change anything.
    void expectEnd() const;
    /// Passes over one token, or over a whole bracket.
    void skip();
    [[noreturn]] void unexpected() const;

private:
    size_t match(const char* phrase) const;

    std::vector<Token> tokens_;
    size_t position_ = 0;
};

} // namespace kivo::mapbasic
