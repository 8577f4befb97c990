#pragma once

#include "framework/geometry/coordsys/catalogue_entry.h"

#include <deque>
#include <vector>

namespace kivo {

/// Coordinate systems in order of arrival; pointers to them stay valid while more are added.
class TgxCoordSystems : public std::deque<TgxCoordSystem> {
public:
    /// In any letter case; null when there is none.
    TgxCoordSystem* GetItemByID(const QString& id);
};

struct TgxCoordSystemCategory {
    QString Caption;
    QString BaseName;
    QStringList CoordSystemIDS;
    /// Members attached directly, whose names need not be unique.
    std::vector<const TgxCoordSystem*> systems;

    void AddCoordSysID(const QString& id);
    void AddCoordSys(const TgxCoordSystem& system);
};

class TgxCoordSystemCategories : public std::deque<TgxCoordSystemCategory> {
public:
    TgxCoordSystemCategory* GetCategoryByBaseName(const QString& baseName);
    /// The existing category of that base name, or a new one.
    TgxCoordSystemCategory& AddCategory(const QString& baseName, const QString& caption);
};

/// A catalogue of coordinate systems in named categories.
class TgxCoordSystemManager {
public:
    explicit TgxCoordSystemManager(bool initDefault = false);
    Q_DISABLE_COPY(TgxCoordSystemManager)

    TgxCoordSystems CoordSystems;
    TgxCoordSystemCategories CoordSystemCategories;

    void Clear();
    void InitDefaultCoordsystems();

    /// The system with that identifier, created if need be, and listed in the category unless its name is empty.
    TgxCoordSystem& AddCoordSystem(const QString& id, const QString& category);
    /// Always a new system.
    TgxCoordSystem& AddCoordSystem(const QString& name, TgxCoordSystemCategory& category);

    /// The system with exactly this text, created if need be.
    TgxCoordSystem& GetCoordSysByMapinfo(const QString& mapinfo);
    TgxCoordSystem* GetCoordSysByName(const QString& name) { return CoordSystems.GetItemByID(name); }

    /// Adds the systems under the root's CoordSystems element. Each gives ID, EPSGID, Mapinfo, WKT and Caption as
    /// attributes or child elements; its parameters follow from Mapinfo. Categories are not stored.
    void ReadFromFile(const QString& fileName);
    /// Adds the categories and systems of a MapInfo projection file (MapInfow.prj), in UTF-8 or CP1251. A system's
    /// `Mapinfo` is its line without the name.
    void readProjectionFile(const QString& fileName);
};

} // namespace kivo
