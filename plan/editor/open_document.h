#pragma once

#include "plan/document/defaults/field_prompts.h"
#include "plan/document/description/kinds.h"
#include "plan/document/document.h"
#include "plan/document/storage/data_file.h"
#include "plan/parcels/tolerance.h"

namespace kivo {

class PrintSession;

/// A document with all that the editor keeps beside it; "Создать новый" and the example replace it whole.
struct OpenDocument {
    /// Builds the document with the user's settings and defaults, and reads `dataFile` over them unless that is empty.
    /// Raises when it cannot be opened.
    OpenDocument(DocumentKind kind, const QString& dataFile, DataRole role, Ui& ui);
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;

    /// Takes into `userSettings` what the user changed in the document's settings since they were `before`.
    void settingsEdited(const EditorSettings& before);

    DocumentKind kind;
    TFieldPrompts prompts;
    /// The user's own settings, which closing the document keeps: a data file's overrides never reach them.
    EditorSettings userSettings;
    std::unique_ptr<Document> document;
    std::shared_ptr<PrintSession> printing; ///< made by the first print command; it keeps the last print
    ToleranceTable tolerances;              ///< without methods when the kind's "Tolerance.xml" is missing or damaged
    /// What the user typed since the last save, by XSD path; it joins `prompts` when the document is saved.
    std::vector<std::pair<QString, QString>> unsavedValues;
};

} // namespace kivo
