// The forest documents' columns that take typed text although they have a picker. A column is one path in the list.

#include "plan/document/forestry/family.h"
#include "plan/document/model/column.h"

namespace kivo {
namespace {

constexpr const char* freeEditPaths[] = {
    "/forestDeclaration/harvestingObject/row/object",
    "/forestDeclaration/otherUsageObjects/row/object",
    "/forestUsageReport/measure/row/sortiment",
    "/forestUsageReport/woodHarvesting/row/sortiment",
    "/forestUsageReport/measure/row/measure",
    "/forestUsageReport/measure/row/object",
    "/forestUsageReport/measure/row/wood",
    "/forestUsageReport/woodHarvesting/row/wood",
};

} // namespace

std::span<const char* const> forestryFreeEditPaths() {
    return freeEditPaths;
}

} // namespace kivo
