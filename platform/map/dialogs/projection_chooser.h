#pragma once

#include "framework/geometry/coordsys/coord_sys.h"

class QWidget;

namespace kivo {

struct ProjectionChoice {
    QString category;
    QString name;
    /// The numbers of the projection file's line, without the words "CoordSys Earth Projection".
    QString clause;
    bool isEarth = false;
};

/// Shows the modal chooser over a MapInfo projection file (ours when the name is empty). With `askBounds`, a non-earth
/// choice is followed by the bounds dialog, which edits `bounds`. Nothing when the user cancels the chooser.
std::optional<ProjectionChoice> miChooseProjection(QWidget* parent, const QString& projectionFile,
                                                   TProjectionBounds& bounds, bool askBounds);

} // namespace kivo
