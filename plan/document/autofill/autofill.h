#pragma once

#include "framework/core/xml.h"
#include "plan/parcels/tolerance.h"

/// The rules of a description's "Recalc" element, which tie the form to the new parcels. See docs/parcels.md.
/// A rule that names no control, or one of the wrong kind, does nothing.
namespace kivo {

class Document;
class TComplexControl;

/// Fills tables and fields from the new parcels, from other tables and from record lists.
void FillGridsFromSpatial(Document& document, XmlNode recalc);

/// The autofill of technical plans: tables of contours with the numbers of their points.
void FillVirtualGridsFromSpatial(Document& document, XmlNode recalc);

/// With one new parcel and one record, copies a value of the record into the parcel; at most one value a run.
void SetGraphicLinks(Document& document, XmlNode recalc);

/// Where a table section that the rules fill from the new parcels holds an area error or formula other than the one its
/// parcel or contour has in the graphics (findings), or a formula of Mt that gives less than a point of its parcel
/// carries (notes), one message each. A value that the graphics lack is not compared.
AreaErrorReview copiedErrorDisagreements(const TComplexControl& section);

} // namespace kivo
