#pragma once

#include "plan/document/model/control_value.h"
#include "plan/document/settings/editor_settings.h"

#include <vector>

// A copy of an open document's values in memory, to put back whole when a bulk change fails half-way: what the data
// file would keep, and the ticks, visibility and column captions that the change may have touched, without writing
// and reading a file.

namespace kivo {

class Document;

class DocumentSnapshot {
public:
    explicit DocumentSnapshot(const Document& document);

    /// Puts everything back into the document that it was taken of, tells the views and leaves the document as
    /// modified as it was then. The snapshot is spent.
    void restore(Document& document);

private:
    struct Columns {
        QStringList captions;
        std::vector<bool> visible;
    };
    std::vector<ControlValue> values_;
    std::vector<std::vector<Columns>> columns_; ///< of each control's tables
    std::vector<bool> groupTicks_, groupsVisible_, groupsEnabled_, pagesVisible_;
    CarriedElements carriedControls_, carriedGroups_;
    EditorSettings settings_;
    bool modified_;
};

} // namespace kivo
