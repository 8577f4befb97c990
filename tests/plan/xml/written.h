#pragma once

#include "framework/core/text.h"
#include "plan/document/lookup.h"
#include "plan/parcels/plan_geometry.h"
#include "plan/xml/engine/walker.h"
#include "plan/xml/finishing/finishing_passes.h"
#include "tests/support/test.h"
#include "tests/support/test_document.h"

namespace kivo::test {

/// A control; its children are columns, alternatives or list items.
inline QString field(const QString& type, const QString& path, const QString& keywords = {},
                     const QString& children = {}) {
    return Format("<Item Caption='.' ControlType='%s' XPath='%s' %s>%s</Item>", type, path, keywords, children);
}

/// Columns below `base`, each given as "path", "path ControlType" or "path ControlType keywords".
inline QString columns(const QString& base, const QStringList& specifications) {
    QString text;
    for (const QString& column : specifications)
        text += Format("<Column Caption='.' XPath='%s/%s' ControlType='%s' %s/>", base, column.section(' ', 0, 0),
                       column.contains(' ') ? column.section(' ', 1, 1) : "ctTextEdit", column.section(' ', 2));
    return text;
}

/// A column that holds a nested table.
inline QString nested(const QString& path, const QStringList& specifications) {
    return Format("<Column Caption='.' XPath='%s' ControlType='ctGrid'>%s</Column>", path,
                  columns(path, specifications));
}

inline QString grid(const QString& path, const QStringList& specifications, const QString& more = {}) {
    return field("ctGrid", path, {}, columns(path, specifications) + more);
}

inline QString alternative(const QString& content) {
    return "<Choice Caption='.'>" + content + "</Choice>";
}

inline QString options(const QStringList& valuesAndNames) {
    QString text;
    for (const QString& item : valuesAndNames)
        text += Format("<Item Value='%s' Name_='%s'/>", textBefore(item, "="), textAfter(item, "="));
    return text;
}

inline QString section(const QString& controls, const QString& keywords = {}) {
    return Format("<Item Caption='Раздел' %s>%s</Item>", keywords, controls);
}

inline const QString workPath = field("ctOpenDialog", "/WorkPath", "ControlName='WorkPath'");

/// A form whose work folder is "/plan/", and the elements that description nodes give from it.
class Written : public TestDocument {
public:
    /// `sections` follow the one with `controls`; `rest` goes into the description's root.
    explicit Written(const QString& controls, const QString& kind = "Test/Test.xml", const QString& rest = {},
                     const QString& sections = {})
        : TestDocument(package("<Item Caption='Страница'>" + section(workPath + controls) + sections + "</Item>", rest),
                       kind) {
        (*this)->setWorkFolder("/plan/");
    }

    /// Null cells are given as null texts.
    void rows(const QString& path, const std::vector<QStringList>& texts) {
        std::vector<Row> cells;
        for (const QStringList& row : texts) {
            cells.emplace_back();
            for (const QString& text : row)
                cells.back().push_back(text.isEmpty() ? Cell::null() : Cell(text));
        }
        (*this)[path].table()->setRows(cells);
    }

    /// The finished output of these nodes, with apostrophes for quotes.
    QString xml(const QString& nodes, const std::function<void(TObjXML&)>& prepare = {}) {
        TObjXML run(**this, ui, {.log = [this](const QString& line) { log << line; }});
        output = XmlDocument("R");
        if (prepare)
            prepare(run);
        const XmlDocument tree = XmlDocument::parse(("<XMLDocument>" + nodes + "</XMLDocument>").toUtf8());
        BuildDocument(run, tree.root(), output.root());
        finishDocument(**this, output.root(), [](const QString&) { return QString("urn:project"); });
        errors = run.fErrors;
        QString text;
        for (const XmlNode& child : output.root().children())
            text += child.markup();
        return text.replace('"', '\'').replace(" />", "/>");
    }

    /// The values that an XPath expression selects in the last output, separated by blanks.
    QString values(const char* xpath) const {
        QStringList found;
        pugi::xpath_node_set items = output.root().raw().select_nodes(xpath);
        items.sort();
        for (const pugi::xpath_node& item : items)
            found << (item.attribute() ? item.attribute().value() : item.node().child_value());
        return found.join(' ');
    }

    /// The same for element names.
    QString names(const QString& xpath) const {
        QStringList found;
        for (const XmlNode& element : output.root().select(xpath))
            found << element.name();
        return found.join(' ');
    }

    XmlDocument output;
    QStringList log, errors;
};

/// A ring through "label x y" points; it is closed unless `open`.
inline EntitySpatial ring(const QStringList& points, bool open = false) {
    EntitySpatial result;
    for (const QString& point : open ? points : points + points.mid(0, 1)) {
        Ordinate& ordinate = result.ordinates.emplace_back();
        ordinate.Number = point.section(' ', 0, 0);
        ordinate.at = {point.section(' ', 1, 1).toDouble(), point.section(' ', 2, 2).toDouble()};
        ordinate.other.setAttr("Tolerance", "0.1");
    }
    for (size_t index = 1; index < result.ordinates.size(); ++index)
        result.bounds.emplace_back().other.setAttr(
            "Length", QString::number(Distance(result.ordinates[index - 1].at, result.ordinates[index].at)));
    return result;
}

inline EntitySpatial triangle() {
    return ring({"1 0 0", "н2 4 0", "3 0 3"});
}

/// `attributes` are "name=value".
template <typename Level>
Level withAttributes(Level level, const QStringList& attributes) {
    for (const QString& attribute : attributes)
        level.setAttr(textBefore(attribute, "="), textAfter(attribute, "="));
    return level;
}

inline Contour contour(const QStringList& attributes = {}, std::vector<EntitySpatial> rings = {triangle()}) {
    return withAttributes(Contour{{}, std::move(rings)}, attributes);
}

inline Parcel parcel(const QStringList& attributes = {}, std::vector<Contour> contours = {contour()}) {
    return withAttributes(Parcel{{}, std::move(contours)}, attributes);
}

/// The graphics field and a coordinate system "50.1" of the document with this root.
inline QString graphics(const QString& root, const QString& links = {}) {
    const QString system = root + "/CoordSystems/CoordSystem/";
    return field("ctGraphic", "/Graphics", "GraphicName='NewParcel'", links) +
           field("ctTextEdit", system + "@CsId", "Default='50.1'") +
           field("ctTextEdit", system + "@Name", "Default='МСК'") + field("ctTextEdit", system + "CsType");
}

inline void draw(const TestDocument& form, std::vector<Parcel> parcels) {
    form["/Graphics"].geometry()->parcels = std::move(parcels);
}

} // namespace kivo::test
