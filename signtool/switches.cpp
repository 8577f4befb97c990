#include "signtool/switches.h"

#include "framework/core/text.h"

namespace kivo {
namespace {

int switchIndex(const QStringList& parameters, const QString& name) {
    const auto found = std::ranges::find_if(parameters, [&](const QString& parameter) {
        return CText(parameter, {'/' + name, '-' + name});
    });
    return found == parameters.end() ? -1 : static_cast<int>(found - parameters.begin());
}

} // namespace

bool HasSwitch(const QStringList& parameters, const QString& name) {
    return switchIndex(parameters, name) >= 0;
}

QString GetSwitchValue(const QStringList& parameters, const QString& name) {
    const int index = switchIndex(parameters, name);
    return index < 0 ? QString() : parameters.value(index + 1);
}

} // namespace kivo
