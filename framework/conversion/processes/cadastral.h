#pragma once

#include "framework/conversion/core/process.h"

#include <span>

/// The processes of cadastral registry documents: the mapping by the schema, value formulas, contours and areas.
namespace kivo::conversion {

/// Whether the universal mapping follows the whole schema. Nothing sets it: the cadastral processes fill their rows
/// through their own formulas.
inline bool RR_USE_FULL_SCHEMA = false;

/// Turns a document's nodes into rows by its schema: single content into the node's row, repeated elements into
/// child rows that hold their parent's key.
class TgxXMLFileUniversalProcess : public TgxXMLFileProcess {
public:
    using TgxXMLFileProcess::TgxXMLFileProcess;

    virtual bool IgnoreNode(TgxXMLProcessController&, TgxXMLProcessSessionItem&, XmlNode, const QString& /*key*/) {
        return false;
    }
    virtual void ProcessNullLevel(TgxXMLProcessController& session, TgxXMLProcessSessionItem& item, XmlNode node,
                                  const QString& xpath);
    virtual void processRelations(TgxXMLProcessController& session, TgxXMLProcessSessionItem& item, XmlNode node,
                                  const QString& xpath, const QString& key, bool find);
    /// The child row holds its parent's key in the field named after the parent's path.
    void SetChildKeyValue(TgxXMLProcessController& session, TgxXMLProcessSessionItem& parent,
                          TgxXMLProcessSessionItem& item, const QString& parentXpath, const QString& current,
                          XmlNode node);

private:
    /// A node's value as its declaration shows it, and its data type.
    std::pair<Variant, TgxXMLValueDataType> declaredValue(const xsd::TXSDObject& declaration, const QString& text);
};

/// The counters of a plan's objects.
struct TgxRosReestrStat {
    int ParselCount = 0;
    int BuildCount = 0;
    int ConstructionCount = 0;
    int Under_ConstructionCount = 0;
    int Municipal_Boundary_RecordCount = 0;
    int Inhabited_Locality_Boundary_RecordCount = 0;
    int Coastline_RecordCount = 0;
    int Zones_and_territories_recordCount = 0;
    int Surveying_Project_RecordCount = 0;
    int Oms_PointCount = 0;
    int OKSCount() const { return BuildCount + ConstructionCount + Under_ConstructionCount; }
};

/// Row part numbers of the cadastral processes; the point rows of a part carry its number plus this.
constexpr int pointPartOffset = 1024;

/// The common base of the processes of cadastral registry documents.
class TgxRosReestrKad : public TgxXMLFileUniversalProcess {
public:
    explicit TgxRosReestrKad(TgxConvertManager* manager);

    std::unique_ptr<TgxXMLInfo> NewXmlInfo() const override { return std::make_unique<TgxXmlInfoRosReestr>(); }
    void InitXMLInfo(TgxXMLInfo& info) override;
    void Clean(bool cleanLastInfo) override;
    bool IgnoreNode(TgxXMLProcessController&, TgxXMLProcessSessionItem&, XmlNode node, const QString&) override;
    void ProcessExternalValues(TgxXMLProcessController& session, TgxXMLProcessSessionItem& item, XmlNode node,
                               const QString& xpath) override;
    void SetDistinationConfig(TgxXMLProcessDestination& destination) override;
    void UpdateStringInfo(NameValueList& lines) override;
    void AfterUpdateFullInfo() override;

    /// The file information of these processes; raises for another kind.
    TgxXmlInfoRosReestr& XMLInfo();

    void SetStatusMessage(const QString& text);
    void SetStatusText(const QString& text);

    /// Evaluates one formula for each part of the row; an empty formula leaves its part unset. The formulas are
    /// literals: each is known by where it lies.
    void FillSessionItemFormula(TgxXMLProcessSessionItem& item, XmlNode node, std::span<const char* const> formulas,
                                const QString& xpath, bool force = false);
    Variant GetXmlValueByFormula(TgxXMLProcessSessionItem& item, XmlNode node, int part, const QString& formula,
                                 const QString& xpath, QString& fullXPath, bool force = false);
    /// The area of an area element in square metres; -1 when it cannot be read.
    static double ProcessArea(XmlNode areaNode);

    QString KadNum;
    QDateTime Date;
    QString Version;
    QString CodeType;
    TgxGeometryBounds Bounds;
    double Area = 0;
    TgxRosReestrStat Stat;

protected:
    /// The value at a relative path as the schema shows it.
    Variant recoded(const QString& value, const QString& relativePath, const QString& xpath, QString& fullXPath);
    Variant pathValue(XmlNode node, const QString& path, const QString& xpath, QString& fullXPath, bool force);
    QString concatenation(XmlNode node, const QString& formula, const QString& xpath, QString& fullXPath, bool force);
};

} // namespace kivo::conversion
