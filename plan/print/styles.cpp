#include "plan/print/styles.h"

namespace kivo {

FamilyRegistry<std::span<const PrintValueStyle>>& familyValueStyles() {
    static FamilyRegistry<std::span<const PrintValueStyle>> registry;
    return registry;
}

FamilyRegistry<std::span<const CellMacro>>& familyCellMacros() {
    static FamilyRegistry<std::span<const CellMacro>> registry;
    return registry;
}

FamilyRegistry<std::span<const CellStyle>>& familyCellStyles() {
    static FamilyRegistry<std::span<const CellStyle>> registry;
    return registry;
}

FamilyRegistry<const FamilyTables*>& familyTables() {
    static FamilyRegistry<const FamilyTables*> registry;
    return registry;
}

FamilyRegistry<std::span<const TableStyle>>& familyTableStyles() {
    static FamilyRegistry<std::span<const TableStyle>> registry;
    return registry;
}

} // namespace kivo
