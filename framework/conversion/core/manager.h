#pragma once

#include "framework/conversion/core/coord_links.h"
#include "framework/conversion/core/process.h"
#include "framework/conversion/core/read_ahead.h"
#include "framework/conversion/core/scanner.h"

#include <functional>

namespace kivo::schema {
class TjzSchema;
}

/// The entry point of a conversion host: chooses the process for a file by its root element, analyses the file and
/// converts it into the active destination.
namespace kivo::conversion {

enum class TgxStatusType {
    stSetMax,
    stSetPos,
    stStop,
    stMarque,
    stSetText,
    stSetMessage,
    stSetHeader,
    stSetCaption,
    stUpdate
};
enum class TgxXMLManagerState { msNone, msFirstInfo, msFullInfo, msConvert };

using TgxStatusProcedure = std::function<void(const QString& text, qint64 value, TgxStatusType type, bool& cancel)>;

/// Reads the file for the manager and its process, and holds the file information. Each reading goes once through
/// the file with the scanner, ahead of the process when it has a rule of what it reads whole. The conversion reads it
/// with libxml2's judge beside the scanner on the same pieces, so that nothing is committed of a file that is no XML;
/// the analysis, which commits nothing, has only the file's start judged, for its encoding, and the whole file only
/// where the scanner cannot read it.
class TgxXMLFileAnalizer {
public:
    explicit TgxXMLFileAnalizer(TgxConvertManager& manager);
    ~TgxXMLFileAnalizer();

    /// Opens the manager's file afresh for the conversion.
    void CleanUp();
    /// Stops reading, as Close.
    void Reset();
    /// Stops reading.
    void Close();
    /// The stylesheet and the document element.
    void UpdateFirstInfo();
    /// The process's analysis of the whole file; false when it was cancelled.
    bool UpdateFullInfo();

    QString ActiveNodePath() const;
    qint64 StreamSize() const { return size_; }
    qint64 StreamPosition() const;
    bool Eof() const;
    /// The next header; at the end of the file, only once the judge has found it whole.
    bool ReadNextChildElementHeader(XmlNode& node, bool& open);
    /// The element of the header read last, whole.
    XmlNode ReadAllChildNodes(XmlNode node);
    /// With a failure on hand: raises the judge's refusal instead when the file is no XML.
    void RaiseRefusal();

    std::unique_ptr<TgxXMLInfo> XmlInfo;

private:
    /// Opens the file with the scanner, judged whole or at its start; ahead of the reader by `whole` when there is one.
    void open(bool judgedWhole, std::function<bool(XmlNode, const QString&)> whole, size_t batches,
              TgxXMLScanner::Digest digest = {});
    /// Opens the file for the conversion that CleanUp made ready for.
    void openForConversion();
    /// The analysis loop; `readsWhole` tells whether an open element is read whole, as the process's rule does.
    bool analyse(TgxFileProcess& process, const std::function<bool(XmlNode, const QString&)>& readsWhole);
    /// What ends an analysis, whole or failed.
    void finishAnalysis(TgxFileProcess& process);
    TgxConvertManager& manager_;
    bool opening_ = false; // the file is to be opened for the conversion at its first reading
    qint64 size_ = 0;
    std::unique_ptr<TgxXMLScanner> scanner_;
    std::unique_ptr<TgxXMLReadAhead> ahead_;
};

/// Whether the last conversion, or what its destination wrote, differs from the file; the host tells the user.
struct TgxConvertManagerWarning {
    bool ConvertWaring = false;
    bool DestinationWarning = false;
};

class TgxConvertManager {
public:
    TgxConvertManager();
    ~TgxConvertManager();
    TgxConvertManager(const TgxConvertManager&) = delete;
    TgxConvertManager& operator=(const TgxConvertManager&) = delete;

    /// Opens the storage dictionaries (a file, or "LocalStorageSchema.xml" and "LocalStorageSchemaFull.xml" in a
    /// folder), takes the folder of the process schemas and creates a destination of every registered class.
    void Intialize(const QString& schemaDir, const QString& xsdDir);
    /// The host's dictionary, or the storage dictionary.
    schema::TjzSchema* GetSchema() const;
    void SetSchema(schema::TjzSchema* schema) { externalSchema_ = schema; }

    void SetFilename(const QString& fileName);
    /// Reads the stylesheet and the document element and chooses the process; with `fullMode` the full analysis too.
    void UpdateInfo(bool fullMode);
    /// The full analysis; UpdatedFullInfo tells whether it ran to its end.
    void UpdateFullInfo();
    void UpdateStringInfo();
    /// Whether conversion may start, and why not.
    bool CheckProcess(QString& error);
    /// Converts the file into the active destination; false when it was cancelled.
    bool StartProcess(bool cleanLastInfo);
    void FixProcess();
    /// Ends a conversion: commits it and tells its completion, or, after a cancel or a failure, rolls back what is
    /// open. Returns `completed`.
    bool EndProcess(bool completed);
    /// StartProcess and EndProcess: true when the file was converted and committed. A failure rolls the conversion
    /// back and raises.
    bool Convert(bool cleanLastInfo = false);

    TgxXMLProcessDestination* ActivateDestination(const QString& className);
    void SetProcessDestination(const QString& className);
    void addDestination(std::unique_ptr<TgxXMLProcessDestination> destination);
    QString GetActiveProcessCaption() const;
    TgxXMLInfo& XmlInfo() const { return *XMLFileAnalizer.XmlInfo; }

    const TgxCoordSystem* UpdateXmlInfoCoordSystem(const QString& key, const TgxGeometryBounds& bounds,
                                                   TgxXMLInfo& info);
    const TgxCoordSystem* FindCoordSystem(const QString& key, const TgxGeometryBounds& bounds, TgxXMLInfo& info);

    void DoStatusProcedure(const QString& text, qint64 value, TgxStatusType type, bool& cancel);
    void DoStatusProcedure(const QString& text, qint64 value, TgxStatusType type);
    void DoUpdateVisualInfo();

    /// The destinations' configurations under "DestinationConfigs", and the active destination.
    void WriteXML(XmlNode node) const;
    void ReadXML(XmlNode node);

    QString Filename;
    std::unique_ptr<TgxFileProcess> Process;
    NameValueList StringInfo;
    TgxXMLManagerState State = TgxXMLManagerState::msNone;
    TgxXMLProcessController Session{this};
    TgxXMLProcessDestination* ActiveDestination = nullptr;
    TgxXMLFileAnalizer XMLFileAnalizer{*this};
    QString XSDDir;
    QString SchemaDir;
    bool UpdatedFullInfo = false;
    std::vector<std::unique_ptr<TgxXMLProcessDestination>> Destinations;
    TgxCoordSystemManager* CoordSysManager = nullptr;
    TgxRosreestrXMLCoordSysLinksManager* CoordSysLinkManager = nullptr;
    TgxXMLExternalFileInfo XMLExternalFileInfo;
    /// Of the last conversion: the destination's warnings are its Warnings.
    TgxConvertManagerWarning LastWarning;

    std::shared_ptr<schema::TjzSchema> FDefaultLowSchema;
    std::shared_ptr<schema::TjzSchema> FDefaultHighSchema;

    TgxStatusProcedure OnStatusProcedure;
    std::function<void()> OnUpdateVisualInfo;
    std::function<void(TgxConvertManager&)> OnProcessComplite;

private:
    schema::TjzSchema* externalSchema_ = nullptr;
};

} // namespace kivo::conversion
