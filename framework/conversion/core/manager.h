#pragma once

#include "framework/conversion/core/coord_links.h"
#include "framework/conversion/core/process.h"
#include "framework/conversion/core/seq_parser.h"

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

/// Reads the file for the manager and its process, and holds the file information.
class TgxXMLFileAnalizer {
public:
    explicit TgxXMLFileAnalizer(TgxConvertManager& manager);

    /// Opens the manager's file afresh.
    void CleanUp();
    /// The stylesheet and the document element.
    void UpdateFirstInfo();
    /// The process's analysis of the whole file; false when it was cancelled.
    bool UpdateFullInfo();

    QString ActiveNodePath() const;
    qint64 StreamSize() const { return SeqXmlReader.StreamSize(); }
    qint64 StreamPosition() const { return SeqXmlReader.StreamPosition(); }
    bool Eof() const { return SeqXmlReader.Eof(); }
    bool ReadNextChildElementHeader(XmlNode& node, bool& open) {
        return SeqXmlReader.ReadNextChildElementHeader(node, open);
    }
    void ReadAllChildNodes(XmlNode node) { SeqXmlReader.ReadAllChildNodes(node); }

    TgxXMLSeqParser SeqXmlReader;
    std::unique_ptr<TgxXMLInfo> XmlInfo;

private:
    /// The analysis loop over either reader.
    bool analyse(TgxFileProcess& process, const std::function<bool()>& eof,
                 const std::function<bool(XmlNode&, bool&)>& header, const std::function<XmlNode(XmlNode&)>& whole,
                 const std::function<QString()>& path, const std::function<qint64()>& position);

    TgxConvertManager& manager_;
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
