#pragma once

#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "tests/support/environment.h"

#include <memory>

namespace kivo::test {

/// A new empty form of the shipped kind whose description is `kind`.xml, working in `work`, its forestries loaded.
inline std::unique_ptr<Document> emptyForm(const QString& kind, const TempFolder& work, Ui& ui) {
    std::unique_ptr<Document> document =
        makeDocument(DocumentKinds::shipped().bySchema(kind + ".xml").value().file, {}, ui);
    document->setWorkFolder(work.path());
    LoadForestrys(*document);
    return document;
}

} // namespace kivo::test
