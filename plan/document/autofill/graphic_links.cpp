#include "plan/document/autofill/autofill.h"

#include "plan/document/autofill/rule.h"

namespace kivo {

using namespace autofill;

namespace {

/// The value in the source's only record; nothing when it has none or several.
std::optional<QString> onlyValue(const Document& document, const TComplexControl& source, const QString& path) {
    if (source.ovg && source.ovg->recordCount() == 1)
        return fieldText(document, path);
    if (source.type_ == TControlType::ctGrid && source.table()->rowCount() == 1)
        return source.table()->text(0, source.table()->columnIndex(path));
    return std::nullopt;
}

} // namespace

void SetGraphicLinks(Document& document, XmlNode recalc) {
    TComplexControl* graphic = document.ControlByControlName(newParcelsControl);
    if (!graphic || !graphic->geometry() || graphic->geometry()->GetParcelCount() != 1)
        return;
    for (XmlNode item : childrenNamed(recalc, "Item")) {
        const Rule rule(item);
        if (!rule.hasStyle("stSetGraphicLink") || !item.hasAttr("Source") || rule.mappings.empty())
            continue;
        const TComplexControl* source = document.ControlByXSDPath(rule.Source);
        const Mapping& link = rule.mappings.front();
        if (const std::optional<QString> value = source ? onlyValue(document, *source, link.Source) : std::nullopt) {
            graphic->geometry()->parcels.front().setAttr(link.Dest, *value);
            graphic->geometryChanged();
            return;
        }
    }
}

} // namespace kivo
