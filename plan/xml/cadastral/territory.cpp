#include "plan/xml/cadastral/territory.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/xml/cadastral/areas.h"
#include "plan/xml/engine/walker.h"
#include "plan/xml/spatial/contours.h"
#include "plan/xml/writers/table_row.h"

namespace kivo {
namespace {

const ContourLayout parcelLayout{.territory = true};
const ContourLayout constructionLayout{.territory = true, .construction = true, .borders = false};

QString groupPath(TerritoryGroup group) {
    constexpr const char* paths[] = {"NewParcel", "SpecifyParcel/ExistParcel", "SpecifyParcel/ExistEZ/ExistEZParcels",
                                     "CadastralErrorParcel/CadastralErrorExistParcel",
                                     "CadastralErrorParcel/CadastralErrorExistEZ/CadastralErrorEZ"};
    return QString("/MapPlanTerritory/") + paths[static_cast<int>(group)];
}

/// The registered area as typed, and how far the area differs from it in whole metres, in decimals: the registry's
/// figure may be larger than any double holds exactly.
void writeRegisteredArea(const TObjXML& run, const QString& base, XmlNode out) {
    const Table* table = run.table(base + "/Area");
    const QString typed = run.text(base + "/AreaInGKN");
    const QString measured = table ? table->text(0, 0) : QString();
    const auto positive = [](const QString& text) {
        const std::optional<QString> exact = typedDecimal(text);
        return exact && !exact->startsWith('-') && *exact != "0";
    };
    if (!positive(measured) || !positive(typed))
        return;
    const QString registered = *wholeMetres(typed), area = *wholeMetres(measured);
    const std::optional<QString> difference = absoluteDifference(area, registered);
    if (!difference) {
        const QString message = Format("Число %s слишком велико: разность площадей не вычислить.",
                                       area.size() > registered.size() ? area : registered);
        if (const TComplexControl* control = run.control(base + "/AreaInGKN"))
            throw EValueNotWritten(*control, message);
        throw EConvertError(message);
    }
    out.addChild("AreaInGKN", registered);
    if (*difference != "0")
        out.addChild("DeltaArea", *difference);
}

void writeAreaLimit(const TObjXML& run, const QString& base, const QString& name, XmlNode out) {
    const std::optional<QString> area = wholeMetres(run.text(base + '/' + name + "/Area"));
    if (!area || area->startsWith('-') || *area == "0")
        return;
    const XmlNode limit = out.addChild(name);
    limit.addChild("Area", *area);
    limit.addChild("Unit", squareMetres);
}

/// The trimmed attribute; when it is empty, the message list says what is missing.
QString expected(const TObjXML& run, const Parcel& parcel, const char* attribute, const char* whenMissing) {
    const QString text = Trim(parcel.attr(attribute));
    if (text.isEmpty())
        run.log(whenMissing);
    return text;
}

void WriteEZEntryParcel(TObjXML& run, const Parcel& parcel, ContourStatus status, XmlNode entry) {
    if (status == ContourStatus::New)
        addIfFilled(entry, "CadastralBlock",
                    expected(run, parcel, "EZBlock",
                             "Не указан номер кадастрового квартала (блока) для нового обособленного участка."));
    const XmlNode area = entry.addChild("Area");
    area.addChild("Area", Trim(parcel.attr("Area")));
    area.addChild("Unit", squareMetres);
    area.addChild("Inaccuracy", Trim(parcel.attr("Inaccuracy")));
    area.addChild("Formula", displayFormula(Trim(parcel.attr("Formula"))));
    if (!parcel.contours.empty())
        WriteContourEntitySpatial(run, parcel.contours.front(), status, parcelLayout, entry);

    if (status == ContourStatus::Existing)
        return setIfFilled(entry, "CadastralNumber",
                           expected(run, parcel, "CadastralNumber",
                                    "Не указан кадастровый номер существующего обособленного участка"));
    entry.setAttr("Name", Trim(parcel.attr("EZType")) == "условный" ? "04" : "03");
    setIfFilled(entry, "Definition",
                expected(run, parcel, "Definition", "Не указано обозначение нового обособленного участка"));
}

} // namespace

void WriteMapPlanTerritorySpatial(TObjXML& run, XmlNode out, TerritoryObject object) {
    if (newParcels(run).empty())
        return;
    const std::vector<Contour>& contours = newParcels(run).front().contours;
    ContourLayout layout = object >= TerritoryObject::Construction ? constructionLayout : parcelLayout;
    if (object == TerritoryObject::NewParcel)
        layout.owner = newParcels(run).front().attr("Definition");
    if (contours.size() == 1) {
        const bool existing =
            object == TerritoryObject::ExistingParcel || object == TerritoryObject::CorrectedConstruction;
        return WriteContourEntitySpatial(run, contours.front(), existing ? ContourStatus::Existing : ContourStatus::New,
                                         layout, out);
    }
    const XmlNode list = out.addChild("Contours");
    for (const Contour& contour : contours) {
        const ContourStatus status = object == TerritoryObject::NewParcel ? ContourStatus::New : statusOf(contour);
        WriteMapPlanTerritoryContour(run, contour, status, layout, list.addChild(contourElement(status)));
    }
}

void WriteMapPlanTerritoryExtra(TObjXML& run, XmlNode out, TerritoryGroup group) {
    const QString base = groupPath(group);
    if (group == TerritoryGroup::ExistParcel || group == TerritoryGroup::ExistEZ)
        writeRegisteredArea(run, base, out);
    if (group <= TerritoryGroup::ExistEZ) {
        writeAreaLimit(run, base, "MinArea", out);
        writeAreaLimit(run, base, "MaxArea", out);
    }
    addIfFilled(out, "Note", run.text(base + "/Note"));
}

void WriteMapPlanTerritoryCompositionEZ(TObjXML& run, XmlNode, XmlNode out) {
    const Table* deleted = run.table(groupPath(TerritoryGroup::ExistEZ) + "/CompositionEZ/DeleteEntryParcels");
    if (!deleted)
        return;
    const XmlNode composition = out.addChild("CompositionEZ");
    const XmlNode inserted = composition.addChild("InsertEntryParcels");
    for (const Parcel& parcel : newParcels(run))
        if (!isRegisteredEntry(parcel))
            WriteEZEntryParcel(run, parcel, ContourStatus::New,
                               inserted.addChild("InsertEntryParcel").addChild("NewEntryParcel"));
    for (const Parcel& parcel : newParcels(run))
        if (isRegisteredEntry(parcel) && parcel.hasAttr("CadastralNumber"))
            inserted.addChild("InsertEntryParcel")
                .addChild("ExistEntryParcel")
                .setAttr("CadastralNumber", Trim(parcel.attr("CadastralNumber")));
    const XmlNode leaving = composition.addChild("DeleteEntryParcels");
    for (int row = 0; row < deleted->rowCount(); ++row)
        setIfFilled(leaving.addChild("DeleteEntryParcel"), "CadastralNumber", Trim(deleted->text(row, 0)));
}

void WriteMapPlanTerritoryEZEntryParcels(TObjXML& run, XmlNode out, TerritoryGroup group) {
    const XmlNode list =
        out.addChild(group == TerritoryGroup::ExistEZ ? "ExistEZEntryParcels" : "CadastralErrorEZEntryParcels");
    for (const Parcel& parcel : newParcels(run))
        if (isRegisteredEntry(parcel))
            WriteEZEntryParcel(run, parcel, ContourStatus::Existing, list.addChild("ExistEZEntryParcel"));
}

} // namespace kivo
