#include "plan/editor/families.h"

#include "plan/forestry/family.h"
#include "plan/print/cadastral/family.h"

namespace kivo {

void registerFamilies() {
    static const bool registered = [] {
        for (const auto add : {registerCadastral, registerForestry})
            add();
        return true;
    }();
    (void)registered;
}

} // namespace kivo
