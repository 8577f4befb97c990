#include "plan/forestry/family.h"

#include "plan/document/forestry/family.h"
#include "plan/forestry/form/form_parts.h"
#include "plan/print/forestry/family.h"
#include "plan/xml/forestry/family.h"

namespace kivo {

void registerForestry() {
    registerForestryDocument();
    registerForestryXml();
    registerForestryPrint();
    familyForms().add(&forest::forestryForm());
}

} // namespace kivo
