#include "plan/document/forestry/location.h"

#include "framework/core/text.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/document/edit/nested_list.h"
#include "plan/document/forestry/family.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/grid_text/grid_modes.h"
#include "plan/document/grid_text/grid_text.h"
#include "plan/document/lists/value_list.h"

#include <QMap>

#include <cstring>

namespace kivo {
namespace {

struct NamedItem {
    QString id;
    QString name;
};

using PartKind = LocationCells::Kind;

PartKind partKind(const QString& name) {
    if (name.contains(QLatin1String("subforestry")))
        return PartKind::Subforestry;
    if (name.contains(QLatin1String("tract")))
        return PartKind::Tract;
    if (name.contains(QLatin1String("quarter")))
        return PartKind::Quarter;
    if (name.contains(QLatin1String("taxationUnit")))
        return PartKind::TaxationUnit;
    return name.contains(QLatin1String("cuttingArea")) ? PartKind::CuttingArea : PartKind::Other;
}

bool isNamedPart(PartKind kind) {
    return kind == PartKind::Subforestry || kind == PartKind::Tract;
}

XmlNode addItem(XmlNode out, const char* name, const NamedItem& item) {
    return out.addChild(name).setAttr("id", item.id).setAttr("name", item.name);
}

struct Location {
    NamedItem subforestry, tract;
    std::vector<std::pair<QString, QString>> stands; ///< quarter and taxation unit
    QStringList cuttingAreas;                        ///< each once, in the order of the rows

    /// A part: the subforestry and the tract by their attributes, the others by their text.
    void add(PartKind kind, NamedItem item, const QString& text) {
        switch (kind) {
        case PartKind::Subforestry:
            subforestry = std::move(item);
            break;
        case PartKind::Tract:
            tract = std::move(item);
            break;
        case PartKind::Quarter:
            stands.emplace_back(text, QString());
            break;
        case PartKind::TaxationUnit:
            if (!stands.empty())
                stands.back().second = text;
            break;
        case PartKind::CuttingArea:
            if (!text.isEmpty() && !cuttingAreas.contains(text))
                cuttingAreas << text;
            break;
        case PartKind::Other:
            break;
        }
    }

    void read(XmlNode part) {
        const PartKind kind = partKind(part.name());
        if (isNamedPart(kind))
            add(kind, {part.attr("id"), part.attr("name")}, {});
        else if (kind != PartKind::Other)
            add(kind, {}, part.text());
    }

    /// Quarters as "12,14" and their units as "12(3,5),14(1)"; a single stand's unit needs no quarter. The cutting
    /// areas follow, as "7,8", when a row names one.
    void writeStands(XmlNode out) const {
        if (stands.size() == 1) {
            out.addChild("ns0:quarter", stands.front().first);
            out.addChild("ns0:taxationUnit", stands.front().second);
        } else {
            QStringList quarters, units;
            QMap<QString, QStringList> unitsOf;
            for (const auto& [quarter, unit] : stands) {
                if (!unitsOf.contains(quarter))
                    quarters << quarter;
                unitsOf[quarter] << unit;
            }
            for (const QString& quarter : quarters)
                units << quarter + '(' + unitsOf[quarter].join(',') + ')';
            out.addChild("ns0:quarter", quarters.join(','));
            out.addChild("ns0:taxationUnit", units.join(','));
        }
        if (!cuttingAreas.isEmpty())
            out.addChild("ns0:cuttingArea", cuttingAreas.join(','));
    }

    /// One forestry, subforestry, tract, list of quarters and list of stands.
    void write(const Document& document, XmlNode location) const;
};

} // namespace

namespace {

/// The forestry of the subforestry with this code, as the document's list names it, on the element.
void setForestryOf(const Document& document, const QString& subforestryId, XmlNode forestry) {
    const TSubForestry entry = ForestryBySubForestryId(document, subforestryId);
    if (!entry.forestryId.isEmpty())
        forestry.setAttr("id", entry.forestryId);
    forestry.setAttr("name", entry.forestryName);
}

} // namespace

void insertForestryOf(const Document& document, XmlNode subforestry, const XmlName& name) {
    setForestryOf(document, subforestry.attr("id"), subforestry.parent().insertChild(name, subforestry));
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
    folded.write(document, location);
}

void Location::write(const Document& document, XmlNode location) const {
    setForestryOf(document, subforestry.id, location.addChild("ns0:forestry"));
    addItem(location, "ns0:subforestry", subforestry);
    if (!tract.name.isEmpty())
        addItem(location, "ns0:tract", tract);
    writeStands(location);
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

/// Whether the nested table written into `out` is a location that the document folds.
bool foldsLocation(const Document& document, XmlNode out) {
    const char* name = out.raw().name();
    const bool location = QLatin1String(name).compare(QLatin1String("location"), Qt::CaseInsensitive) == 0 ||
                          std::strstr(name, ":location");
    return location && (forestryOf(document.kind()).developmentProject || forestryOf(document.kind()).plotDesign);
}

void written(const Document& document, XmlNode out) {
    if (foldsLocation(document, out))
        foldLocation(document, out);
}

/// Whether the text reads back as it stands from an element or attribute that holds it.
bool keptWhole(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isXmlCharacter(c) && !c.isSurrogate(); });
}

} // namespace

LocationCells::LocationCells(const NestedLayout& layout) {
    for (const NestedLayout::Placed& placed : layout.placed) {
        // Each column its own element below the location, its cell written as the nested table writes it as it stands.
        plain_ = plain_ && placed.steps.isEmpty() && !placed.joinsLastElement && !placed.rowName.isEmpty() &&
                 !placed.rowName.contains(QLatin1String("row")) && !placed.rowName.contains('@') &&
                 !EqualText(placed.controlType, "ctDateEdit") && !EqualText(placed.controlType, "ctKlass");
        columns_.push_back({placed.rowName, partKind(placed.rowName), placed.picked, placed.written});
    }
}

bool LocationCells::write(const Document& document, const QString& text, XmlNode location) const {
    if (!plain_ || location.raw().first_child() || !foldsLocation(document, location))
        return false;
    // The records as parseNestedList() reads them: each closed by ";", its cells parted by "#", those beyond the
    // columns left out.
    const QString trimmed = Trim(text);
    std::vector<std::pair<const Column*, QStringView>> cells;
    for (qsizetype from = 0, end; (end = trimmed.indexOf(';', from)) >= 0; from = end + 1) {
        const QStringView record = QStringView(trimmed).mid(from, end - from);
        qsizetype start = 0;
        for (std::size_t column = 0; column < columns_.size(); ++column) {
            const qsizetype stop = record.indexOf('#', start);
            const QStringView value = record.mid(start, stop < 0 ? record.size() - start : stop - start);
            if (!value.isEmpty() && columns_[column].written) {
                if (!keptWhole(value))
                    return false;
                cells.emplace_back(&columns_[column], value);
            }
            if (stop < 0)
                break;
            start = stop + 1;
        }
    }
    // One part or none stays as it is written.
    if (cells.size() < 2) {
        for (const auto& [column, value] : cells) {
            const XmlNode element = location.addChild(column->element);
            if (!column->picked) {
                element.setText(value.toString());
                continue;
            }
            const qsizetype at = value.indexOf('=');
            if (at >= 0)
                element.setAttr("id", value.left(at).toString());
            element.setAttr("name", (at >= 0 ? value.mid(at + 1) : value).toString());
        }
        foldLocation(document, location);
        return true;
    }
    Location folded;
    for (const auto& [column, value] : cells) {
        if (!column->picked) {
            folded.add(column->kind, {}, value.toString());
            continue;
        }
        const qsizetype at = value.indexOf('=');
        folded.add(column->kind,
                   {at >= 0 ? value.left(at).toString() : QString(), (at >= 0 ? value.mid(at + 1) : value).toString()},
                   {});
    }
    folded.write(document, location);
    return true;
}

const FamilyNestedLists& forestryNestedLists() {
    static const FamilyNestedLists rules{.pickedAsText = pickedAsText, .written = written};
    return rules;
}

QString forestLocationText(const TVirtualGridXML& cells, int columnCount) {
    return cells.joinText(columnCount, " ", ", ", locationPiece);
}

} // namespace kivo
