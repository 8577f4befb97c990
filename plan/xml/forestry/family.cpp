#include "plan/xml/forestry/family.h"

#include "plan/document/grid_text/grid_text.h"
#include "plan/xml/finishing/finishing_passes.h"
#include "plan/xml/forestry/location_form.h"
#include "plan/xml/styles.h"
#include "plan/xml/writers/grid_writers.h"

namespace kivo {

void registerForestryXml() {
    familyStyles().add(forestryStyles());
    familyFinishing().add(&forestryFinishing());
    familyGrids().add(&forestryGrids());
    familyValues().add(&forestryValues());
    familyNestedLists().add(&forest::forestryLocationLists());
}

} // namespace kivo
