#pragma once

#include "plan/document/forestry/lists.h"
#include "plan/parcels/plan_geometry.h"
#include "plan/xml/export.h"
#include "tests/support/example.h"

namespace kivo::test {

/// An example on its way to the registry.
class Filing : public Example {
public:
    /// The example with its forest lists loaded, as the editor loads them before its check, an export or a print:
    /// a report's places find their forestries there.
    explicit Filing(const QString& schema, const DocumentKinds& kinds = DocumentKinds::shipped())
        : Example(schema, kinds) {
        LoadForestrys(*document_);
    }

    /// The lines of the form's check; none when it passes.
    QStringList check();
    /// The check's notes, which stop no export.
    QStringList notes();
    /// False for a kind that is only printed.
    bool writesXml() const { return bool(document_->description().Xde.child("XMLDocument")); }
    ExportResult write();
    /// What xmllint holds against the written documents, by our schemas and by the registry's where it has one.
    QString complaints(const ExportResult& result) const;
    /// Prints a form of the menu, the first by default, as a user does, and gives the PDF. With KIVO_SCREENSHOTS set,
    /// the PDF is kept there for the eye.
    QString printPdf(int form = 0);

private:
    QString schemaFile(const char* attribute) const;
};

/// The agency's schema of the same format as our schema `ours`, where the agency's files are at hand; a forestry
/// agency's schema is copied into `folder` with imports that xmllint follows. May name a file that does not exist.
QString agencySchema(const QString& ours, const TempFolder& folder);

/// What `xmllint --xpath` finds in the file, trimmed.
QString xpath(const QString& file, const QString& expression);

/// A measured parcel from "x y, x y, ..." rings: the contours, each with its outer ring first.
Parcel makeParcel(const std::vector<QStringList>& contours);
/// Numbers the parcel's points as new ones, "н1" on, each ring closed by its first; with `Mt` each carries that error.
void numberNewPoints(Parcel& parcel, const QString& Mt = {});

/// A test that runs for each shipped kind.
class EveryKind : public testing::TestWithParam<std::string> {
protected:
    QString schema() const { return QString::fromStdString(GetParam()); }
};

} // namespace kivo::test
