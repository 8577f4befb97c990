#include "framework/schema/objects/representation.h"

namespace kivo::schema {

bool showsLookup(TjzRepresentation representation) {
    switch (representation) {
    case TjzRepresentation::rpMasterForm:
    case TjzRepresentation::rpClassificator:
    case TjzRepresentation::rpClassificatorComboBox:
    case TjzRepresentation::rpAddress:
    case TjzRepresentation::rpKvartalMasterKN:
    case TjzRepresentation::rpUserName:
    case TjzRepresentation::rpGUID:
    case TjzRepresentation::rpMasterFormEx:
    case TjzRepresentation::rpClassificatorLabel:
        return true;
    default:
        return false;
    }
}

} // namespace kivo::schema
