#include "framework/geometry/coordsys/coord_system_manager.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/xml.h"

#include <QRegularExpression>

#include <algorithm>

namespace kivo {
namespace {

template <typename List, typename Item>
Item* findByName(List& list, QString Item::*field, const QString& name) {
    const auto found = std::ranges::find_if(
        list, [&](const Item& item) { return (item.*field).compare(name, Qt::CaseInsensitive) == 0; });
    return found == list.end() ? nullptr : &*found;
}

} // namespace

TgxCoordSystem* TgxCoordSystems::GetItemByID(const QString& id) {
    return findByName(*this, &TgxCoordSystem::ID, id);
}

void TgxCoordSystemCategory::AddCoordSysID(const QString& id) {
    if (!CoordSystemIDS.contains(id, Qt::CaseInsensitive))
        CoordSystemIDS << id;
}

void TgxCoordSystemCategory::AddCoordSys(const TgxCoordSystem& system) {
    if (std::ranges::find(systems, &system) == systems.end())
        systems.push_back(&system);
}

TgxCoordSystemCategory* TgxCoordSystemCategories::GetCategoryByBaseName(const QString& baseName) {
    return findByName(*this, &TgxCoordSystemCategory::BaseName, baseName);
}

TgxCoordSystemCategory& TgxCoordSystemCategories::AddCategory(const QString& baseName, const QString& caption) {
    if (TgxCoordSystemCategory* existing = GetCategoryByBaseName(baseName))
        return *existing;
    return emplace_back(TgxCoordSystemCategory{caption, baseName, {}, {}});
}

TgxCoordSystemManager::TgxCoordSystemManager(bool initDefault) {
    if (initDefault)
        InitDefaultCoordsystems();
}

void TgxCoordSystemManager::Clear() {
    CoordSystemCategories.clear();
    CoordSystems.clear();
}

void TgxCoordSystemManager::InitDefaultCoordsystems() {
    TgxCoordSystem& plan = AddCoordSystem("plan_m", "План схема");
    plan.Caption = "План схема, метры";
    plan.SetMapinfo("0, 7");
    TgxCoordSystem& degrees = AddCoordSystem("Long_lat_pulkovo", "Долгота / Широта");
    degrees.Caption = "Долгота / Широта (Пулково 1942)";
    degrees.SetMapinfo("1, 1001");
}

TgxCoordSystem& TgxCoordSystemManager::AddCoordSystem(const QString& id, const QString& category) {
    TgxCoordSystem* system = CoordSystems.GetItemByID(id);
    if (!system) {
        system = &CoordSystems.emplace_back();
        system->ID = id;
    }
    if (!category.isEmpty())
        CoordSystemCategories.AddCategory(category, category).AddCoordSysID(id);
    return *system;
}

TgxCoordSystem& TgxCoordSystemManager::AddCoordSystem(const QString& name, TgxCoordSystemCategory& category) {
    TgxCoordSystem& system = CoordSystems.emplace_back();
    system.ID = system.Caption = name;
    category.AddCoordSys(system);
    return system;
}

TgxCoordSystem& TgxCoordSystemManager::GetCoordSysByMapinfo(const QString& mapinfo) {
    const auto found = std::ranges::find(CoordSystems, mapinfo, &TgxCoordSystem::Mapinfo);
    if (found != CoordSystems.end())
        return *found;
    TgxCoordSystem& system = AddCoordSystem(mapinfo, "Автоматически");
    system.SetMapinfo(mapinfo);
    return system;
}

void TgxCoordSystemManager::ReadFromFile(const QString& fileName) {
    if (!FileExists(fileName))
        throw EgxException("Файл не найден.\n\n" + fileName);
    const XmlDocument document = XmlDocument::load(fileName);
    for (const XmlNode& node : document.root().child("CoordSystems").children()) {
        const auto property = [&](const char* name) { return node.attr(name, node.child(name).text()); };
        TgxCoordSystem& system = CoordSystems.emplace_back();
        system.ID = property("ID");
        system.EPSGID = property("EPSGID");
        system.SetMapinfo(property("Mapinfo"));
        system.SetWKT(property("WKT"));
        if (const QString caption = property("Caption"); !caption.isEmpty())
            system.Caption = caption;
    }
}

void TgxCoordSystemManager::readProjectionFile(const QString& fileName) {
    if (!FileExists(fileName))
        throw EgxException(QString("Файл проекций \"%1\" не существует").arg(fileName));
    static const QRegularExpression heading(R"(^\s*"-+\s*(.*?)\s*-*"\s*$)");
    // A name may end with registry codes such as \p28407, which are not shown.
    static const QRegularExpression entry(R"(^\s*"([^"\\]*)(?:\\p(\d+))?[^"]*"\s*,\s*(.*\S))");
    QString categoryName = "Проекции";
    for (const QString& line : readLines(fileName)) {
        if (const auto match = heading.match(line); match.hasMatch()) {
            categoryName = match.captured(1);
        } else if (const auto match = entry.match(line); match.hasMatch()) {
            TgxCoordSystem& system =
                AddCoordSystem(match.captured(1), CoordSystemCategories.AddCategory(categoryName, categoryName));
            system.EPSGID = match.captured(2);
            try {
                system.SetMapinfo(match.captured(3));
            } catch (const EgxException&) {
                system.IsValid = false; // one bad line must not hide the thousands of others
            }
        }
    }
}

} // namespace kivo
