#pragma once

#include "framework/conversion/core/xml_info.h"

#include <functional>

namespace kivo {
class TgxCoordSystem;
class TgxCoordSystemManager;
} // namespace kivo

/// How the coordinate system of a registry object is found: fixed and user links by name, and pluggable finders that
/// recognise a system by an object's key and extent. No finder ships with the system.
namespace kivo::conversion {

class TgxRosreestrXMLCoordSysLinksManager;

class TgxRosreestrXMLCoordSysLinkFinder {
public:
    virtual ~TgxRosreestrXMLCoordSysLinkFinder() = default;
    virtual QString GetCaption() const { return {}; }
    virtual void RegisterCoordSystems(TgxCoordSystemManager&) {}
    virtual const TgxCoordSystem* FindCoordSystem(const QString& /*key*/, const TgxGeometryBounds&, TgxXMLInfo&) {
        return nullptr;
    }
    TgxRosreestrXMLCoordSysLinksManager* LinkManager = nullptr;
};

struct TgxRosreestrXMLCoordSysLink {
    QString ID;   ///< of a system in the coordinate-system manager
    QString Name; ///< as registry XML writes it
};

class TgxRosreestrXMLCoordSysLinksManager {
public:
    using FinderClass = std::function<std::unique_ptr<TgxRosreestrXMLCoordSysLinkFinder>()>;

    /// Creates a finder of every class, once.
    void Initialize();
    void AddLink(const QString& name, const QString& id) { CoordSysLinks.push_back({id, name}); }
    /// The system of the first link of that name in any letter case, the fixed links before the user's.
    const TgxCoordSystem* GetCoordsysByName(const QString& name) const;
    const TgxCoordSystem* FindXmlInfoCoordSystem(const QString& key, const TgxGeometryBounds& bounds, TgxXMLInfo& info);
    /// Records the system found in the file's information; an unknown one widens only the total extent.
    const TgxCoordSystem* UpdateXmlInfoCoordSystem(const QString& key, const TgxGeometryBounds& bounds,
                                                   TgxXMLInfo& info);

    TgxCoordSystemManager* CoordSystemManager = nullptr;
    std::vector<TgxRosreestrXMLCoordSysLink> CoordSysLinks;
    std::vector<TgxRosreestrXMLCoordSysLink> UserCoordSysLinks;
    std::vector<FinderClass> FindInfoManager;
    std::vector<std::unique_ptr<TgxRosreestrXMLCoordSysLinkFinder>> Finders;

private:
    bool initialized_ = false;
};

} // namespace kivo::conversion
