#pragma once

// The forest user and the developer of a forest development project are the same from one project to the next, so the
// store of remembered values keeps those of the last project saved.
namespace kivo {

class Document;
class TFieldPrompts;

/// Replaces the store's "SpecialData" by the document's sections and writes the store.
void SaveSpecialData(TFieldPrompts& store, const Document& document);
void LoadSpecialData(const TFieldPrompts& store, Document& document);

} // namespace kivo
