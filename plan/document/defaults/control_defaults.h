#pragma once

#include "plan/document/defaults/field_prompts.h"

// A control's default is its value, or its rows, kept in the store of remembered values under the control's path.
// With "LoadStyle" "lsDatabase" a table or choice keeps a collection of records instead of one default.
namespace kivo {

class Document;
class TComplexControl;

/// Stores the control's value and writes the store. This switches automatic loading off, except for a collection.
void SaveControlDefault(TFieldPrompts& store, const TComplexControl& control);
/// Puts the one stored default back; a control that has none, or keeps a collection, stays as it is.
void LoadControlDefaults(const TFieldPrompts& store, TComplexControl& control);

/// The records of a collection that hold something, oldest first.
std::vector<XmlNode> storedRecords(const TFieldPrompts& store, const TComplexControl& section);
/// The record's key cells, joined by blanks.
QString RecordCaption(const TComplexControl& section, XmlNode record);
/// Makes this record the one of its collection that is loaded automatically.
void markRecord(XmlNode record);
/// The records become the rows of a table; a choice takes the first. No records change nothing.
void loadRecords(TComplexControl& section, const std::vector<XmlNode>& records);

enum class AutoLoadState { Allowed, NothingSaved, NothingMarked };
AutoLoadState CanControlAutoLoad(const TFieldPrompts& store, const TComplexControl& control);
bool IsControlAutoLoad(const TFieldPrompts& store, const TComplexControl& control);
/// The caller writes the store.
void SetControlAutoLoad(TFieldPrompts& store, const TComplexControl& control, bool on);

/// Fills a newly built document with the defaults that are loaded automatically.
void loadAutomaticDefaults(const TFieldPrompts& store, Document& document);
/// Stores every check box and every chosen file, and writes the store; done whenever a document is saved.
void saveAutomaticDefaults(TFieldPrompts& store, const Document& document);

} // namespace kivo
