#pragma once

#include <QString>
#include <QStringView>

namespace kivo {

/// A classifier value as the forms keep it, "code=name": the first "=" parts the two. A text without "=" is what a
/// user typed, neither code nor name; each reader says what stands for it then.
class CodeName {
public:
    explicit CodeName(const QString& text);

    bool paired() const { return paired_; }       ///< the text holds an "="
    const QString& code() const { return code_; } ///< empty without "="
    const QString& name() const { return name_; } ///< empty without "="
    /// The code, or the whole text when it holds no "=".
    const QString& codeOrText() const { return paired_ ? code_ : text_; }
    /// The name, or the whole text when it holds no "=": what is shown of a value.
    const QString& nameOrText() const { return paired_ ? name_ : text_; }

    /// "code=name".
    static QString join(const QString& code, const QString& name) { return code + '=' + name; }
    /// Whether the text is a code whose name is left out, "code=": nothing follows its first "=". Told without taking
    /// the text apart, for readers that meet many values.
    static bool lacksName(QStringView text) {
        const qsizetype at = text.indexOf(u'=');
        return at >= 0 && at == text.size() - 1;
    }
    /// Whether the text holds both a code and a name, however short: something follows its first "=".
    static bool hasName(QStringView text) {
        const qsizetype at = text.indexOf(u'=');
        return at >= 0 && at + 1 < text.size();
    }

private:
    QString text_, code_, name_;
    bool paired_ = false;
};

} // namespace kivo
