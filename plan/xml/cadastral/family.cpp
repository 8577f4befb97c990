#include "plan/xml/cadastral/family.h"

#include "plan/xml/styles.h"

namespace kivo {

void registerCadastralXml() {
    familyStyles().add(cadastralStyles());
}

} // namespace kivo
