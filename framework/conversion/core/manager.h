#pragma once

#include "framework/conversion/core/coord_links.h"
#include "framework/conversion/core/process.h"
#include "framework/conversion/core/read_ahead.h"
#include "framework/conversion/core/scanner.h"
#include "framework/conversion/core/seq_parser.h"
#include "framework/conversion/core/xml_check.h"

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

/// Reads the file for the manager and its process, and holds the file information. A file that the analysis read
/// straight from its bytes is converted so too, beside a check of every rule of XML that must pass before the
/// conversion ends, and ahead of the process when it has a rule of what it reads whole; any other is read by the
/// parser.
class TgxXMLFileAnalizer {
public:
    explicit TgxXMLFileAnalizer(TgxConvertManager& manager);
    ~TgxXMLFileAnalizer();

    /// Opens the manager's file afresh: with the scanner when the analysis read it so, else with the parser.
    void CleanUp();
    /// Forgets how the file was analysed: the next reading is the parser's.
    void Reset();
    /// Stops reading.
    void Close();
    /// The stylesheet and the document element.
    void UpdateFirstInfo();
    /// The process's analysis of the whole file; false when it was cancelled.
    bool UpdateFullInfo();

    QString ActiveNodePath() const;
    qint64 StreamSize() const { return SeqXmlReader.StreamSize(); }
    qint64 StreamPosition() const;
    bool Eof() const;
    /// The next header; at the end of a file read by the scanner, only once the check has found the file whole.
    bool ReadNextChildElementHeader(XmlNode& node, bool& open);
    /// The element of the header read last, whole: `node` filled, or a node of the scanner's.
    XmlNode ReadAllChildNodes(XmlNode node);
    /// With a failure on hand: raises what the parser would have raised instead, when the file is broken before what
    /// has been read.
    void RaiseBrokenBefore();
    /// Leaves the scanner, which was unsure of what it read, for the parser; raises the check's finding when the file
    /// is broken.
    void LeaveScanner();

    TgxXMLSeqParser SeqXmlReader;
    std::unique_ptr<TgxXMLInfo> XmlInfo;

private:
    /// The analysis loop over either reader.
    /// `readsWhole` tells whether an open element is read whole, as the process's rule does.
    bool analyse(TgxFileProcess& process, const std::function<bool()>& eof,
                 const std::function<bool(XmlNode&, bool&)>& header,
                 const std::function<bool(XmlNode, const QString&)>& readsWhole,
                 const std::function<XmlNode(XmlNode&)>& whole, const std::function<QString()>& path,
                 const std::function<qint64()>& position);
    /// What ends an analysis, whole or failed.
    void finishAnalysis(TgxFileProcess& process);

    TgxConvertManager& manager_;
    std::unique_ptr<TgxXMLChecker> checker_; // of a file that the analysis read with the scanner
    std::unique_ptr<TgxXMLScanner> scanner_; // the conversion's, while it reads such a file
    std::unique_ptr<TgxXMLReadAhead> ahead_; // the same, reading ahead by the process's rule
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

    std::shared_ptr<schema::TjzSchema> FDefaultLowSchema;
    std::shared_ptr<schema::TjzSchema> FDefaultHighSchema;

    TgxStatusProcedure OnStatusProcedure;
    std::function<void()> OnUpdateVisualInfo;
    std::function<void(TgxConvertManager&)> OnProcessComplite;

private:
    schema::TjzSchema* externalSchema_ = nullptr;
};

} // namespace kivo::conversion
