#include "plan/address/address.h"

#include "framework/core/text.h"
#include "plan/address/address_dictionaries.h"

namespace kivo {
namespace {

enum TextStyle { WholeText, StructuredText, FreeText, LocalityText, CodedText };

struct CodeRule {
    QString AddressValue::*field;
    int lengths[6];
    const char* message;
};

constexpr CodeRule codeRules[] = {
    {&AddressValue::okato, {2, 5, 8, 11}, "Код ОКАТО должен состоять из 2, 5, 8 или 11 цифр."},
    {&AddressValue::kladr, {11, 13, 15, 17, 19, 20}, "Код КЛАДР должен состоять из 11, 13, 15, 17, 19 или 20 цифр."},
    {&AddressValue::oktmo, {8, 11}, "Код ОКТМО должен состоять из 8 или 11 цифр."},
    {&AddressValue::postalCode, {6}, "Почтовый индекс должен состоять из 6 цифр."},
};

bool obeys(const QString& code, const CodeRule& rule) {
    return std::ranges::count(rule.lengths, code.size()) > 0 &&
           std::ranges::all_of(code, [](QChar c) { return c >= '0' && c <= '9'; });
}

QString typeOf(const AddressValue& address, const AddressLevelInfo& info) {
    const QString& type = address[info.level].type;
    return type.isEmpty() ? info.defaultType : type;
}

} // namespace

bool TPlanAddress::TestControls(const QString& value, QString& errorText) const {
    const AddressValue address = AddressValue::parse(value);
    QStringList errors;
    for (const CodeRule& rule : codeRules) {
        if (!(address.*rule.field).isEmpty() && !obeys(address.*rule.field, rule))
            errors << rule.message;
    }
    if (address.region.isEmpty())
        errors << "Не указан регион.";
    else if (AddressDictionaries::of(schemaFolder_).regionName(address.region).isEmpty())
        errors << Format("Неизвестный код региона \"%s\".", address.region);
    for (const AddressLevelInfo& info : addressLevels) {
        const AddressElement& element = address[info.level];
        if (!element.name.isEmpty() && element.type.isEmpty())
            errors << Format("%s \"%s\": не указан тип.", info.caption, element.name);
    }
    errorText = errors.isEmpty() ? QString() : "Структурированный адрес\n" + errors.join('\n');
    return !errors.isEmpty();
}

QString TPlanAddress::GetStructAdr(const QString& value, int style) const {
    const AddressValue address = AddressValue::parse(value);
    const QString freeText = CombineStr(address.other, ", ", address.note);
    if (style == FreeText || address == AddressValue{})
        return freeText;

    QStringList parts;
    parts << (style == CodedText ? "ОКАТО " + address.okato + " КЛАДР " + address.kladr : "Российская Федерация");
    parts << AddressDictionaries::of(schemaFolder_).regionName(address.region);
    for (const AddressLevelInfo& info : addressLevels) {
        if (!address[info.level].name.isEmpty() && (style != LocalityText || info.inShortForm()))
            parts << typeOf(address, info) + ' ' + address[info.level].name;
    }
    if (style != StructuredText)
        parts << freeText;
    parts.removeAll(QString());
    return parts.join(", ");
}

void TPlanAddress::WriteStructAdr(const QString& value, XmlNode out, int style, const QString& prefix,
                                  bool technicalPlan) const {
    const AddressValue address = AddressValue::parse(value);
    const bool whole = style == 0;
    const auto add = [&](const char* name) { return out.addChild(CombineStr(prefix, ":", name)); };
    const auto addText = [&](const char* name, const QString& text) {
        if (!text.isEmpty())
            add(name).setText(text);
    };

    addText("OKATO", address.okato);
    addText("KLADR", address.kladr);
    addText("OKTMO", address.oktmo);
    addText("PostalCode", address.postalCode);
    addText("Region", address.region);
    for (const AddressLevelInfo& info : addressLevels) {
        const QString& name = address[info.level].name;
        if (name.isEmpty() || !(whole || info.inShortForm()))
            continue;
        if (info.numbered())
            add(info.element).setAttr("Type", typeOf(address, info)).setAttr("Value", name);
        else
            add(info.element).setAttr("Name", name).setAttr("Type", typeOf(address, info));
    }
    if (!whole)
        return;
    addText("Other", address.other);
    addText("Note", address.note);
    if (!technicalPlan)
        out.setAttr("AddressOrLocation", "0");
}

} // namespace kivo
