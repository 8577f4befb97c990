#include "framework/conversion/core/coord_links.h"

#include "framework/core/text.h"
#include "framework/geometry/coordsys/coord_system_manager.h"

namespace kivo::conversion {

void TgxRosreestrXMLCoordSysLinksManager::Initialize() {
    if (initialized_)
        return;
    initialized_ = true;
    for (const FinderClass& finderClass : FindInfoManager) {
        std::unique_ptr<TgxRosreestrXMLCoordSysLinkFinder> finder = finderClass();
        if (CoordSystemManager)
            finder->RegisterCoordSystems(*CoordSystemManager);
        finder->LinkManager = this;
        Finders.push_back(std::move(finder));
    }
}

const TgxCoordSystem* TgxRosreestrXMLCoordSysLinksManager::GetCoordsysByName(const QString& name) const {
    for (const auto* links : {&CoordSysLinks, &UserCoordSysLinks})
        for (const TgxRosreestrXMLCoordSysLink& link : *links)
            if (CText(link.Name, name))
                return CoordSystemManager ? CoordSystemManager->CoordSystems.GetItemByID(link.ID) : nullptr;
    return nullptr;
}

const TgxCoordSystem* TgxRosreestrXMLCoordSysLinksManager::FindXmlInfoCoordSystem(const QString& key,
                                                                                  const TgxGeometryBounds& bounds,
                                                                                  TgxXMLInfo& info) {
    for (const auto& finder : Finders)
        if (const TgxCoordSystem* found = finder->FindCoordSystem(key, bounds, info))
            return found;
    return nullptr;
}

const TgxCoordSystem* TgxRosreestrXMLCoordSysLinksManager::UpdateXmlInfoCoordSystem(const QString& key,
                                                                                    const TgxGeometryBounds& bounds,
                                                                                    TgxXMLInfo& info) {
    const TgxCoordSystem* found = FindXmlInfoCoordSystem(key, bounds, info);
    if (found)
        info.CoordSystemsInfo.SetCoordSystemInfo(found->ID, found, bounds);
    else
        info.CoordSystemsInfo.AllBounds.MergeBound(bounds);
    return found;
}

} // namespace kivo::conversion
