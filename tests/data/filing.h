#pragma once

#include "plan/document/description/kinds.h"
#include "plan/document/document.h"
#include "plan/parcels/plan_geometry.h"
#include "plan/xml/export.h"
#include "tests/support/test.h"

namespace kivo::test {

/// A kind's example, open in a work folder of its own that holds its attachments.
class Filing {
public:
    /// `schema` is the file name of the description, without ".xml".
    explicit Filing(const QString& schema, const DocumentKinds& kinds = DocumentKinds::shipped());

    Document& document() { return *document_; }
    /// The lines of the form's check; none when it passes.
    QStringList check();
    /// False for a kind that is only printed.
    bool writesXml() const { return bool(document_->description().Xde.child("XMLDocument")); }
    ExportResult write();
    /// What xmllint holds against the written documents, by our schemas and by the registry's where it has one.
    QString complaints(const ExportResult& result) const;

    TempFolder folder;
    ScriptedUi ui;

private:
    std::unique_ptr<Document> document_;
};

/// A measured parcel from "x y, x y, ..." rings: the contours, each with its outer ring first.
Parcel makeParcel(const std::vector<QStringList>& contours);

/// A test that runs for each shipped kind.
class EveryKind : public testing::TestWithParam<std::string> {
protected:
    QString schema() const { return QString::fromStdString(GetParam()); }
};

} // namespace kivo::test
