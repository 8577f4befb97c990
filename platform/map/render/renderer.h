#pragma once

#include "platform/map/model/map.h"
#include "platform/map/render/viewport.h"

#include <QImage>

class QPainter;

/// The one renderer: windows, saved pictures and report pages all draw with it.
namespace kivo::gis {

/// Draws the layers, reprojected into the viewport's system, and their labels into the rectangle of the viewport's
/// size at the painter's origin. The background is the caller's.
void drawMap(QPainter& painter, const Map& map, const Viewport& viewport);

/// Marks the selected objects on a map that has been drawn.
void drawSelection(QPainter& painter, const Map& map, const Selection& selection, const Viewport& viewport);

/// Draws one object given in the viewport's coordinates.
void drawObject(QPainter& painter, const Geometry& object, const Style& style, const Viewport& viewport);

/// The map on white, with the viewport's resolution recorded in the image.
QImage renderMap(const Map& map, const Viewport& viewport);

} // namespace kivo::gis
