#include "plan/drawings/qgis/qgis_script.h"

namespace kivo {

namespace {

constexpr int descriptionWidth = 80;

QString zoneDescription(const Document& form) {
    const QString special = form.GetCellByXSDPath("/MapPlan/Object/Zone/SpecialZone/SpecialZone/Description", 0);
    return special.isEmpty() ? form.GetCellByXSDPath("/MapPlan/Object/Zone/TerritorialZone/Description", 0) : special;
}

} // namespace

SheetHeader GetLayoutHeader(const Document& form, const QString& caption) {
    const QString& heading = form.description().PrintHeader;
    if (caption.contains("ПланГраниц")) {
        const QStringList lines = WrapText(zoneDescription(form), descriptionWidth);
        if (lines.isEmpty())
            return {};
        return {heading, lines, "План границ объекта землеустройства", static_cast<int>(lines.size()) + 2};
    }
    if (caption.contains("ЧертежЗУ"))
        return {heading, {}, "Чертеж земельных участков и их частей"};
    if (caption.contains("СхемаГеод"))
        return {heading, {}, "Схема геодезических построений"};
    if (caption.contains("СхемаГрафика"))
        return {{}, {}, heading};
    return {};
}

QStringList WrapText(QString text, int width) {
    static const QRegularExpression separator("[ .,/-]");
    QStringList lines;
    while (text.size() > width) {
        const int last = text.left(width - 1).lastIndexOf(separator);
        lines << text.left(last < 0 ? width : last + 1);
        text.remove(0, lines.last().size());
    }
    if (!text.isEmpty())
        lines << text;
    return lines;
}

} // namespace kivo
