#pragma once

#include "framework/conversion/processes/cadastral.h"

/// The processes of the registry's newer documents: extracts about one object, and the cadastral plan of territory,
/// which is converted quarter by quarter.
namespace kivo::conversion {

/// Widens the bounds by `by` on every side.
void gxIncBounds(TgxGeometryBounds& bounds, double by);
/// The text of the first child of that name; empty when there is none.
QString gxOXMLGetSubNodeValue(XmlNode node, XmlName name);

/// Extracts about one object of the newer format: their header, and the readers of their contours and points.
class TgxRosReestrKadNew : public TgxRosReestrKad {
public:
    using TgxRosReestrKad::TgxRosReestrKad;

    bool FullAnalizeSeqReadAllNode(XmlNode node, const QString& xpath) override;
    bool FullAnalizeNode(XmlNode node, const QString& xpath) override;

    /// Reads the rings below `node` into `geometry`, holes after the outer ring that holds them. With a session the
    /// points become rows of part `tag` + 1024 under `objectRow`.
    void FillSpatialDataNew(TgxXMLProcessController* session, int tag, const QString& key, XmlNode node,
                            TgxGeometry& geometry, TgxXMLProcessSessionItem* objectRow);
    /// Each child of `node` is a contour; returns how many there were.
    int FillSpatialDataNewContours(TgxXMLProcessController* session, int tag, const QString& key, XmlNode node,
                                   TgxGeometry& geometry, TgxXMLProcessSessionItem* objectRow);
    void ProcessConturParcelNew(TgxXMLProcessController& session, TgxXMLProcessSessionItem& parcel, XmlNode contours,
                                const QString& parentNumber, const QString& xpath);

private:
    /// The coordinate system of the object's contours, and their extent; whether there was any point.
    bool readSpatialInfo(XmlNode node);
    void FillSpatialElementNew(TgxXMLProcessController* session, int tag, const QString& key, XmlNode element,
                               TgxCustomGeometry& ring, TgxXMLProcessSessionItem* objectRow);
};

/// The cadastral plan of territory, version 11.
class TgxRosReestrKadPlNew : public TgxRosReestrKadNew {
public:
    explicit TgxRosReestrKadPlNew(TgxConvertManager* manager);
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    static bool SupportClass(const TgxXMLInfo& info);

    QString GetTitle() const override { return "Кадастровый план территории вер. 11"; }
    QString GetXSDFileName() const override { return "KPT/KPT_v11/extract_cadastral_plan_territory_v01.xsd"; }
    static QString GetRootNodeName() { return "extract_cadastral_plan_territory"; }

    bool FullAnalizeSeqReadAllNode(XmlNode node, const QString& xpath) override;
    std::function<bool(XmlNode, const QString&)> FullAnalizeSeqReadAllRule() const override;
    std::function<bool(std::string_view, pugi::xml_node)> FullAnalizeSeqDigest() const override;
    bool FullAnalizeNode(XmlNode node, const QString& xpath) override;
    void UpdateStringInfo(NameValueList& lines) override;
    bool ProcessXmlReadAllNode(TgxXMLProcessController& session, XmlNode node, const QString& xpath) override;
    std::function<bool(XmlNode, const QString&)> ProcessXmlReadAllRule() const override;
    bool ProcessXmlNode(TgxXMLProcessController& session, XmlNode node, const QString& xpath) override;
    void Clean(bool cleanLastInfo) override;
    void InitXMLInfo(TgxXMLInfo& info) override;
    void SetDistinationConfig(TgxXMLProcessDestination& destination) override;

    void ProcessParcel(TgxXMLProcessController& session, XmlNode node, const QString& xpath);
    void ProcessBuildNew(TgxXMLProcessController& session, XmlNode node, const QString& xpath);
    void ProcessZone(TgxXMLProcessController& session, XmlNode node, const QString& xpath);
    void ProcessBound(TgxXMLProcessController& session, XmlNode node, const QString& xpath);
    void ProcessOMSNew(TgxXMLProcessController&, XmlNode, const QString&) {}

    QStringList KadNumList;
    QString LastKadNum;

private:
    /// What the analysis reads whole: a record, or what readWholeAlone reads so.
    static bool analysedWhole(XmlNode node, const QString& xpath);
    /// What the analysis would read whole of elements met one by one: by the element's kind and name, or its path.
    static bool readWholeAlone(XmlNode node, const QString& xpath);
    /// The analysis of what a record read whole holds, as if its elements were met one by one.
    void analyseRecord(XmlNode record);
    /// The analysis of a record's spatial element: its extent, and the coordinate system that it is in.
    bool analyseSpatialElement(XmlNode node, TgxXMLInfo& info);

    QString lastCoordSysId_; // the system of the spatial data last met in the pre-scan
    XmlDocument header_;     // the header of a record's element that the analysis meets by its header alone
    bool areaHeld_ = false;  // the plan gives the quarter's area, in either spelling
};

void registerPlanOfTerritoryProcess(TgxXMLProcessInfoManager& registry);

} // namespace kivo::conversion
