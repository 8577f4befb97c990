#include "platform/mapbasic/language/tokens.h"

#include "framework/core/text.h"
#include "platform/mapbasic/server.h"

#include <cstring>

namespace kivo::mapbasic {
namespace {

class Scanner {
public:
    explicit Scanner(const QString& source) : source_(source) {}

    /// Passes over blanks and comments; false at the end of the text.
    bool findToken() {
        for (bool comment = false; at_ < source_.size(); ++at_) {
            comment = (comment || current() == '\'' || current() == '!') && !isLineEnd(current());
            if (!comment && current() > ' ')
                return true;
        }
        return false;
    }

    bool atLineStart() const { return at_ == 0 || isLineEnd(source_[at_ - 1]); }

    Token token() {
        if (current() == '"')
            return {Token::Kind::Text, string()};
        const int start = at_;
        const Token::Kind kind = pass();
        return {kind, source_.mid(start, at_ - start)};
    }

private:
    static bool isLineEnd(QChar c) { return c == '\n' || c == '\r'; }
    QChar current(int ahead = 0) const { return at_ + ahead < source_.size() ? source_[at_ + ahead] : QChar(); }

    Token::Kind pass() {
        if (current().isDigit() || (current() == '.' && current(1).isDigit())) {
            passNumber();
            return Token::Kind::Number;
        }
        if (current().isLetterOrNumber() || current() == '_' || current() == '~') {
            while (current().isLetterOrNumber() || current() == '_' || current() == '~' || current() == '$')
                ++at_;
            return Token::Kind::Word;
        }
        const bool pair =
            (current() == '<' && current(1) == '>') || ((current() == '<' || current() == '>') && current(1) == '=');
        at_ += pair ? 2 : 1;
        return Token::Kind::Sign;
    }

    void passNumber() {
        while (current().isDigit() || current() == '.')
            ++at_;
        const int sign = current(1) == '-' || current(1) == '+';
        if (current().toLower() == 'e' && current(1 + sign).isDigit()) {
            at_ += 1 + sign;
            while (current().isDigit())
                ++at_;
        }
    }

    QString string() {
        QString text;
        for (++at_; at_ < source_.size() && !isLineEnd(current()); ++at_) {
            if (current() == '"') {
                ++at_;
                if (current() != '"')
                    return text;
            }
            text += current();
        }
        fail(Format("Не закрыта кавычка перед [%s].", text));
    }

    const QString& source_;
    int at_ = 0;
};

} // namespace

void fail(const QString& message) {
    throw EMapBasicError(message);
}

std::vector<Tokens> Tokens::statementsOf(const QString& source) {
    std::vector<Tokens> statements;
    for (Scanner scanner(source); scanner.findToken();) {
        if (statements.empty() || scanner.atLineStart())
            statements.emplace_back();
        statements.back().tokens_.push_back(scanner.token());
    }
    return statements;
}

const Token& Tokens::peek(size_t ahead) const {
    static const Token end;
    return position_ + ahead < tokens_.size() ? tokens_[position_ + ahead] : end;
}

Token Tokens::take() {
    if (atEnd())
        unexpected();
    return tokens_[position_++];
}

size_t Tokens::match(const char* phrase) const {
    for (size_t count = 1;; ++count) {
        const size_t length = std::strcspn(phrase, " ");
        const Token& token = peek(count - 1);
        if (token.kind == Token::Kind::Text || size_t(token.text.size()) != length ||
            token.text.compare(QLatin1String(phrase, int(length)), Qt::CaseInsensitive) != 0)
            return 0;
        if (!phrase[length])
            return count;
        phrase += length + 1;
    }
}

bool Tokens::accept(const char* phrase) {
    const size_t count = match(phrase);
    position_ += count;
    return count > 0;
}

void Tokens::expect(const char* phrase) {
    if (!accept(phrase))
        fail(Format("Найдено [%s], а ожидается [%s].", peek().text, phrase));
}

QString Tokens::name() {
    if (peek().kind != Token::Kind::Word)
        fail(Format("Найдено [%s], а ожидается имя.", peek().text));
    return take().text;
}

void Tokens::expectEnd() const {
    if (!atEnd())
        unexpected();
}

void Tokens::skip() {
    int depth = 0;
    do {
        depth += int(sees("(")) - int(sees(")"));
        take();
    } while (depth > 0);
}

void Tokens::unexpected() const {
    fail(atEnd() ? QString("Команда не закончена.") : Format("Неожиданное [%s] в команде.", peek().text));
}

} // namespace kivo::mapbasic
