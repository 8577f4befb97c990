#include "plan/document/description/keywords.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"

namespace kivo {

void failAt(XmlNode element, const QString& problem) {
    QStringList steps;
    for (XmlNode node = element; node; node = node.parent()) {
        const QString label = node.attr("Caption", node.attr("XPath"));
        steps.prepend(label.isEmpty() ? node.name() : Format("%s «%s»", node.name(), label));
    }
    throw EConvertError(Format("%s Место: %s.", problem, steps.join(" / ")));
}

QString requiredKeyword(XmlNode element, const char* name) {
    if (!element.hasAttr(name))
        failAt(element, Format("Нет обязательного атрибута \"%s\".", name));
    return element.attr(name);
}

int integerKeyword(XmlNode element, const char* name, int fallback) {
    if (!element.hasAttr(name))
        return fallback;
    const auto number = TryStrToInt(element.attr(name));
    if (!number)
        failAt(element, Format("Атрибут \"%s\" должен быть целым числом, а не \"%s\".", name, element.attr(name)));
    return *number;
}

bool trueKeyword(XmlNode element, const char* name) {
    return EqualText(element.attr(name), "true");
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QStringList itemAttributes(XmlNode element) {
    QStringList values;
    for (const XmlAttribute& attribute : element.attributes())
        if (attribute.name.contains("Item"))
            values << attribute.value;
    return values;
}

} // namespace kivo
