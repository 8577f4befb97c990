#include "plan/print/forestry/family.h"

#include "plan/print/styles.h"

namespace kivo {

void registerForestryPrint() {
    familyValueStyles().add(forestryValueStyles());
    familyCellMacros().add(forestryCellMacros());
    familyCellStyles().add(forestryCellStyles());
    familyTables().add(&forestryTables());
}

} // namespace kivo
