#pragma once

// A test program that includes this depends on the target `examples`.

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/document.h"
#include "plan/document/storage/data_file.h"
#include "tests/support/test.h"

namespace kivo::test {

/// A kind's example, open in a work folder of its own that holds its attachments.
class Example {
public:
    /// `schema` is the file name of the description, without ".xml".
    explicit Example(const QString& schema, const DocumentKinds& kinds = DocumentKinds::shipped()) {
        const DocumentKind kind = kinds.bySchema(schema + ".xml").value();
        document_ = makeDocument(kind.file, EditorSettings(), ui);
        LoadFromXML(*document_, kind.example, ui, DataRole::Sample);
        document_->setWorkFolder(folder.path());
        for (const QString& file : listFiles(ExtractFilePath(kind.example) + "Files"))
            copyFile(file, folder.path(ExtractFileName(file)));
    }

    Document& document() { return *document_; }

    TempFolder folder;
    ScriptedUi ui;

protected:
    std::unique_ptr<Document> document_;
};

} // namespace kivo::test
