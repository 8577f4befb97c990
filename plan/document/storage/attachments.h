#pragma once

#include "framework/core/xml.h"

namespace kivo {

/// Attachments are stored by their full paths. After a work folder was copied or moved, this makes those that lay in
/// `oldFolder` name their namesakes in `newFolder`, in every value below `element`, nested tables included.
/// A file that the new folder lacks keeps its path. Both folders end with "/".
void relocateAttachments(XmlNode element, const QString& oldFolder, const QString& newFolder);

} // namespace kivo
