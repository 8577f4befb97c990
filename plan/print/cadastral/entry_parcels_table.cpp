// The parcels of a map-plan of a territory that enter a unified land tenure, as its XML lists them: a new parcel with
// its designation, kind, block, area and the points of its first contour; a registered one by its cadastral number.

#include "plan/print/cadastral/entry_parcels_table.h"

#include "framework/core/text.h"
#include "plan/parcels/plan_geometry.h"
#include "plan/print/form_values.h"

namespace kivo {
namespace {

/// Whether the tick of the group that holds the control at `path` lets new parcels in; no path lets them in.
bool admitsNewParcels(const Document& form, const QString& path) {
    if (path.isEmpty())
        return true;
    const TComplexControl* control = form.ControlByXSDPath(path);
    const TGroupControl* group = control ? form.GroupByIndex(control->GroupNumber) : nullptr;
    return group && group->checked();
}

/// The parcels that the table lists, in the order of the XML: new ones first, then registered ones.
std::vector<const Parcel*> entryParcels(const Document& form, XmlNode element, const PlanGeometry& geometry) {
    const bool registeredOnly = element.hasAttr("Registered");
    std::vector<const Parcel*> parcels;
    if (!registeredOnly && admitsNewParcels(form, element.attr("Group")))
        for (const Parcel& parcel : geometry.parcels)
            if (!isRegisteredEntry(parcel))
                parcels.push_back(&parcel);
    for (const Parcel& parcel : geometry.parcels)
        if (isRegisteredEntry(parcel) && !Trim(parcel.attr("CadastralNumber")).isEmpty())
            parcels.push_back(&parcel);
    return parcels;
}

QString designation(const Parcel& parcel) {
    return Trim(parcel.attr(isRegisteredEntry(parcel) ? "CadastralNumber" : "Definition"));
}

/// The kind of a new entry parcel by its name and the code that the XML gives it.
QString kindOf(const Parcel& parcel) {
    if (isRegisteredEntry(parcel))
        return {};
    return Trim(parcel.attr("EZType")) == "условный" ? "Условный участок (04)" : "Обособленный участок (03)";
}

QStringList parcelCells(const Parcel& parcel, int number) {
    const bool registered = isRegisteredEntry(parcel);
    return {QString::number(number),
            designation(parcel),
            registered ? QString(parcel_text::statusExisting) : QString(parcel_text::statusNew),
            kindOf(parcel),
            registered ? QString() : Trim(parcel.attr("EZBlock")),
            Trim(parcel.attr("Area")),
            Trim(parcel.attr("Inaccuracy"))};
}

/// The attribute that each column prints, with X1 and Y1 trading places while the axes field reads 0, as in the XML.
QStringList pointColumns(const Document& form, XmlNode element) {
    const bool swapsAxes = element.hasAttr("Axes") && form.GetValueByXSDPath(element.attr("Axes")) == "0";
    QStringList columns;
    for (const XmlNode column : childrenNamed(element, "Column")) {
        const std::vector<XmlNode> items = childrenNamed(column, "Item1");
        QString source = items.empty() ? QString() : items.front().attr("Source");
        if (swapsAxes && (source == "X1" || source == "Y1"))
            source = source == "X1" ? "Y1" : "X1";
        columns << source;
    }
    return columns;
}

/// A row naming each parcel, then a row for each point of its first contour, an empty one between its rings.
std::vector<QStringList> pointRows(const std::vector<const Parcel*>& parcels, const QStringList& columns) {
    std::vector<QStringList> rows;
    for (const Parcel* parcel : parcels) {
        rows.push_back({designation(*parcel)});
        if (parcel->contours.empty())
            continue;
        for (const EntitySpatial& ring : parcel->contours.front().rings) {
            if (&ring != &parcel->contours.front().rings.front())
                rows.push_back({});
            for (const Ordinate& point : ring.ordinates) {
                QStringList cells;
                for (const QString& column : columns)
                    cells << point.attr(column);
                rows.push_back(cells);
            }
        }
    }
    return rows;
}

} // namespace

void FillEntryParcelsTable(TObjPrint& print, XmlNode element) {
    const PlanGeometry* geometry = geometryAt(print.form, element.attr("Source"));
    const std::optional<docx::Bookmark> bookmark = print.word().findBookmark(element.attr("Bookmark"));
    if (!geometry || !bookmark)
        return;
    const std::vector<const Parcel*> parcels = entryParcels(print.form, element, *geometry);
    if (parcels.empty())
        return;
    const bool ofPoints = EqualText(element.attr("DataType"), "Points");
    std::vector<QStringList> rows;
    if (ofPoints) {
        rows = pointRows(parcels, pointColumns(print.form, element));
    } else {
        for (const Parcel* parcel : parcels)
            rows.push_back(parcelCells(*parcel, int(rows.size()) + 1));
    }
    docx::Table table = bookmark->table();
    table.addRows(int(rows.size()) - 1);
    for (size_t row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column)
            table.cell(int(row) + 1, column + 1).setText(rows[row][column]);
        // The row that names a parcel spans the table.
        if (ofPoints && rows[row].size() == 1 && table.cellCount(int(row) + 1) > 1)
            table.cell(int(row) + 1, 1).merge(table.cell(int(row) + 1, table.cellCount(int(row) + 1)));
    }
    print.Progress.Next(0);
}

} // namespace kivo
