#pragma once

#include "plan/xml/engine/run.h"

namespace kivo {

/// "stInteractEntryRealty": one "object" for each row of the sections below the node's "Source".
void WriteInteractEntryRealty(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo
