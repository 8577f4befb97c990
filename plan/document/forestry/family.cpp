#include "plan/document/forestry/family.h"

#include "framework/core/text.h"
#include "plan/document/check/rules.h"
#include "plan/document/defaults/field_prompts.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/description/kind_profile.h"
#include "plan/document/document.h"
#include "plan/document/edit/field_rules.h"
#include "plan/document/grid_text/grid_text.h"
#include "plan/document/model/column.h"

namespace kivo {
namespace {

/// A project's or plot design's contract and, in formats 4.4 and 4.5, its special purpose are written as text.
bool pickedAsText(const Document& document, XmlNode out) {
    return EqualText(out.name(), "ns1:contract") ||
           (EqualText(out.name(), "specialPurpose") && forestryOf(document.kind()).developmentProject &&
            CText(document.GetVersion(), {"4.4", "4.5"}));
}

} // namespace

const FamilyNestedLists& forestryNestedLists() {
    static const FamilyNestedLists rules{.pickedAsText = pickedAsText};
    return rules;
}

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
