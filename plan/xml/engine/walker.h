#pragma once

#include "plan/xml/engine/run.h"

// Turns the description of a document into its elements, in description order.

namespace kivo {

/// Writes the children of "XMLDocument" under `root`, with a progress window. Throws EAbort when the user cancels.
void BuildDocument(TObjXML& run, XmlNode tree, XmlNode root);
/// The same for "SecondXMLDocument", without the window.
void BuildSecondDocument(TObjXML& run, XmlNode tree, XmlNode root);

/// Writes one description element and its subtree under `out`.
void WriteNode(TObjXML& run, XmlNode node, XmlNode out);

/// A new child that a section writer makes for `node`. A "SkipItem" has no element of its own to put into its
/// "NameSpace", and so puts these there.
XmlNode addInNamespace(const TObjXML& run, XmlNode node, XmlNode parent, const QString& name);

} // namespace kivo
