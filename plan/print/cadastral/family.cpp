#include "plan/print/cadastral/family.h"

#include "plan/document/description/cadastral/profile.h"
#include "plan/document/description/kind_profile.h"
#include "plan/print/cadastral/entry_parcels_table.h"
#include "plan/print/cadastral/flats_table.h"
#include "plan/print/styles.h"
#include "plan/xml/cadastral/family.h"

namespace kivo {
namespace {

constexpr TableStyle tableStyles[] = {
    {"SpecialTable", "Специальная таблица: ", FillFlatsTable},
    {"EntryParcelsTable", "Участки единого землепользования: ", FillEntryParcelsTable},
};

} // namespace

std::span<const TableStyle> cadastralTableStyles() {
    return tableStyles;
}

void registerCadastral() {
    familyKinds().add({resolveCadastralKind, true});
    registerCadastralXml();
    familyCellMacros().add(cadastralCellMacros());
    familyTableStyles().add(cadastralTableStyles());
    familyValueStyles().add(cadastralValueStyles());
}

} // namespace kivo
