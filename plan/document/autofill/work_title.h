#pragma once

#include "plan/parcels/plan_geometry.h"

/// The sentence in which a boundary plan names its cadastral work.
namespace kivo {

class Document;

/// False when the parcel has another ObjectType, or when `attribute` is given and the parcel does not hold `value` in
/// it.
bool NodeMatchesObjectType(const Parcel& parcel, const QString& objectType, const QString& value,
                           const QString& attribute);

/// `method` is the formation method as "code=name", or the XSD path of a table of parts of a parcel.
QString MPWorkTitle(const Document& document, const QString& method);

/// What to give MPWorkTitle: in a plan of parts, the path of the first table of parts that has rows; else `method`.
QString workTitleSubject(const Document& document, const QString& method);

/// Writes the title into the field "Вид кадастровых работ". A work that cannot be told leaves a filled field alone.
void SetMPReason(Document& document);

} // namespace kivo
