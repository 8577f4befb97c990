#include "plan/document/forestry/family.h"

#include "plan/document/check/rules.h"
#include "plan/document/defaults/field_prompts.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/description/kind_profile.h"
#include "plan/document/document.h"
#include "plan/document/edit/field_rules.h"
#include "plan/document/grid_text/grid_text.h"
#include "plan/document/model/column.h"

namespace kivo {

void registerForestryDocument() {
    familyKinds().add({resolveForestryKind});
    familyChecks().add(&forestryCheck());
    familyCellRules().add(&forestryCellRules());
    familyNestedLists().add(&forestryNestedLists());
    familyListFormats().add(forestryListFormats());
    familyFreeEditPaths().add(forestryFreeEditPaths());
    familySharedStores().add(forestrySharedStore);
    familyExtensions().add(makeForestryExtension);
}

} // namespace kivo
