#include "framework/core/quoting.h"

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

} // namespace kivo
