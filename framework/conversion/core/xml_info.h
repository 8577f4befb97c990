#pragma once

#include "framework/conversion/core/parts.h"
#include "framework/core/objects/info.h"
#include "framework/geometry/model/geometry.h"

#include <QHash>

#include <memory>
#include <vector>

namespace kivo {
class TgxCoordSystem;
}

/// What is known of one registry XML file: found by its first and its full analysis, and stored with a conversion.
namespace kivo::conversion {

/// Name=value lines in order; a name is one line, and an empty value removes it.
class NameValueList {
public:
    void set(const QString& name, const QString& value);
    QString value(const QString& name) const;
    bool contains(const QString& name) const;
    void clear() {
        lines_.clear();
        index_.clear();
    }
    int size() const { return static_cast<int>(lines_.size()); }
    const std::vector<std::pair<QString, QString>>& lines() const { return lines_; }
    /// "name=value" a line, as the file stores it.
    QString text() const;
    void setText(const QString& text);

private:
    std::vector<std::pair<QString, QString>> lines_;
    QHash<QString, size_t> index_; // the line of each name: a file's unknown systems make a line for each object
};

/// What the host knows of a file from outside it.
class TgxXMLExternalFileInfo : public TgxInfoLowData {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    double StorageID = 0;
    QString RequestNum;
    QDateTime RequestDate;
    QString Description;
};

/// One coordinate system met in a file, with the extent of the file's objects in it.
struct TgxXMLCoordSystemInfo {
    QString CoordSysID;
    const TgxCoordSystem* CoordSys = nullptr; ///< null for a system that was not recognised
    TgxGeometryBounds Bounds;
};

/// The coordinate systems met in one file.
class TgxXMLCoordSystemsInfo {
public:
    void Clear();
    int GetCount() const { return static_cast<int>(items_.size()); }
    TgxXMLCoordSystemInfo& GetItem(int index) const { return *items_.at(index); }
    /// In any letter case.
    TgxXMLCoordSystemInfo* FindCoordSystemInfo(const QString& id) const;
    TgxXMLCoordSystemInfo* FindCoordSystemInfo(const TgxCoordSystem* system) const;
    /// The item of the system, else of the identifier, else a new one; its extent and the total grow by `bounds`.
    TgxXMLCoordSystemInfo& SetCoordSystemInfo(const QString& id, const TgxCoordSystem* system,
                                              const TgxGeometryBounds& bounds);
    /// Records objects whose system is not known, once for each key and identifier.
    void SetHasUnknownCRS(const QString& key, const QString& id, const TgxGeometryBounds& bounds);

    TgxXMLCoordSystemInfo* DefaultCoordSystemInfo() const { return default_; }
    const TgxCoordSystem* GetDefaultCoordSys() const { return default_ ? default_->CoordSys : nullptr; }
    QString GetDefaultCoordSysID() const { return default_ ? default_->CoordSysID : QString(); }

    TgxGeometryBounds AllBounds;
    bool HasUnknownCRS = false;
    /// "key/identifier" = the extent of the objects whose system was not recognised, in the order first met; a key
    /// met again keeps the extent recorded last.
    NameValueList UnknownCRSInfo() const;

private:
    std::vector<std::unique_ptr<TgxXMLCoordSystemInfo>> items_;
    // The extents stay numbers until they are asked for: a plan records one for each of its objects.
    std::vector<std::pair<QString, TgxGeometryBounds>> unknown_;
    QHash<QString, size_t> unknownIndex_;
    TgxXMLCoordSystemInfo* default_ = nullptr;
};

/// The information of one file. Its stored properties are those of "conversion.inf".
class TgxXMLInfo : public TgxInfoLowData {
public:
    TgxXMLInfo();
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    virtual void Clean();
    /// The local stylesheet file that StyleSheetHref stands for.
    bool HasXSLLocalPath() const;
    QString XSLPathLocalPath() const;

    QString FileName;
    QString FileTypeString;
    NameValueList KeyValues;
    QString StyleSheetHref;
    QString RootNodeName;
    NameValueList RootAttributes;
    QDateTime DateDocument;
    bool HasDateDocument = false;
    qint64 FileSize = 0;
    QString Number;
    bool HasSpatial = false;
    QString KeyString;
    TgxXMLExternalFileInfo ExternalFileInfo;
    TgxRosreestrStatistic Statistic;
    TgxGeometry MainGeometry;
    QString CoordSysDocID;
    QString CoordSysDocName;
    TgxXMLCoordSystemsInfo CoordSystemsInfo;
    /// name=caption lines naming the key values.
    NameValueList KeyValuesNames;
    QString Warning;

private:
    /// The local stylesheet of the last address asked for: looking for it walks folders.
    mutable QString localHref_, localPath_;
    mutable bool localFound_ = false;
    void findLocalStyleSheet() const;
};

enum class TgxXmlInfoRosReestrFileType { rrUnknown, rrKPT, rrObjectInfo };

/// The information of a cadastral registry file.
class TgxXmlInfoRosReestr : public TgxXMLInfo {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    void Clean() override;

    int KvartalID = 0;
    TgxXmlInfoRosReestrFileType FileType = TgxXmlInfoRosReestrFileType::rrUnknown;
};

} // namespace kivo::conversion
