#pragma once

#include "plan/document/description/kinds.h"

namespace kivo {

class Ui;

/// A document to open in the editor.
struct DocumentChoice {
    DocumentKind kind;
    QString dataFile; ///< empty for a new document
};

/// Shows the document manager: the saved documents by kind, and the last ones. Nothing when the user closes it.
std::optional<DocumentChoice> showManager(const DocumentKinds& kinds, Ui& ui);

/// Lets the user pick the kind of a new document.
std::optional<DocumentKind> chooseKind(const DocumentKinds& kinds);

/// The document that the manager last opened, as its hand-off file "vrKivo.ini" names it.
std::optional<DocumentChoice> readHandOffFile(const DocumentKinds& kinds);

} // namespace kivo
