#include "plan/xml/validation/validation_messages.h"

#include <QRegularExpression>
#include <vector>

namespace kivo {
namespace {

struct Wording {
    QRegularExpression english;
    QString russian; ///< \1 and \2 stand for the groups of the pattern
};

const std::vector<Wording>& wordings() {
    const auto whole = [](const char* pattern) {
        return QRegularExpression(QString("^%1.*$").arg(pattern), QRegularExpression::DotMatchesEverythingOption);
    };
    static const std::vector<Wording> table = {
        {whole(R"(Missing child element\(s\)\. Expected is (?:one of )?\( (.*) \))"),
         R"(отсутствует обязательный элемент, ожидается: \1)"},
        {whole(R"(Missing child element)"), "отсутствует обязательный элемент"},
        {whole(R"(This element is not expected\. Expected is (?:one of )?\( (.*) \))"),
         R"(элемент здесь не ожидается, ожидается: \1)"},
        {whole(R"(This element is not expected)"), "элемент здесь не ожидается"},
        {whole(R"(The attribute '(.*)' is required but missing)"), R"(отсутствует обязательный атрибут \1)"},
        {whole(R"(The attribute '(.*)' is not allowed)"), "атрибут не предусмотрен схемой"},
        {whole(R"(\[facet 'pattern'\] The value '(.*)' is not accepted by the pattern '(.*)')"),
         R"(значение «\1» не соответствует шаблону \2)"},
        {whole(R"(\[facet 'enumeration'\] The value '(.*)' is not an element of the set)"),
         R"(значение «\1» не входит в список допустимых)"},
        {whole(R"(\[facet 'maxLength'\] .* length of '(\d+)'.* length of '(\d+)')"),
         R"(длина значения (\1) больше допустимой (\2))"},
        {whole(R"(\[facet 'minLength'\] .* length of '(\d+)'.* length of '(\d+)')"),
         R"(длина значения (\1) меньше допустимой (\2))"},
        {whole(R"(\[facet 'length'\] .* length of '(\d+)'.* length of '(\d+)')"),
         R"(длина значения (\1) отличается от требуемой (\2))"},
        {whole(R"(\[facet 'fractionDigits'\] The value '(.*)' has more .*\('(\d+)'\))"),
         R"(в значении «\1» больше знаков после запятой, чем допустимо (\2))"},
        {whole(R"(\[facet 'totalDigits'\] The value '(.*)' has more .*\('(\d+)'\))"),
         R"(в значении «\1» больше цифр, чем допустимо (\2))"},
        {whole(R"(\[facet 'min(?:In|Ex)clusive'\] The value '([^']*)')"), R"(значение «\1» слишком мало)"},
        {whole(R"(\[facet 'max(?:In|Ex)clusive'\] The value '([^']*)')"), R"(значение «\1» слишком велико)"},
        {whole(R"(The (?:actual |initial )?value '(.*)' does not match the fixed value constraint '(.*)')"),
         R"(указано «\1», а требуется «\2»)"},
        {whole(R"('(.*)' is not a valid value of the \w+ type '(.*)')"),
         R"(значение «\1» не является допустимым для типа \2)"},
        {whole(R"('(.*)' is not a valid value of the)"), R"(значение «\1» не является допустимым)"},
        {whole(R"(No matching global declaration)"), "корневой элемент не описан в схеме"},
        {whole(R"(Character content )"), "элемент не может содержать текст"},
        {whole(R"(Element content is not allowed)"), "элемент не может содержать вложенные элементы"},
        {whole(R"(Duplicate key-sequence \[(.*)\])"), R"(значение \1 повторяется)"},
    };
    return table;
}

} // namespace

QString explainValidityError(const QString& message) {
    static const QRegularExpression namespaceUri(R"(\{(?:urn|https?):[^{}]*\})");
    static const QRegularExpression subject(R"(^Element '[^']*'(?:, attribute '([^']*)')?: )");
    // Namespaces are left out of the text, so a fault of the namespace alone needs words of its own.
    static const QRegularExpression wrongNamespace(
        R"(^Element '(?:\{[^}]*\})?([^']*)': This element is not expected\..* \{([^}]*)\}\1[ ,])");
    if (const QRegularExpressionMatch match = wrongNamespace.match(message); match.hasMatch())
        return "элемент должен принадлежать пространству имен " + match.captured(2) + '.';

    QString text = message.trimmed().remove(namespaceUri);
    const QRegularExpressionMatch start = subject.match(text);
    const QString attribute = start.captured(1).isEmpty() ? QString() : "атрибут " + start.captured(1) + ": ";
    text.remove(0, start.capturedLength());

    for (const Wording& wording : wordings())
        if (wording.english.match(text).hasMatch())
            return attribute + text.replace(wording.english, wording.russian) + '.';
    return attribute + "нарушено требование схемы: " + text;
}

} // namespace kivo
