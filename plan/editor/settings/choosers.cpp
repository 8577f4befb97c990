#include "plan/editor/settings/choosers.h"

#include "framework/core/dates.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/ui/placement.h"
#include "platform/cryptoui/certificate_dialogs.h"
#include "platform/map/dialogs/projection_chooser.h"

namespace kivo {

std::optional<TgxCerificateWrapper> chooseCertificate(EditorSettings& settings) {
    const auto chosen = SelectCertificate("MY", gostCertificates);
    if (!chosen) {
        gxPrint("Отмена");
        return std::nullopt;
    }
    settings.SerSert = chosen->SerialNumber();
    settings.NameSert = chosen->Subject();
    gxPrint(Format("Выбрали (%s) (%s)", settings.SerSert, settings.NameSert));
    gxPrint(Format("SerialNumberReverted (%s)", chosen->SerialNumberReverted()));
    gxPrint(Format("SignatureAlgorithmObjId (%s)", chosen->SignatureAlgorithmObjId()));
    gxPrint(Format("Issuer (%s)", chosen->Issuer()));
    gxPrint(Format("StartDate (%s)", DateToStr(chosen->StartDate().date())));
    gxPrint(Format("EndDate (%s)", DateToStr(chosen->EndDate().date())));
    return *chosen;
}

QString chooseReportCoordSys() {
    TProjectionBounds bounds{-10'000'000, -10'000'000, 10'000'000, 10'000'000};
    const auto choice = miChooseProjection(dialogParent(), {}, bounds, true);
    if (!choice)
        return {};
    gxPrint(Format("(%s) (%s) (%s)", choice->category, choice->name, choice->clause));
    if (choice->isEarth)
        return "CoordSys Earth Projection " + choice->clause;
    return Format("CoordSys NonEarth Units \"m\" Bounds (%.2f,%.2f) (%.2f,%.2f)", bounds.MinX, bounds.MinY, bounds.MaxX,
                  bounds.MaxY);
}

} // namespace kivo
