#include "plan/document/forestry/stands.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"

namespace kivo::forest {

int bonitetNumber(const QString& name) {
    if (const std::optional<int> number = TryStrToInt(name))
        return *number;
    if (EqualText(name, "5А"))
        return 6;
    return EqualText(name, "5Б") ? 7 : 0;
}

QString bonitetName(int number) {
    if (number <= 5)
        return QString::number(number);
    if (number == 6)
        return "5А";
    return number == 7 ? QString("5Б") : QString();
}

} // namespace kivo::forest
