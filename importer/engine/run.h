#pragma once

#include "importer/engine/feedback.h"
#include "importer/engine/output/table_set.h"
#include "importer/engine/records.h"

#include <map>

namespace kivo::extract {

/// The state that the readers and writers of one document share.
class Run : public Feedback {
public:
    /// Takes over what the pass before has shown.
    Run(const ImportOptions& options, Feedback&& feedback);

    const ImportOptions& options;
    TableSet tables;

    TXMLeDoc XMLeDoc;
    TXMLSert XMLSert;
    Text status;
    // These outlive the parcel that set them: the rows written after it carry them.
    Text Block, lastParcel, ContGUID;
    Date ContDate;

    int parcelRows = 0;
    /// Parcels, their parts, zones and realty objects for which the extract gives no boundaries.
    int withoutBoundaries = 0;
    /// Whether a quarter, a parcel or a zone was met: only then is the document an extract.
    bool foundContent = false;
    /// Older extracts number their points either by unit or by ordinate.
    bool numberedByUnits = false;
    std::vector<Text> XMLSpecZones;
    std::vector<TPointDecl> arPoints;

    Text GetKlassString(const char* classifier, Text code);
    /// False when the user listed parcels and this is none of them.
    bool isListed(Text number) const;
    void PutPointTestEx(const TPointDecl& point);
    void startParcel();

private:
    std::map<std::pair<const char*, Text>, std::string> classTexts_;
    std::vector<std::string> listed_;
};

} // namespace kivo::extract
