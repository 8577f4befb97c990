#include "plan/xml/forestry/cell_forms.h"

#include "framework/core/code_name.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/xml/engine/value_sources.h"

namespace kivo::forest {

namespace {

/// The forms whose element stands also for an empty cell, and holds what the cell gives.
std::optional<XmlNode> writtenAlways(XmlNode parent, const XmlName& element, const QString& text, Value value) {
    switch (value) {
    case Value::Number:
        return parent.addChild(element, text);
    case Value::Dash:
        return parent.addChild(element, text.isEmpty() ? QStringLiteral("-") : text);
    case Value::Decimal4: {
        // Digit for digit, padded to four decimals; a number with more stands as typed, for the schema to judge.
        const std::optional<QString> exact = typedDecimal(text);
        if (!exact)
            return parent.addChild(element, text);
        return parent.addChild(element, exact->section('.', 1).size() <= 4 ? cutDecimals(*exact, 4) : *exact);
    }
    case Value::General: {
        const XmlNode written = parent.addChild(element);
        if (TryStrToFloat(text))
            written.setText(typedDecimal(text).value_or(text));
        return written;
    }
    case Value::Container:
        return parent.addChild(element);
    default:
        return std::nullopt;
    }
}

void setReportRate(XmlNode written, const QString& text) {
    if (const CodeName rate(text); rate.paired()) {
        written.setAttr("id", rate.code());
        written.setAttr("name", rate.name());
    } else {
        written.setAttr("name", QString(text).replace('$', "\r\n"));
    }
}

} // namespace

XmlNode writeForm(XmlNode parent, const XmlName& element, const QString& text, Value value, When when) {
    if (when == When::Number && !TryStrToFloat(text))
        return {};
    if (const std::optional<XmlNode> written = writtenAlways(parent, element, text, value))
        return *written;
    const bool empty = text.isEmpty();
    if (empty && when == When::NonEmpty)
        return {};
    if (value == Value::Named || value == Value::Name)
        return parent.addChild(element).setAttr("name", value == Value::Named ? namePart(text) : text);
    const XmlNode written = parent.addChild(element);
    if (empty && when != When::Named)
        return written;
    switch (value) {
    case Value::Classifier:
        setClassifier(written, text, true);
        break;
    case Value::RawClassifier:
        setClassifier(written, text, false);
        break;
    case Value::Measure:
    case Value::OwnCode:
        if (const CodeName coded(text); coded.paired() && coded.code() == (value == Value::Measure ? "0" : ""))
            written.setAttr("name", coded.name());
        else
            setClassifier(written, text, false);
        break;
    case Value::CodeName:
        setCodeName(written, text);
        break;
    case Value::ReportRate:
        setReportRate(written, text);
        break;
    case Value::NamePart:
        written.setText(namePart(text));
        break;
    case Value::TrimmedName:
        written.setText(Trim(namePart(text)));
        break;
    case Value::Purpose:
        written.setText(namePart(text));
        setClassifier(written, text, false);
        break;
    case Value::ObjectNumber:
        written.setText(objectNumber(text));
        break;
    case Value::Capitalized:
        written.setText(CapitalizeFirst(text));
        break;
    default:
        written.setText(text);
    }
    return written;
}

QString namePart(const QString& text) {
    return CodeName(text).nameOrText();
}

void setClassifier(XmlNode element, const QString& text, bool trimParts) {
    const CodeName value(text);
    if (!value.paired()) {
        element.setAttr("name", text);
        return;
    }
    element.setAttr("id", trimParts ? Trim(value.code()) : value.code());
    element.setAttr("name", trimParts ? Trim(value.name()) : value.name());
}

void setCodeName(XmlNode element, const QString& text) {
    // As CodeName parts it, "code=name" at its first "=", the halves read where they lie: a large table has such a
    // cell in every row.
    const QStringView whole(text);
    const qsizetype at = whole.indexOf(u'=');
    element.setAttrView("id", at < 0 ? whole : whole.left(at));
    element.setAttrView("name", at < 0 ? whole : whole.mid(at + 1));
}

void textElement(XmlNode parent, const QString& name, const QString& text) {
    writeForm(parent, name, text, Value::Text, When::NonEmpty);
}

XmlNode keptText(XmlNode parent, const QString& name, const QString& text) {
    return writeForm(parent, name, text, Value::Text, When::Always);
}

XmlNode classifierAlways(XmlNode parent, const QString& name, const QString& text) {
    const XmlNode element = parent.addChild(name);
    setCodeName(element, text);
    return element;
}

void classifier(XmlNode parent, const QString& name, const QString& text) {
    writeForm(parent, name, text, Value::CodeName, When::NonEmpty);
}

void namedClassifier(XmlNode parent, const QString& name, const QString& text, bool dash) {
    writeForm(parent, name, text.isEmpty() && dash ? QStringLiteral("-") : text, Value::RawClassifier, When::NonEmpty);
}

QString CapitalizeFirst(const QString& text) {
    return UCase(text.left(1)) + LCase(text.mid(1));
}

QString objectNumber(const QString& text) {
    return QString(text).replace('\n', ' ');
}

} // namespace kivo::forest
