#pragma once

#include "plan/xml/engine/run.h"

namespace kivo {

/// "stSchemeParcelTymen": one "NewParcel" of a schema of parcel location for each parcel of the graphics.
void WriteSchemeParcelTymen(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo
