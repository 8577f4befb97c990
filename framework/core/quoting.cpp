#include "framework/core/quoting.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"

namespace kivo {

QString pythonString(const QString& text) {
    QString literal = "'";
    for (const QChar c : text) {
        if (c == '\\' || c == '\'')
            literal += QString('\\') + c;
        else if (c.category() == QChar::Other_Control)
            literal += Format("\\x%.2x", c.unicode());
        else
            literal += c;
    }
    return literal + '\'';
}

QString mapBasicString(const QString& text) {
    QString expression;
    for (const QChar c : quotedText(text, '"'))
        expression += c < ' ' ? Format("\" + Chr$(%d) + \"", c.unicode()) : QString(c);
    return expression;
}

QString mapBasicName(const QString& text) {
    QString name = text;
    for (QChar& c : name) {
        if (!c.isLetterOrNumber())
            c = '_';
    }
    return name.isEmpty() || name[0].isDigit() ? '_' + name : name;
}

QString quotedText(const QString& text, QChar quote) {
    return quote + QString(text).replace(quote, QString(2, quote)) + quote;
}

QString sqlString(const QString& text) {
    return quotedText(text, '\'');
}

bool isSqlName(const QString& text) {
    if (text.isEmpty() || text[0].isDigit())
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber() || c == '_'; });
}

QString sqlName(const QString& text) {
    if (!isSqlName(text))
        throw EgxException(Format("Имя \"%s\" недопустимо в SQL: разрешены буквы, цифры и \"_\".", text));
    return text;
}

} // namespace kivo
