#include "plan/xml/forestry/coordinates.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/model/table.h"

namespace kivo::forest {

QString coordinate(double value) {
    char room[plainDecimalRoom];
    const std::string_view text = coordinate(value, room);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

std::string_view coordinate(double value, std::span<char, plainDecimalRoom> room) {
    return plainDecimal(roundDecimals(value, value < 1000 ? 6 : 2), room);
}

} // namespace kivo::forest
