#pragma once

#include "plan/print/context.h"

namespace kivo {

/// The table style "SpecialTable": twelve rows of characteristics for each flat of a new apartment house.
void FillFlatsTable(TObjPrint& print, XmlNode table);

} // namespace kivo
