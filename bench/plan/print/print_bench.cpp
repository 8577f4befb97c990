#include "bench/plan/print/first_form.h"
#include "framework/core/paths.h"
#include "plan/document/description/builder.h"
#include "plan/parcels/plan_geometry.h"

using namespace kivo;

namespace {

/// A boundary plan of that many parcels with twenty points each.
std::unique_ptr<Document> boundaryPlan(int parcels, Ui& ui) {
    auto form = makeDocument(productPath("Apps64/MP_v08/MPFormParcels_v08.xml"), {}, ui);
    for (int number = 1; number <= parcels; ++number) {
        const QString designation = ":ЗУ" + QString::number(number);
        form->ControlByXSDPath("/MP/FormParcels")->ovg->appendRecord();
        form->setValue("/MP/NewParcel/@Definition", designation);
        Parcel& parcel = form->geometryByName(newParcelsControl)->parcels.emplace_back();
        parcel.setAttr("ObjectType", parcel_text::landParcel);
        parcel.setAttr("Definition", designation);
        EntitySpatial& ring = parcel.contours.emplace_back().rings.emplace_back();
        ring.ordinates.resize(20, {.Number = "н1", .at = {1330400.25, 475200.5}});
        ring.bounds.resize(19, {.FromPoint = "н1", .ToPoint = "н2"});
    }
    return form;
}

} // namespace

KIVO_BENCHMARK(boundaryPlanOfManyParcels) {
    bench::reportPrintScaling(boundaryPlan, {50, 200, "a boundary plan of 50 parcels / LibreOffice's export to PDF",
                                             0.1, "a plan of 200 parcels / a plan of 50", 6});
}
