#pragma once

#include "framework/core/xml.h"
#include "plan/document/settings/editor_settings.h"

namespace kivo {

/// The settings that travel in a data file. One that the file lacks, or that does not convert, stays as it is.
void readLocalSettings(EditorSettings& settings, XmlNode localSettings);
void writeLocalSettings(const EditorSettings& settings, XmlNode localSettings);

/// The user's settings after the user changed a document's settings from `before` to `after`. A setting that a data
/// file carries is taken only when the change touched it: the document's own values stay the document's.
EditorSettings takeEdit(const EditorSettings& user, const EditorSettings& before, const EditorSettings& after);

} // namespace kivo
