#include "plan/xml/forestry/family.h"

#include "plan/xml/finishing/finishing_passes.h"
#include "plan/xml/styles.h"
#include "plan/xml/writers/grid_writers.h"

namespace kivo {

void registerForestryXml() {
    familyStyles().add(forestryStyles());
    familyFinishing().add(&forestryFinishing());
    familyGrids().add(&forestryGrids());
    familyValues().add(&forestryValues());
}

} // namespace kivo
