#pragma once

#include "plan/print/context.h"

namespace kivo {

/// Prints a document item by writing hand-off files and starting the program that builds the document from them.
void ExecuteStyleOld(TObjPrint& print, XmlNode item);
/// Starts that program with the template `formName`: our form generator, or an office suite with the template's macro.
void RunEditor(TObjPrint& print);

/// Makes the drawings of a "Windows" element, for either route; false when the form has no parcels to draw.
bool drawWindows(TObjPrint& print, XmlNode windows);

} // namespace kivo
