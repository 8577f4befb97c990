// Measuring, reading, splitting and writing the content of paragraphs; private to the DOCX model.
#pragma once

#include "platform/office/docx/store.h"

namespace kivo::docx {

/// The number of positions that a node takes, counted afresh.
int measure(Node node);
/// Appends the text of the positions [from, to) of a node.
void readText(Node node, int from, int to, QString& text);
QString textOf(Node node);

Caret startOf(Node paragraph);
Caret behind(Node inlineNode);
/// Splits a run if need be. Whatever takes no position at the offset stays before the caret.
Caret caretAt(Node paragraph, int offset);
Caret caretAt(const Store& store, int position);
/// The paragraph's children but its properties, up to the caret.
Nodes contentBefore(Caret caret);
/// The run properties that text typed at the caret would take.
Node formatAt(Caret caret);

/// Moves what precedes the caret into a new paragraph before it and gives that one. The caret stays valid.
Node splitParagraph(Store& store, Caret caret);
Node insertRun(Caret caret, Node runProperties);
/// Gives the number of positions written.
int writeText(Store& store, Caret caret, const QString& text, Node runProperties);

} // namespace kivo::docx
