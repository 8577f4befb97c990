#pragma once

#include "framework/core/xml.h"

#include <QString>

// Searches in description trees, XSD paths and table columns, shared by the form, the writers and printing.
// "Equals" lets Latin letters differ in case; "contains" is exact.

namespace kivo {

class Document;
class TComplexControl;

/// Each finds the first descendant of `root` in document order, or a null node; `root` itself is not tested.
XmlNode FindNodeByName(XmlNode root, const QString& name);
XmlNode FindNodeByXPath(XmlNode root, const QString& path);
XmlNode FindNodeByXSDPath(XmlNode root, const QString& path);
/// `root` itself or its first descendant that has the attribute.
XmlNode FindNodeWithAttribute(XmlNode root, const QString& attribute);
/// The first element whose path of names, starting with `root`'s, is exactly this: "/Package/Designer/Interface".
XmlNode GetNodeByPath(XmlNode root, const QString& path);

/// The columns that the graphics keep for the access to each new contour ("ContourAccess"); null when the kind
/// has none.
XmlNode ContourAccessColumns(XmlNode description);

/// The element's "required" rule; "false" when it has none.
QString GetRequiredAttr(XmlNode element);
/// Whether that rule is the word "true".
bool IsNodeRequired(XmlNode element);

/// The tail of a path from its last "/", which is included; empty when there is no "/".
QString LastXPathPart(const QString& path);

/// Today's date for "#CurDate"; otherwise what the form shows at this path.
QString GetCaseValue(const Document& document, const QString& path);
/// Whether the value at the node's "Case" is its "Value".
bool caseHolds(const Document& document, XmlNode node);

/// The schemas of the document's present format, as the description names them, beside it: the first item of
/// "PrimaryXSDFiles" that has a "Case" showing its "Value", or else "PrimaryXSDFile"; and "SecondXSDFile". Each is
/// empty where none is named. The export writes and validates by these, and the check judges the form by the same.
struct DocumentSchemas {
    QString primary;
    QString second;
};
DocumentSchemas chosenSchemas(const Document& document);

/// The index of the first column of the section whose path contains `part`, or -1 when there is no such column or
/// section.
int GridColumnIndexByPathPart(const Document& document, const QString& sectionPath, const QString& part);
int GridColumnIndexByPathPart(const TComplexControl& section, const QString& part);
/// The index of the first column of the section whose path ends with `ending`, or -1.
int LastPartString(const Document& document, const QString& sectionPath, const QString& ending);

} // namespace kivo
