#pragma once

#include "framework/core/xml.h"
#include "plan/document/settings/editor_settings.h"

namespace kivo {

/// The settings that travel in a data file. One that the file lacks, or that does not convert, stays as it is.
void readLocalSettings(EditorSettings& settings, XmlNode localSettings);
void writeLocalSettings(const EditorSettings& settings, XmlNode localSettings);

} // namespace kivo
