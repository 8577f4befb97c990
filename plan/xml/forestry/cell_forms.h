#pragma once

#include "plan/xml/engine/run.h"

// The forms in which a cell of a forest form becomes XML: every forest writer names its cells by these, and the reader
// that takes its files back reads them by the same names. "Classifier" texts are "code=name".

namespace kivo::forest {

/// What a cell becomes.
enum class Value {
    Text,          ///< its trimmed text
    Number,        ///< the same, always an element, where the schema wants a number: an empty cell gives no 0 but an
                   ///< empty element, which finishing leaves out or the schema check names
    Dash,          ///< the same, "-" for an empty cell
    Decimal4,      ///< a number with four decimals, or with the more that it is typed with; an empty cell, or one
                   ///< that is no number, as Number writes it
    ObjectNumber,  ///< an object's number, as objectNumber() gives it
    Capitalized,   ///< its text with the first letter in capitals and the rest in small letters
    Classifier,    ///< "code=name" as the attributes id and name, each trimmed; without "=" only name
    RawClassifier, ///< the same, the two parts as they stand
    Measure,       ///< as RawClassifier, but the code "0" is not written
    OwnCode,       ///< as RawClassifier, but an empty code is not written
    CodeName,      ///< id and name; without "=" both hold the whole text
    NamePart,      ///< the text after the first "=", or all of it, as the element's text
    TrimmedName,   ///< the same, trimmed again
    Named,         ///< the same as the attribute name; with Always an empty cell gives an empty name
    Name,          ///< the text as the attribute name, as it stands: of a key that `shown` has made a name
    General,       ///< always an element: the number in the general form, or nothing where the cell holds none
    Date,          ///< a date typed as day.month.year, in the schema's form; one that is no date as typed, and named
    File,          ///< a file's path, without the work folder where it begins with it
    Purpose,       ///< the same, and as the attributes id and name too, as the older projects have it: the name
                   ///< also without a code; a document that is no project gets NamePart
    Location,      ///< a nested location, written by the column's description
    Unwrapped,     ///< the same, its row element lifted into the location
    Nested,        ///< an element always; a nested table in it when the column has a description
    Places,        ///< a list of the cell's records "subforestry#tract#quarter#units;": a row with a location for each
                   ///< whose subforestry has a code; with Always the list stands also without the column or its
                   ///< description, with NonEmpty only where the column has a description
    PlaceAreas,    ///< a list of the cell's records, each a row with its location and its area: the record's own area
                   ///< field, else the cell that `also` names
    Place,         ///< a location from the row's own columns below the column's part, in the table's location form
    Container,     ///< an element that only holds the next ones; with NonEmpty, only when its key cell is filled
    ReportRate,    ///< a line's rate: "code=name" as id and name as they stand; a name alone, "$" a line break
    RateCode,      ///< always an element: the code of the line that the row's rate names in the rate classifier; the
                   ///< cell's own text for a rate without a code
    RateUnit,      ///< always an element: that line's unit, as id (where it has one) and name; the cell's own text as
                   ///< name for a rate without a code
};

/// When an element is written.
enum class When {
    Always,   ///< in every row; its text or attributes only for a filled cell
    NonEmpty, ///< only for a filled cell
    Named,    ///< in every row, and a classifier form names an empty cell with an empty name
    Number,   ///< only for a cell that holds a number
};

/// Writes the element of a text form (not a location, nested table or container) for one cell text. Returns the
/// element, or a null node when none was written. A Decimal4 cell that is no number keeps its text.
XmlNode writeForm(XmlNode parent, const XmlName& element, const QString& text, Value value, When when);

/// The classifier forms, on an element that exists.
void setClassifier(XmlNode element, const QString& text, bool trimParts);
void setCodeName(XmlNode element, const QString& text);
/// The text after the first "=", or the whole text.
QString namePart(const QString& text);

/// The element with the text, or nothing for an empty one.
void textElement(XmlNode parent, const QString& name, const QString& text);
/// The element, empty for an empty text.
XmlNode keptText(XmlNode parent, const QString& name, const QString& text);
/// The element with `id` and `name` split at the first "="; a text without "=" is both. Nothing for an empty text.
void classifier(XmlNode parent, const QString& name, const QString& text);
/// As classifier(), but the element is written also for an empty text, with both attributes empty.
XmlNode classifierAlways(XmlNode parent, const QString& name, const QString& text);
/// A text without "=" gives only `name`; an empty one nothing, or `name` "-" with `dash`.
void namedClassifier(XmlNode parent, const QString& name, const QString& text, bool dash = false);

/// The text with its first letter in capitals and the rest in small letters.
QString CapitalizeFirst(const QString& text);
/// The text of an object's number: line feeds become blanks, and nothing is cut; a number longer than its schema
/// allows is named by the check.
QString objectNumber(const QString& text);

} // namespace kivo::forest
