#pragma once

#include "plan/print/context.h"

namespace kivo {

/// Places the user's own pictures of a technical plan's contours. The window's "Source" is a table of scales and files;
/// its "Bookmark" lies in a frame table of the last section, which is repeated in a new section for each further row.
/// A page on which the picture does not fit becomes A3.
void InsertPicture(TObjPrint& print, XmlNode window);

} // namespace kivo
