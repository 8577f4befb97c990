#pragma once

#include "importer/engine/import_engine.h"
#include "importer/engine/output/table_set.h"
#include "importer/engine/records.h"

#include <map>

namespace kivo::extract {

/// The state that the readers and writers of one document share.
class Run {
public:
    Run(const ImportOptions& options, const ImportContext& context);

    const ImportOptions& options;
    const ImportContext& context;
    TableSet tables;

    TXMLeDoc XMLeDoc;
    TXMLSert XMLSert;
    Text status;
    // These outlive the parcel that set them: the rows written after it carry them.
    Text Block, lastParcel, ContGUID;
    Date ContDate;

    int parcelRows = 0;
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

    /// Reads the children of a list, one step of the progress each. `caption` has "%d" for the position and the count.
    void readList(const Element& list, const char* message, const char* caption,
                  const std::function<void(const Element&)>& read);
    /// Names the object being read, for the progress and for messages.
    void showObject(Text number);
    /// Shows the position within a long list of contours or elements.
    void showDetail(const char* caption, int position, int count);
    /// Lists a problem with the object being read.
    void report(const QString& problem) const;

private:
    std::map<std::pair<const char*, Text>, std::string> classTexts_;
    std::vector<std::string> listed_;
    QString caption_;
    Text object_;
};

} // namespace kivo::extract
