#include "plan/document/forestry/location.h"

#include "framework/core/text.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/document/forestry/family.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/grid_text/grid_modes.h"
#include "plan/document/grid_text/grid_text.h"

#include <QMap>

namespace kivo {
namespace {

struct NamedItem {
    QString id;
    QString name;
};

struct Location {
    NamedItem subforestry, tract;
    std::vector<std::pair<QString, QString>> stands; ///< quarter and taxation unit
    QStringList cuttingAreas;                        ///< each once, in the order of the rows

    void read(XmlNode part) {
        const QString name = part.name();
        if (name.contains(QLatin1String("subforestry")))
            subforestry = {part.attr("id"), part.attr("name")};
        else if (name.contains(QLatin1String("tract")))
            tract = {part.attr("id"), part.attr("name")};
        else if (name.contains(QLatin1String("quarter")))
            stands.emplace_back(part.text(), QString());
        else if (name.contains(QLatin1String("taxationUnit")) && !stands.empty())
            stands.back().second = part.text();
        else if (name.contains(QLatin1String("cuttingArea")) && !part.text().isEmpty() &&
                 !cuttingAreas.contains(part.text()))
            cuttingAreas << part.text();
    }

    /// Quarters as "12,14" and their units as "12(3,5),14(1)"; a single stand's unit needs no quarter. The cutting
    /// areas follow, as "7,8", when a row names one.
    void writeStands(XmlNode out) const {
        QStringList quarters, units;
        QMap<QString, QStringList> unitsOf;
        for (const auto& [quarter, unit] : stands) {
            if (!unitsOf.contains(quarter))
                quarters << quarter;
            unitsOf[quarter] << unit;
        }
        for (const QString& quarter : quarters)
            units << (stands.size() > 1 ? quarter + '(' + unitsOf[quarter].join(',') + ')' : stands.front().second);
        out.addChild("ns0:quarter", quarters.join(','));
        out.addChild("ns0:taxationUnit", units.join(','));
        if (!cuttingAreas.isEmpty())
            out.addChild("ns0:cuttingArea", cuttingAreas.join(','));
    }
};

XmlNode addItem(XmlNode out, const char* name, const NamedItem& item) {
    return out.addChild(name).setAttr("id", item.id).setAttr("name", item.name);
}

} // namespace

void insertForestryOf(const Document& document, XmlNode subforestry, const QString& name) {
    const TSubForestry entry = ForestryBySubForestryId(document, subforestry.attr("id"));
    const XmlNode forestry = subforestry.parent().insertChild(name, subforestry);
    if (!entry.forestryId.isEmpty())
        forestry.setAttr("id", entry.forestryId);
    forestry.setAttr("name", entry.forestryName);
}

namespace {

/// Folds the rows of a forest location into one forestry, subforestry, tract, list of quarters and list of stands.
void foldLocation(const Document& document, XmlNode location) {
    const std::vector<XmlNode> parts = location.children();
    if (const QString first = parts.size() == 1 ? parts[0].name() : QString();
        first.contains(QLatin1String("subforestry"))) {
        const QString prefix = first.left(first.indexOf(':') + 1);
        insertForestryOf(document, parts[0], prefix + "forestry");
        location.addChild(prefix + "quarter");
        location.addChild(prefix + "taxationUnit");
    }
    if (parts.size() < 2)
        return;

    Location folded;
    for (const XmlNode& part : parts)
        for (const XmlNode& item : part.name().contains(QLatin1String("row")) ? part.children() : std::vector{part})
            folded.read(item);
    location.removeChildren();
    insertForestryOf(document, addItem(location, "ns0:subforestry", folded.subforestry), "ns0:forestry");
    if (!folded.tract.name.isEmpty())
        addItem(location, "ns0:tract", folded.tract);
    folded.writeStands(location);
}

using grid_text::nameOf;

QString locationPiece(const TVirtualGridCell& cell) {
    if (cell.caption.contains("участк"))
        return "участковое лесничество: " + nameOf(cell.text);
    if (cell.caption.contains("уроч"))
        return "урочище " + nameOf(cell.text);
    if (cell.caption.contains("Кварт"))
        return "кв." + cell.text;
    return cell.caption.contains("Выд") ? "выд." + cell.text : cell.text;
}

/// A project's or plot design's location is folded; its contract and, in formats 4.4 and 4.5, its special purpose
/// are written as text.
bool pickedAsText(const Document& document, XmlNode out) {
    return EqualText(out.name(), "ns1:contract") ||
           (EqualText(out.name(), "specialPurpose") && forestryOf(document.kind()).developmentProject &&
            CText(document.GetVersion(), {"4.4", "4.5"}));
}

void written(const Document& document, XmlNode out) {
    const QString name = out.name();
    if ((EqualText(name, "location") || name.contains(QLatin1String(":location"))) &&
        (forestryOf(document.kind()).developmentProject || forestryOf(document.kind()).plotDesign))
        foldLocation(document, out);
}

} // namespace

const FamilyNestedLists& forestryNestedLists() {
    static const FamilyNestedLists rules{.pickedAsText = pickedAsText, .written = written};
    return rules;
}

QString forestLocationText(const TVirtualGridXML& cells, int columnCount) {
    return cells.joinText(columnCount, " ", ", ", locationPiece);
}

} // namespace kivo
