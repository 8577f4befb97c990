#include "plan/address/address_value.h"

#include "framework/core/text.h"

namespace kivo {
namespace {

template <typename Value, typename Visit>
void forEachField(Value& value, Visit visit) {
    for (auto* field : {&value.okato, &value.kladr, &value.oktmo, &value.postalCode, &value.region})
        visit(*field);
    for (auto& element : value.elements) {
        visit(element.name);
        visit(element.type);
    }
    visit(value.other);
    visit(value.note);
}

} // namespace

AddressValue AddressValue::parse(const QString& text) {
    const QStringList fields = text.split('#');
    AddressValue value;
    int index = 0;
    forEachField(value, [&](QString& field) { field = Trim(fields.value(index++)); });
    return value;
}

QString AddressValue::toText() const {
    QString text;
    forEachField(*this, [&](const QString& field) { text += oneLine(Trim(field)).replace("#", "№") + '#'; });
    return text;
}

} // namespace kivo
