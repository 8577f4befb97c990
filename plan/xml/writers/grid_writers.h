#pragma once

#include "plan/xml/engine/run.h"

namespace kivo {

/// "stGrid": the table at the node's "Source", then the one at its "AddSource".
void WriteGrid(TObjXML& run, XmlNode node, XmlNode out);
/// The same with another table in place of "Source".
void writeGridFrom(TObjXML& run, XmlNode node, const QString& source, XmlNode out);

/// The rows of the table at `source`, each wrapped in an element `caption` unless that is empty. `node` may be null.
void WriteGridControl(TObjXML& run, XmlNode node, const QString& source, XmlNode out, const QString& caption = {},
                      const QString& groupPrefix = {});

/// "stPopupGrid": the item picked in a field, as the attributes id and name.
void WritePopupGrid(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo
