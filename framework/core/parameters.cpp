#include "framework/core/parameters.h"

#include "framework/core/text.h"

namespace kivo {
namespace {

bool isPairOf(const QString& pair, const QString& name) {
    return CText(Trim(textBefore(pair, "=")), Trim(name));
}

} // namespace

QString ExtractParam(const QString& parameters, const QString& name, const QString& delimiter) {
    for (const QString& pair : StrToList(parameters, delimiter, true, true)) {
        if (isPairOf(pair, name))
            return Trim(textAfter(pair, "="));
    }
    return {};
}

bool ExtractParamBool(const QString& parameters, const QString& name, const QString& delimiter) {
    return CText(ExtractParam(parameters, name, delimiter), {"Yes", "1"});
}

QString SetParamValue(const QString& parameters, const QString& name, const QString& value, ParamChange change,
                      const QString& delimiter) {
    QStringList pairs;
    bool found = false;
    for (const QString& pair : StrToList(parameters, delimiter, true, true)) {
        const bool same = isPairOf(pair, name);
        found |= same;
        if (!same)
            pairs << pair;
        else if (change == ParamChange::Set)
            pairs << name + '=' + value;
    }
    if (!found && change == ParamChange::Set)
        pairs << name + '=' + value;
    return pairs.join(delimiter);
}

} // namespace kivo
