#pragma once

#include "plan/document/document.h"

#include <optional>
#include <vector>

namespace kivo {

/// A map table that the user has put under the servitude.
struct BackgroundTable {
    QString file;                       ///< full path of an existing file
    int color = 0;                      ///< of its outlines and labels; red in the low byte
    std::optional<QString> labelColumn; ///< as typed; nothing when the cell was never filled
};

/// What a servitude scheme shows besides its parcels, whichever GIS draws it.
struct ServitudeScheme {
    static constexpr auto situationName = "СитуацияСервитута";

    std::vector<BackgroundTable> styledTables;
    QStringList plainTables; ///< full paths of existing files, shown in their own styles
    int situationScale = 0;  ///< 0 when the form names none
    bool hasSituation = true;
    bool isPreliminary = false; ///< parcels get short labels and quarters are cut to the window
    bool dropsPrefix = false;   ///< point numbers lose the letter of new points

    /// `formName` is the name of the printed form. A relative path of a table starts in the work folder.
    static ServitudeScheme read(const Document& form, const QString& formName);
};

} // namespace kivo
