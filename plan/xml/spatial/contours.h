#pragma once

#include "plan/xml/spatial/point_lists.h"

// The contour elements and "EntitySpatial" blocks of boundary plans, technical plans and map-plans of territory.

namespace kivo {

/// What a contour's elements hold, which differs by document and by object.
struct ContourLayout {
    bool territory = false;    ///< a map-plan of territory: methods of points, formulas, the system's name
    bool construction = false; ///< of a building there: levels and unit numbers, but no area
    bool borders = true;
    bool areaOnly = false;             ///< an unchanged part of a parcel: no inaccuracy and no points
    const char* designation = nullptr; ///< the contour's naming attribute; by default as its status demands
    QString owner;                     ///< the designation of the parcel, which a new contour's number is appended to
};

/// Appends "EntitySpatial" with the rings of the contour; the points of an existing one are given as old and new.
void WriteContourEntitySpatial(TObjXML& run, const Contour& contour, ContourStatus status, const ContourLayout& layout,
                               XmlNode parent);

/// Fills the element of one contour of several: its area, its rings or deleted points, its access and designation.
void WriteMapPlanTerritoryContour(TObjXML& run, const Contour& contour, ContourStatus status,
                                  const ContourLayout& layout, XmlNode out);

/// "NewContour", "ExistContour" or "DeleteAllBorder".
const char* contourElement(ContourStatus status);

/// Appends "EntitySpatial" with the rings and circles of a building's or a construction's contour.
void WriteOKSEntitySpatial(TObjXML& run, const Contour& contour, XmlNode parent);

/// Whether the document is a technical plan of format 06, whose contours differ from those of the earlier formats.
bool isTechnicalPlan06(const TObjXML& run);

} // namespace kivo
