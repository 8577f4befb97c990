#include "plan/graphics/parcel_editor.h"

#include "framework/core/text.h"
#include "plan/document/autofill/recalc.h"
#include "plan/document/description/cadastral/profile.h"
#include "plan/document/document.h"
#include "plan/parcels/editing.h"

#include <QScopeGuard>

namespace kivo {

const PlanGeometry& ParcelEditor::geometry() const {
    return *control().geometry();
}

bool ParcelEditor::isTechnicalPlan() const {
    return cadastralOf(control_.document().kind()).technicalPlan;
}

bool ParcelEditor::holdsRegistryParcels() const {
    return cadastralProfile(control_.document().kind()) != nullptr;
}

bool ParcelEditor::takesLines() const {
    return control_.document().kind().takesLines;
}

QString ParcelEditor::ObjectTypeStr() const {
    if (!holdsRegistryParcels())
        return cuttingArea;
    return isTechnicalPlan() ? parcel_text::construction : parcel_text::landParcel;
}

const GeometryAttributes& ParcelEditor::element(const GeometryPlace& place) const {
    const Parcel& parcel = geometry().parcels.at(place.parcel);
    if (place.contour < 0)
        return parcel;
    if (place.ring < 0)
        return parcel.contours.at(place.contour);
    return ring(place);
}

const EntitySpatial& ParcelEditor::ring(const GeometryPlace& place) const {
    return geometry().parcels.at(place.parcel).contours.at(place.contour).rings.at(place.ring);
}

void ParcelEditor::take(const HostSelection& selection, bool replace) {
    const Document& document = control_.document();
    const bool formsParcels =
        EqualText(control_.ControlName, newParcelsControl) && cadastralOf(document.kind()).formsParcels;
    PlanGeometry result = geometry();
    if (replace)
        result.parcels.clear();
    takeParcels(result, selection,
                {.objectType = ObjectTypeStr(),
                 .roundCoordinates = document.settings.CoordRound == 0,
                 .sort = document.settings.checkSort,
                 .allowDegrees = document.kind().allowsDegrees,
                 .areasOnly = !takesLines(),
                 .dropsSharedNumbers = formsParcels,
                 .units = control_.graphic.fUnits,
                 .errorRule = areaErrorRule(document)});
    *control_.geometry() = std::move(result);
    control_.geometryChanged();
    renumber(true);
}

void ParcelEditor::setParcels(std::vector<Parcel> parcels, const std::vector<int>& reshaped) {
    std::vector<Parcel>& present = control_.geometry()->parcels;
    present.swap(parcels);
    auto undo = qScopeGuard([&] { present.swap(parcels); });
    for (int parcel : reshaped)
        measure(parcel);
    undo.dismiss();
    control_.geometryChanged();
    renumber(false);
}

void ParcelEditor::setAttribute(const GeometryPlace& place, const QString& name, const QString& value) {
    change(place, [&](Parcel& parcel) {
        if (place.contour < 0)
            parcel.setAttr(name, value);
        else
            parcel.contours.at(place.contour).setAttr(name, value);
        if (name == "Area")
            writeAreaErrors(parcel, areaErrorRule(control_.document()));
        else if (name == "Status")
            measure(place.parcel);
    });
}

void ParcelEditor::describe(const GeometryPlace& place, const std::function<void(EntitySpatial&)>& edit) {
    change(place, [&](Parcel& parcel) { edit(parcel.contours.at(place.contour).rings.at(place.ring)); });
}

void ParcelEditor::reshape(const GeometryPlace& place, const std::function<void(EntitySpatial&)>& edit) {
    const Document::Batch batch(control_.document());
    describe(place, [&](EntitySpatial& ring) {
        edit(ring);
        measure(place.parcel);
    });
    renumber(false);
}

void ParcelEditor::change(const GeometryPlace& place, const std::function<void(Parcel&)>& edit) {
    Parcel& parcel = control_.geometry()->parcels.at(place.parcel);
    auto undo = qScopeGuard([&parcel, before = parcel] { parcel = before; });
    edit(parcel);
    undo.dismiss();
    control_.geometryChanged();
}

void ParcelEditor::measure(int parcel) {
    remeasure(*control_.geometry(), parcel, areaErrorRule(control_.document()), control_.graphic.fUnits);
}

void ParcelEditor::renumber(bool checkContours) {
    if (EqualText(control_.ControlName, newParcelsControl) || EqualText(control_.ControlName, existingParcelsControl))
        recalculate(control_.document(), {.checkContours = checkContours}, ui_);
}

} // namespace kivo
