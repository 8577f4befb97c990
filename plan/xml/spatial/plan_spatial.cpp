#include "plan/xml/spatial/plan_spatial.h"

#include "framework/core/text.h"
#include "plan/xml/spatial/contours.h"

#include <algorithm>

namespace kivo {
namespace {

/// The kind of object that a node stands for, and the values that its parcel must carry.
class ParcelLink {
public:
    ParcelLink(const TObjXML& run, XmlNode node, LinkedRow row) : objectType_(node.attr("ObjectType")) {
        const QString first = node.attr("ParentField"), second = node.attr("ParentField2");
        require(node.attr("ChildField"), first, run.document.ControlByXSDPath(first), row);
        require(node.attr("ChildField2"), second, row.table ? nullptr : run.document.ControlByXSDPath(second), row);
    }

    /// Asked for every parcel of every linked record: the name is converted once.
    bool ParcelMatches(const Parcel& parcel) const {
        static const QString objectType = QStringLiteral("ObjectType");
        const auto holds = [&](const Requirement& requirement) {
            return EqualText(parcel.attr(requirement.attribute), requirement.value) &&
                   parcel.hasAttr(requirement.attribute);
        };
        return possible_ && std::ranges::all_of(requirements_, holds) &&
               EqualText(parcel.attr(objectType, objectType_), objectType_);
    }

private:
    struct Requirement {
        QString attribute;
        QString value;
    };

    void require(const QString& attribute, const QString& path, const TComplexControl* field, LinkedRow row) {
        if (attribute.isEmpty())
            return;
        const int column = row.table ? row.table->columnIndex(path) : -1;
        if (path.isEmpty() || (!field && column < 0))
            possible_ = false;
        else
            requirements_.push_back({attribute, Trim(field ? field->text() : row.table->text(row.row, column))});
    }

    QString objectType_;
    std::vector<Requirement> requirements_;
    bool possible_ = true;
};

/// The only parcel of the graphics belongs to every node.
std::vector<const Parcel*> linkedParcels(const TObjXML& run, XmlNode node, LinkedRow row = {}) {
    const std::vector<Parcel>& parcels = newParcels(run);
    const ParcelLink link(run, node, row);
    std::vector<const Parcel*> linked;
    for (const Parcel& parcel : parcels)
        if (parcels.size() == 1 || link.ParcelMatches(parcel))
            linked.push_back(&parcel);
    return linked;
}

/// The schemas want the new contours first, then the existing ones, then those to be deleted.
std::vector<const Contour*> byStatus(const Parcel& parcel) {
    std::vector<const Contour*> contours;
    for (const Contour& contour : parcel.contours)
        contours.push_back(&contour);
    std::ranges::stable_sort(contours, {}, [](const Contour* contour) { return statusOf(*contour); });
    return contours;
}

void writeConstructionContours(TObjXML& run, const Parcel& parcel, bool isPart, XmlNode contours) {
    for (const Contour* contour : byStatus(parcel)) {
        // Only an object that is already registered can have contours other than new ones.
        const bool registered = contours.parent().name().startsWith("Exist");
        const ContourStatus status = registered && !isPart ? statusOf(*contour) : ContourStatus::New;
        const XmlNode element = contours.addChild(isPart ? "Contour" : contourElement(status));
        if (status == ContourStatus::Liquidated)
            WriteDeletedOrdinates(run, *contour, element);
        else
            WriteOKSEntitySpatial(run, *contour, element);
        const char* designation = status == ContourStatus::New ? "Definition" : "NumberRecord";
        element.setAttr(isPart ? "Number" : designation, contour->attr("NumberRecord"));
    }
}

} // namespace

void WriteMPSpatial(TObjXML& run, XmlNode node, XmlNode out, SpatialStyle style, LinkedRow row) {
    const std::vector<const Parcel*> parcels = linkedParcels(run, node, row);
    if (parcels.empty() || parcels.front()->contours.empty())
        return;
    const Parcel& parcel = *parcels.front();
    const bool isNew = style == SpatialStyle::New || style == SpatialStyle::NewPart;
    const bool isPart = style == SpatialStyle::NewPart || style == SpatialStyle::ExistingPart;
    const ContourStatus status = isNew ? ContourStatus::New : ContourStatus::Existing;
    ContourLayout layout{.borders = !isPart,
                         .areaOnly = EqualText(out.name(), "InvariableSubParcel"),
                         .designation = isPart ? "Number" : nullptr,
                         .owner = parcel.attr("Definition", parcel.attr("CadastralNumber"))};
    if (parcel.contours.size() == 1) {
        layout.borders &= style != SpatialStyle::NewContours;
        return WriteContourEntitySpatial(run, parcel.contours.front(), status, layout, out);
    }
    const XmlNode contours = out.addChild("Contours");
    if (isNew || isPart) {
        for (const Contour& contour : parcel.contours)
            WriteMapPlanTerritoryContour(run, contour, status, layout,
                                         contours.addChild(isPart ? "Contour" : "NewContour"));
        return;
    }
    for (const Contour* contour : byStatus(parcel))
        WriteMapPlanTerritoryContour(run, *contour, statusOf(*contour), layout,
                                     contours.addChild(contourElement(statusOf(*contour))));
}

void WriteMPSpatialOKSNew(TObjXML& run, XmlNode node, XmlNode out, LinkedRow row) {
    const ParcelLink link(run, node, row);
    for (const Parcel& parcel : newParcels(run)) {
        if (parcel.contours.empty() || !link.ParcelMatches(parcel))
            continue;
        if (parcel.contours.size() > 1 && isTechnicalPlan06(run))
            return writeConstructionContours(run, parcel, row.table != nullptr, out.addChild("Contours"));
        return WriteOKSEntitySpatial(run, parcel.contours.front(), out);
    }
}

void WriteMPChangeBorder(TObjXML& run, XmlNode node, XmlNode out) {
    for (const Parcel* parcel : linkedParcels(run, node))
        for (const Contour& contour : parcel->contours)
            WriteChangeBorders(run, contour, out);
}

void WriteMPDeleteAllBorders(TObjXML& run, XmlNode node, XmlNode out) {
    for (const Parcel* parcel : linkedParcels(run, node))
        for (const Contour& contour : parcel->contours)
            WriteDeletedOrdinates(run, contour, out.addChild("DeleteAllBorder"));
}

} // namespace kivo
