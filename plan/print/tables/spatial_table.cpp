#include "framework/core/code_name.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/autofill/work_title.h"
#include "plan/parcels/plan_geometry.h"
#include "plan/print/form_values.h"
#include "plan/print/tables/tables.h"

#include <map>

namespace kivo {

namespace {

/// A row of a coordinate or boundary table: a point, a boundary part, or a heading that has neither.
struct SpatialRow {
    const Contour* contour = nullptr;
    const Ordinate* point = nullptr;
    const Boundary* boundary = nullptr;
    bool headsContour = false;
    /// The file lists the point as one of a border that is deleted: its number and existing coordinates, nothing new.
    bool deleted = false;

    bool hasData() const { return point || boundary; }
};

struct SpatialColumn {
    int number;
    QString macro;
};

/// What the routes and join modes print differently.
struct CellRules {
    bool oldCoordinates = false; ///< "#X1" and "#Y1" are keywords
    bool twoDecimals = false;
    bool bareNumbers = false;
};

QString otherAxis(const QString& macro) {
    static const QHash<QString, QString> pairs = {{"X1", "Y1"}, {"Y1", "X1"}, {"#X1", "#Y1"}, {"#Y1", "#X1"}};
    return pairs.value(macro, macro);
}

class SpatialTable {
public:
    SpatialTable(const Document& form, XmlNode element)
        : form_(form), ofBoundaries_(EqualText(element.attr("DataType"), "Bound")) {
        const bool swapsAxes = element.hasAttr("Axes") && form.GetValueByXSDPath(element.attr("Axes")) == "0";
        for (const XmlNode column : childrenNamed(element, "Column")) {
            const std::vector<XmlNode> items = childrenNamed(column, "Item1");
            const QString macro = items.empty() ? QString() : items.front().attr("Source");
            columns.push_back({intAttribute(column, "Number"), swapsAxes ? otherAxis(macro) : macro});
        }
    }

    std::vector<SpatialColumn> columns;

    void appendRows(const Parcel& parcel, std::vector<SpatialRow>& rows, bool deleted = false) const {
        for (const Contour& contour : parcel.contours) {
            if (parcel.contours.size() > 1)
                rows.push_back({.contour = &contour, .headsContour = true});
            for (const EntitySpatial& ring : contour.rings) {
                if (&ring != &contour.rings.front())
                    rows.push_back({.contour = &contour});
                if (ofBoundaries_) {
                    for (const Boundary& boundary : ring.bounds)
                        rows.push_back({.contour = &contour, .boundary = &boundary});
                } else {
                    for (const Ordinate& point : ring.ordinates)
                        rows.push_back({.contour = &contour, .point = &point, .deleted = deleted});
                }
            }
        }
    }

    QString cellText(const SpatialRow& row, const QString& macro, CellRules rules) const {
        QString text = row.point ? pointText(row, macro, rules) : boundaryText(*row.boundary, macro);
        if (rules.bareNumbers && CText(macro, {"Number", "FromPoint", "ToPoint"}))
            text.remove(parcel_text::newPointPrefix);
        return text;
    }

private:
    QString pointText(const SpatialRow& row, const QString& macro, CellRules rules) const {
        const Ordinate& point = *row.point;
        if (macro == "#ФормулаПогрешности") {
            // Without a formula in the settings the tolerance stands alone, not after a stray comma.
            return CombineStr(Trim(form_.settings.fPogrVal), ", ", point.attr("Tolerance"));
        }
        if (macro == "#НомерКонтура")
            return row.contour->attr("NumberRecord");
        if (row.deleted) {
            // The file keeps a deleted border's points as they stand in the registry, without a prefix, an error or
            // a fixing, and gives them no new place.
            if (EqualText(macro, "Number"))
                return point.bareNumber();
            if (rules.oldCoordinates && (macro == "#X1" || macro == "#Y1"))
                return point.attr(macro.mid(1));
            return QString();
        }
        if (macro == "#МетодОпределенияКоординат")
            return method();
        if (rules.oldCoordinates && (macro == "#X1" || macro == "#Y1"))
            return point.isNew() ? QString() : point.attr(macro.mid(1));
        if (rules.twoDecimals && CText(macro, {"X1", "Y1", "X2", "Y2"}) && point.hasAttr(macro))
            return cutDecimals(FloatToStr(StrToFloat(point.attr(macro))), 2);
        return point.attr(macro);
    }

    static QString boundaryText(const Boundary& boundary, const QString& macro) {
        if (!EqualText(macro, "#LengthOrDefinition"))
            return boundary.attr(macro);
        if (const QString definition = Trim(boundary.attr("Definition")); !definition.isEmpty())
            return definition;
        return boundary.hasAttr("Length") ? "Протяженность " + Trim(boundary.attr("Length")) + " м" : QString();
    }

    QString method() const {
        const TComplexControl* control =
            form_.ControlByXSDPath("/MapPlanTerritory/CoordSystems/CoordSystem/GeopointOpred");
        if (!control)
            control = form_.ControlByXSDPath("/MP/CoordSystems/CoordSystem/GeopointOpred");
        const CodeName method(control ? control->text() : QString());
        return method.paired() ? Trim(method.name()) : parcel_text::otherMethod;
    }

    const Document& form_;
    bool ofBoundaries_;
};

bool choiceFails(const Document& form, XmlNode table) {
    for (const XmlNode choice : childrenNamed(table, "Choice")) {
        if (choice.hasAttr("XSDPath"))
            return choice.hasAttr("Value") && form.GetValueByXSDPath(choice.attr("XSDPath")) != choice.attr("Value");
    }
    return false;
}

/// The texts of the filled cells of a row in the columns at a path.
QStringList joinValues(const Table& table, int row, const QString& path) {
    QStringList values;
    for (int index = 0; index < table.columnCount(); ++index) {
        if (EqualText(table.column(index).XSDPath, path) && !table.cell(row, index).isNothing())
            values << table.text(row, index);
    }
    return values;
}

/// Fills one table of the document for each record, or pair of records, of the element's parents.
class JoinedTables {
public:
    JoinedTables(TObjPrint& print, XmlNode element, const PlanGeometry& geometry)
        : print_(print), form_(print.form), element_(element), geometry_(geometry), table_(form_, element) {}

    void fill() {
        const QString bookmark = element_.attr("Bookmark");
        const QString field = element_.attr("ParentField1");
        const auto numbered = [&](int record) { return QString(bookmark).replace("%Rec1", QString::number(record)); };
        if (element_.attr("Parent1").isEmpty()) {
            fillForFirst(bookmark, comboText(form_, field));
            return;
        }
        const TComplexControl* parent = form_.ControlByXSDPath(element_.attr("Parent1"));
        if (parent && parent->ovg) {
            for (RecordCursor cursor(*parent->ovg); cursor.next();)
                fillForFirst(numbered(cursor.index()), comboText(form_, field));
        } else if (const Table* rows = gridAt(form_, element_.attr("Parent1"))) {
            for (int row = 0; row < rows->rowCount(); ++row)
                fillForFirst(numbered(row), joinValues(*rows, row, field).value(0));
        }
    }

private:
    void fillForFirst(const QString& bookmark, const QString& first) {
        if (element_.attr("Parent2").isEmpty()) {
            fillTable(bookmark, first, {},
                      {.oldCoordinates = true, .twoDecimals = !element_.attr("Parent1").isEmpty()});
            return;
        }
        const Table* rows = gridAt(form_, element_.attr("Parent2"));
        for (int row = 0; rows && row < rows->rowCount(); ++row) {
            const QStringList values = joinValues(*rows, row, element_.attr("ParentField2"));
            fillTable(QString(bookmark).replace("%Rec2", QString::number(row)), first, values.value(values.size() - 1),
                      {});
        }
    }

    void fillTable(const QString& name, const QString& first, const std::optional<QString>& second, CellRules rules) {
        const std::optional<docx::Bookmark> bookmark = print_.word().findBookmark(name);
        if (!bookmark)
            return;
        docx::Table target = bookmark->table();
        rules.bareNumbers = element_.hasAttr("DelPrefix") && dropsPointPrefix(form_);
        const QString secondField = element_.attr("ChildField2");
        std::vector<SpatialRow> rows;
        for (const Parcel* parcel : parcelsOf(first)) {
            if (!second || (parcel->hasAttr(secondField) && EqualText(parcel->attr(secondField), *second)))
                table_.appendRows(*parcel, rows, rules.oldCoordinates && bordersDeleted(*parcel));
        }
        // Here a heading row keeps no text and ends as a row of dashes: it parts contours, but opens no table.
        if (!rows.empty() && rows.front().headsContour)
            rows.erase(rows.begin());
        target.addRows(int(rows.size()) - 1);
        for (size_t index = 0; index < rows.size(); ++index) {
            for (const SpatialColumn& column : table_.columns) {
                if (rows[index].hasData())
                    target.cell(int(index) + 1, column.number)
                        .setText(table_.cellText(rows[index], column.macro, rules));
            }
        }
        print_.Progress.Next(0);
    }

    /// Whether the file, at the current record, lists the parcel's points as those of borders that are deleted: a node
    /// of the description written by that style takes the parcel, as the XML run links them.
    bool bordersDeleted(const Parcel& parcel) {
        if (!deletingNodes_) {
            deletingNodes_.emplace();
            for (const pugi::xpath_node& found :
                 form_.description().Xde.raw().select_nodes("//*[@Style='stMPDeleteAllBorders']"))
                deletingNodes_->emplace_back(found.node());
        }
        const auto text = [&](const QString& path) {
            const TComplexControl* control = path.isEmpty() ? nullptr : form_.ControlByXSDPath(path);
            return control ? std::optional(Trim(control->text())) : std::nullopt;
        };
        return std::ranges::any_of(*deletingNodes_, [&](XmlNode node) {
            if (node.hasAttr("NodeFilterPath") && node.hasAttr("NodeFilterValue") &&
                !EqualText(text(node.attr("NodeFilterPath")).value_or(QString()), node.attr("NodeFilterValue")))
                return false;
            const QString child = node.attr("ChildField");
            const std::optional<QString> value = text(node.attr("ParentField"));
            return !child.isEmpty() && value && parcel.hasAttr(child) && EqualText(parcel.attr(child), *value) &&
                   EqualText(parcel.attr("ObjectType", node.attr("ObjectType")), node.attr("ObjectType"));
        });
    }

    /// The parcels of the filter's kind whose first field holds `first`, in their order. A plan's records are as many
    /// as its parcels, so they are sorted by that field once rather than looked through for each record's table.
    const std::vector<const Parcel*>& parcelsOf(const QString& first) {
        const QString field = element_.attr("ChildField1");
        if (!byFirstField_) {
            byFirstField_.emplace();
            for (const Parcel& parcel : geometry_.parcels) {
                if (NodeMatchesObjectType(parcel, element_.attr("Filter"), {}, {}) &&
                    (field.isEmpty() || parcel.hasAttr(field)))
                    (*byFirstField_)[field.isEmpty() ? QString() : UpperCase(parcel.attr(field))].push_back(&parcel);
            }
        }
        static const std::vector<const Parcel*> none;
        const auto found = byFirstField_->find(field.isEmpty() ? QString() : UpperCase(first));
        return found == byFirstField_->end() ? none : found->second;
    }

    TObjPrint& print_;
    const Document& form_;
    XmlNode element_;
    const PlanGeometry& geometry_;
    SpatialTable table_;
    std::optional<std::map<QString, std::vector<const Parcel*>>> byFirstField_;
    std::optional<std::vector<XmlNode>> deletingNodes_;
};

} // namespace

void WriteSpatialTableFile(TObjPrint& print, XmlNode element) {
    print.DelPrefix = dropsPointPrefix(print.form);
    const int dataRow = intAttribute(element, "DataRow", 1);
    if (choiceFails(print.form, element)) {
        print.fileData << Format("0,%d", dataRow);
        return;
    }
    const PlanGeometry* geometry = geometryAt(print.form, element.attr("Source"));
    if (!geometry)
        return;

    const SpatialTable table(print.form, element);
    const CellRules rules{.twoDecimals = true, .bareNumbers = print.DelPrefix};
    QStringList cells;
    int rowCount = 0;
    const auto writeRow = [&](const SpatialRow& row, const QString& heading) {
        ++rowCount;
        for (const SpatialColumn& column : table.columns) {
            const QString headingCell = column.number == 1 ? "&&&" + heading : QString();
            cells << Format("%d#%s##1", column.number,
                            row.hasData() ? table.cellText(row, column.macro, rules) : headingCell);
        }
    };
    const QString filter = element.attr("Filter");
    int selected = 0;
    for (const Parcel& parcel : geometry->parcels) {
        if (!filter.isEmpty() && !EqualText(filter, parcel.attr("ObjectType")))
            continue;
        ++selected;
        const QString number = Trim(parcel.attr("CadastralNumber"));
        const QString designation = number.isEmpty() ? ":ЗУ" + QString::number(selected) : number;
        if (geometry->parcels.size() > 1)
            writeRow({}, designation);
        std::vector<SpatialRow> rows;
        table.appendRows(parcel, rows);
        for (const SpatialRow& row : rows)
            writeRow(row, row.headsContour ? designation + '(' + row.contour->attr("NumberRecord") + ')' : QString());
    }
    // Template macros expect the headings of several parcels to be counted twice.
    print.fileData << Format("%d,%d", rowCount + (selected > 1 ? selected : 0), dataRow);
    if (selected > 0)
        print.fileData << element.attr("Bookmark") << "1" << QString::number(table.columns.size()) << cells;
}

void FillSpatialTable(TObjPrint& print, XmlNode element) {
    const PlanGeometry* geometry = geometryAt(print.form, element.attr("Source"));
    if (geometry && !geometry->parcels.empty())
        JoinedTables(print, element, *geometry).fill();
}

} // namespace kivo
