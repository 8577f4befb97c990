#include "framework/conversion/core/parts.h"

namespace kivo::conversion {

const std::array<QString, partCount> TABNAMES = {
    "QUARTALS_ROSREESTR", "UCHASTKI_ROSREESTR", "SUBPARCELS_ROSREESTR", "REALTY_ROSREESTR",
    "ZONES_ROSREESTR",    "OMS_ROSREESTR",      "BOUND_ROSREESTR",      "SURV_PROJ_ROSREESTR",
};

const std::array<QString, partCount> TABCAPTIONS = {
    "Кварталы", "Участки", "Подучастки", "Объекты", "Зоны", "Точки_ОМС", "Границы", "Проекты межевания",
};

TgxXMLParts TgxXMLParts::range(TgxXMLPart first, TgxXMLPart last) {
    TgxXMLParts parts;
    for (int part = static_cast<int>(first); part <= static_cast<int>(last); ++part)
        parts.include(static_cast<TgxXMLPart>(part));
    return parts;
}

} // namespace kivo::conversion
