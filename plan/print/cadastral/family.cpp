#include "plan/print/cadastral/family.h"

#include "plan/xml/cadastral/family.h"

namespace kivo {

void registerCadastral() {
    registerCadastralXml();
}

} // namespace kivo
