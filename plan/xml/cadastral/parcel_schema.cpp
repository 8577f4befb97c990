#include "plan/xml/cadastral/parcel_schema.h"

#include "framework/core/text.h"
#include "plan/xml/spatial/point_lists.h"
#include "plan/xml/writers/table_row.h"

#include <map>

namespace kivo {
namespace {

/// Numbers the points of a whole schema from 1, so that a point which parcels share has one number.
class SchemePoints {
public:
    int numberOf(TPointSimple at) {
        const qint64 column = qint64(std::floor(at.x / tolerance)), row = qint64(std::floor(at.y / tolerance));
        int first = 0;
        for (qint64 x = column - 1; x <= column + 1; ++x)
            for (auto near = squares_.lower_bound({x, row - 1}); near != squares_.upper_bound({x, row + 1}); ++near)
                if (closerThan(at, points_[near->second - 1], tolerance) && (first == 0 || near->second < first))
                    first = near->second;
        if (first != 0)
            return first;
        points_.push_back(at);
        return squares_.insert({{column, row}, int(points_.size())})->second;
    }

private:
    static constexpr double tolerance = 0.01;
    std::vector<TPointSimple> points_;
    std::multimap<std::pair<qint64, qint64>, int> squares_;
};

void WriteSchemaParcelSpatialElement(const TObjXML& run, const EntitySpatial& ring, SchemePoints& points,
                                     XmlNode element) {
    int previous = 0;
    for (const Ordinate& point : ring.ordinates) {
        const int number = points.numberOf(point.at);
        if (std::exchange(previous, number) == number)
            continue;
        const XmlNode ordinate =
            element.addChild("Spelement_Unit").setAttr("Type_Unit", parcel_text::pointUnit).addChild("NewOrdinate");
        writeCoordinates(run, point.at, ordinate);
        ordinate.setAttr("Num_Geopoint", QString::number(number));
    }
}

void WriteSchemaParcelSpatial(const TObjXML& run, const Parcel& parcel, SchemePoints& points, XmlNode out) {
    const XmlNode contours = parcel.contours.size() > 1 ? out.addChild("Contours") : XmlNode();
    for (const Contour& contour : parcel.contours) {
        const XmlNode parent =
            contours ? contours.addChild("Contour").setAttr("Definition", '(' + contour.attr("NumberRecord") + ')')
                     : out;
        const XmlNode block = parent.addChild("Entity_Spatial");
        setIfFilled(block, "Ent_Sys", run.fCsId);
        for (const EntitySpatial& ring : contour.rings)
            WriteSchemaParcelSpatialElement(run, ring, points, block.addChild("Spatial_Element"));
    }
}

void writeParcel(const TObjXML& run, const Parcel& parcel, SchemePoints& points, XmlNode out) {
    const auto value = [&](const char* name, bool shownText = true) {
        const QString path = QString("/SchemaParcels/NewParcels/NewParcel/") + name;
        return run.control(path) ? run.document.GetValueByXSDPath(path, shownText) : QString();
    };
    out.addChild("CadastralBlock", value("CadastralBlock"));
    const XmlNode area = out.addChild("Area");
    area.addChild("Area", parcel.attr("Area"));
    area.addChild("Unit", squareMetres);
    WriteSchemaParcelSpatial(run, parcel, points, out);
    const XmlNode formerNumbers = out.addChild("Prev_CadastralNumbers");
    for (const QString& number : StrToList(value("Prev_CadastralNumbers"), ";", true))
        formerNumbers.addChild("CadastralNumber", number);
    out.addChild("Note", value("Note"));

    const QString zoneNumber = value("TerritorialZone/AccountNumber"), zoneName = value("TerritorialZone/NameZone");
    if (!zoneNumber.isEmpty() && !zoneName.isEmpty()) {
        const XmlNode zone = out.addChild("TerritorialZone");
        zone.addChild("AccountNumber", zoneNumber);
        zone.addChild("NameZone", zoneName);
    } else {
        setIfFilled(out.addChild("Utilization"), "ByDoc", value("Utilization/@ByDoc"));
    }
    setIfFilled(out.addChild("Category"), "Category", classifierCode(value("Category", false)));
}

/// The record that describes the parcel; the first one when none has its designation.
int recordOf(const TVirtualGrid& list, const TComplexControl* designation, const Parcel& parcel) {
    for (int record = 0; designation && designation->list == &list && record < list.recordCount(); ++record)
        if (EqualText(list.text(record, *designation), parcel.attr("Definition")))
            return record;
    return 0;
}

} // namespace

void WriteSchemeParcelTymen(TObjXML& run, XmlNode, XmlNode out) {
    const std::vector<Parcel>& parcels = newParcels(run);
    if (parcels.empty())
        return;
    const GraphicOptions& graphic = run.document.ControlByControlName(newParcelsControl)->graphic;
    const TComplexControl* records = run.control(graphic.ParcelVG);
    const TComplexControl* designation = run.control(graphic.ParcelAttrPath);
    const bool several = parcels.size() > 1;
    SchemePoints points;
    int position = 0;
    for (const Parcel& parcel : parcels) {
        std::optional<RecordCursor> cursor;
        if (several && records && records->ovg && parcel.hasAttr("Definition") && !graphic.ParcelAttrPath.isEmpty())
            cursor.emplace(*records->ovg).moveTo(recordOf(*records->ovg, designation, parcel));
        const XmlNode element = out.addChild("NewParcel");
        writeParcel(run, parcel, points, element);
        if (several)
            element.setAttr("Definition", ":ЗУ" + QString::number(++position));
    }
}

} // namespace kivo
