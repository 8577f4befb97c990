#include "plan/xml/forestry/location_information.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/xml/forestry/coordinates.h"
#include "plan/xml/forestry/declaration_tables.h"
#include "plan/xml/forestry/section_table.h"
#include "plan/xml/forestry/table_writer.h"

#include <QHash>

namespace kivo::forest {
namespace {

/// The columns of a coordinate table, by position.
enum CoordColumn { Object, Point, NextPoint, Direction, Length, First, Second, OverallArea, UsageArea, Count };

const QString harvestingWood = declarationTablePath(DeclarationTable::HarvestingWood);

/// A run of points in the coordinate table.
struct CoordObject {
    QString number;
    double overallArea = 0;
    double usageArea = 0;
    int first = 0;
    int last = -1;
};

class CoordTable {
public:
    CoordTable(TObjXML& run, const QString& path)
        : run_(run), caption_(tableCaption(run.control(path), path)), table_(run.table(path)) {
        if (table_ && table_->columnCount() < Count)
            throw EgxException(Format("В таблице «%s» меньше %d столбцов.", caption_, int(Count)));
    }
    explicit operator bool() const { return table_ != nullptr; }
    int rowCount() const { return table_ ? table_->rowCount() : 0; }
    QString raw(int row, int column) const { return table_->text(row, column); }
    QString text(int row, int column) const { return Trim(raw(row, column)); }

    /// The number in the cell, or 0; a filled cell that is none is recorded.
    double number(int row, int column) const {
        const QString typed = text(row, column);
        const std::optional<double> value = TryStrToFloat(typed);
        if (!value && !typed.isEmpty())
            noNumber(run_, caption_, row, columnCaption(table_->column(column)), typed);
        return value.value_or(0);
    }

    /// Objects begin at a point after an empty one, and two empty rows end the table.
    std::vector<CoordObject> objects() const {
        std::vector<CoordObject> found;
        if (table_)
            for (const PointRun& run : pointRuns(*table_, Point))
                found.push_back({text(run.first, Object), number(run.first, OverallArea), number(run.first, UsageArea),
                                 run.first, run.last});
        return found;
    }

private:
    TObjXML& run_;
    QString caption_;
    const Table* table_;
};

/// The harvesting areas of each object, each rounded to six decimals before they are summed; objects are named as the
/// forms compare names.
QHash<QString, double> harvestedAreas(TObjXML& run) {
    QHash<QString, double> sums;
    const SectionTable table(run, harvestingWood, Pages::All);
    if (table.rowCount() == 0)
        return sums;
    const int number = table.column("cuttingArea");
    const int area = table.column("row/area");
    for (int row = 0; row < table.rowCount(); ++row)
        sums[UpperCase(table.text(row, number))] += roundDecimals(table.number(row, area).value_or(0), 6);
    return sums;
}

/// The whole declaration's place: the header's forestry, the first subforestry and tract of its tables, and all their
/// quarters with their taxation units.
Place declarationPlace(TObjXML& run) {
    Place place;
    place.forestry = headerForestry(run, "/forestDeclaration/header/forestry");
    QuarterUnits quarters;
    for (const DeclarationTable each : declarationTables) {
        const SectionTable table(run, declarationTablePath(each), Pages::All);
        if (table.rowCount() == 0)
            continue;
        if (place.subforestry.isEmpty())
            place.subforestry = table.text(0, "subforestry");
        if (place.tract.isEmpty())
            place.tract = table.text(0, "tract");
        const int quarter = table.column("quarter");
        const int unit = table.column("taxationUnit");
        for (int row = 0; row < table.rowCount(); ++row)
            quarters.add(table.text(row, quarter), table.text(row, unit));
    }
    place.quarter = quarters.quarters();
    place.taxationUnit = quarters.units(", ", "; ");
    return place;
}

/// The place of a reforestation: the forestry and subforestry of its header, whenever their controls exist.
Place reforestationPlace(TObjXML& run) {
    const QString base = "/forestReforestation/conditionsLocationForestArea/";
    Place place;
    place.forestry = headerForestry(run, base + "location/forestry");
    // An empty subforestry of the header is still written, as an empty reference.
    if (const std::optional<QString> subforestry = headerForestry(run, base + "location/subforestry"))
        place.subforestry = subforestry->isEmpty() ? QStringLiteral("=") : *subforestry;
    place.tract = run.text(base + "location/tract");
    place.quarter = run.text(base + "quarter");
    place.taxationUnit = run.text(base + "taxationUnit");
    return place;
}

/// The location of a declaration's or a reforestation project's objects, added to `row`; nothing for other documents.
void WriteDeclarationLocation(TObjXML& run, XmlNode row) {
    const KindProfile& kind = run.document.kind();
    if (forestryOf(kind).declaration) {
        // The whole declaration's cutting area is kept empty: its objects have their own.
        writePlace(run.document, {.prefix = declarationPrefix(run), .cuttingAreaWhen = When::Always},
                   declarationPlace(run), row.addChild("location"));
    } else if (kind.kind == "ForestReforestation") {
        writePlace(run.document, {.prefix = "ct:", .quarters = When::NonEmpty, .writesCuttingArea = false},
                   reforestationPlace(run), row.addChild("location"));
    }
}

} // namespace

void WriteLocationInformation(TObjXML& run, XmlNode, XmlNode out) {
    const QString declared = "/forestDeclaration/coordTable";
    const CoordTable table(run, run.table(declared) ? declared : "/forestReforestation/coordTable");
    if (!table)
        return;
    const std::vector<CoordObject> objects = table.objects();
    gxPrint(Format("Число объектов: %d", int(objects.size())));
    const QString binding = run.document.settings.NumBinding;
    const QHash<QString, double> harvested = harvestedAreas(run);
    // Every object lies in the whole declaration's location, which is read once.
    XmlDocument place("row");
    WriteDeclarationLocation(run, place.root());
    for (const CoordObject& object : objects) {
        run.partsDone(out); // the objects before are whole
        const XmlNode row = out.addChild("row");
        if (const XmlNode location = place.root().firstChild())
            row.addCopy(location);
        const QString number = objectNumber(object.number);
        keptText(row, "objectNumber", number);
        const double sum = harvested.value(UpperCase(object.number));
        row.addChild("overallArea", plainDecimal(roundDecimals(object.overallArea > 0 ? object.overallArea : sum, 6)));
        row.addChild("usageArea", plainDecimal(roundDecimals(object.usageArea > 0 ? object.usageArea : sum, 6)));
        const XmlNode bindingRows = row.addChild("binding");
        const XmlNode explication = row.addChild("explication");
        // The points are written as finishing would leave them, which then spares them: every element stays, even
        // an empty one, and a line break is given as the form's "$$".
        static const QString typedBreak = QStringLiteral("$$"), lineBreak = QStringLiteral("\r\n");
        const auto typed = [&](int at, int column) { return table.raw(at, column).replace(typedBreak, lineBreak); };
        const QString pointObject = QString(number).replace(typedBreak, lineBreak);
        XmlNode firstNumber; ///< whose text, made once, the object's other points copy
        for (int at = object.first; at <= object.last; ++at) {
            const XmlNode point = (table.text(at, Point) == binding ? bindingRows : explication).addChild("row");
            if (firstNumber)
                point.addChildText("objectNumber", firstNumber.raw().child_value());
            else
                firstNumber = point.addChild("objectNumber", pointObject);
            point.addChild("numberBegin", typed(at, Point));
            point.addChild("numberEnd", typed(at, NextPoint));
            point.addChild("lineDirection", typed(at, Direction));
            char room[plainDecimalRoom];
            point.addChildText("lineLength", plainDecimal(table.number(at, Length), room));
            point.addChildText("longitude", coordinate(table.number(at, First), room));
            point.addChildText("latitude", coordinate(table.number(at, Second), room));
        }
        for (const XmlNode& points : {bindingRows, explication})
            if (points.firstChild())
                run.keptWhole.insert(points.raw().hash_value());
    }
}

} // namespace kivo::forest
