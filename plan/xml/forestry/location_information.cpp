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

/// A typed area as it is filed: digit for digit, also with more decimals than the schema takes, which the check then
/// names.
QString areaText(const QString& typed) {
    return typedDecimal(typed).value_or("0");
}

/// A term of a total of areas: digit for digit, or rounded to the schema's six decimals where it has more.
QString summedArea(const QString& typed) {
    const std::optional<QString> exact = typedDecimal(typed);
    if (!exact)
        return "0";
    if (exact->section('.', 1).size() <= 6)
        return *exact;
    return plainDecimal(roundDecimals(TryStrToFloat(*exact).value_or(0), 6));
}

/// The columns of a coordinate table, by position.
enum CoordColumn { Object, Point, NextPoint, Direction, Length, First, Second, OverallArea, UsageArea, Count };

const QString harvestingWood = declarationTablePath(DeclarationTable::HarvestingWood);

/// A run of points in the coordinate table.
struct CoordObject {
    QString number;
    QString overallArea; ///< as filed; empty when none is typed
    QString usageArea;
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

    /// The typed area in the cell as it is filed; empty when the cell holds none above 0.
    QString area(int row, int column) const {
        return number(row, column) > 0 ? areaText(text(row, column)) : QString();
    }

    /// Objects begin at a point after an empty one, and two empty rows end the table.
    std::vector<CoordObject> objects() const {
        std::vector<CoordObject> found;
        if (table_)
            for (const PointRun& run : pointRuns(*table_, Point))
                found.push_back({text(run.first, Object), area(run.first, OverallArea), area(run.first, UsageArea),
                                 run.first, run.last});
        return found;
    }

private:
    TObjXML& run_;
    QString caption_;
    const Table* table_;
};

/// The harvesting areas of each object, each rounded to six decimals before they are summed in decimals; objects are
/// named as the forms compare names.
QHash<QString, QString> harvestedAreas(TObjXML& run) {
    QHash<QString, QStringList> areas;
    const SectionTable table(run, harvestingWood, Pages::All);
    if (table.rowCount() == 0)
        return {};
    const int number = table.column("cuttingArea");
    const int area = table.column("row/area");
    for (int row = 0; row < table.rowCount(); ++row)
        areas[UpperCase(table.text(row, number))]
            << (table.number(row, area) ? summedArea(table.text(row, area)) : "0");
    QHash<QString, QString> sums;
    for (auto each = areas.cbegin(); each != areas.cend(); ++each)
        sums[each.key()] = sumDecimals(each.value()).value_or("0");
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
    const QHash<QString, QString> harvested = harvestedAreas(run);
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
        const QString sum = harvested.value(UpperCase(object.number), "0");
        row.addChild("overallArea", object.overallArea.isEmpty() ? sum : object.overallArea);
        row.addChild("usageArea", object.usageArea.isEmpty() ? sum : object.usageArea);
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
            point.addChild("lineLength",
                           typedDecimal(table.text(at, Length)).value_or(plainDecimal(table.number(at, Length))));
            point.addChildText("longitude", coordinate(table.number(at, First), room));
            point.addChildText("latitude", coordinate(table.number(at, Second), room));
        }
        for (const XmlNode& points : {bindingRows, explication})
            if (points.firstChild())
                run.keptWhole.insert(points.raw().hash_value());
    }
}

} // namespace kivo::forest
