#pragma once

#include "framework/core/errors.h"
#include "plan/xml/engine/run.h"

// Turns the description of a document into its elements, in description order.

namespace kivo {

/// Writes the children of "XMLDocument" under `root`, with a progress window. Throws EAbort when the user cancels.
void BuildDocument(TObjXML& run, XmlNode tree, XmlNode root);
/// The same for "SecondXMLDocument", without the window.
void BuildSecondDocument(TObjXML& run, XmlNode tree, XmlNode root);

/// A value of the form that its writer cannot put into the document, as a number too large for it: the control that
/// holds it, and why. The message names the control by its page and caption.
class EValueNotWritten : public EConvertError {
public:
    EValueNotWritten(const TComplexControl& control, const QString& why);
    const TComplexControl* control;
    QString why; ///< the writer's words
};

/// Writes one description element and its subtree under `out`. A value that cannot be written throws EValueNotWritten
/// for the control nearest to it.
void WriteNode(TObjXML& run, XmlNode node, XmlNode out);

/// A new child that a section writer makes for `node`. A "SkipItem" has no element of its own to put into its
/// "NameSpace", and so puts these there.
XmlNode addInNamespace(const TObjXML& run, XmlNode node, XmlNode parent, const QString& name);

} // namespace kivo
