#include "plan/drawings/drawing.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/description/cadastral/profile.h"

namespace kivo {

bool Drawing::showsQuarters() const {
    return !quarters.parcels.empty() && (kind == DrawingKind::Overview || kind == DrawingKind::ObjectLocation);
}

bool Drawing::showsLiquidated() const {
    return cadastralOf(print.form.kind()).specifiesParcels;
}

bool Drawing::showsExistingParcels() const {
    return kind == DrawingKind::ObjectLocation && !existing.parcels.empty();
}

QString Drawing::coordSysClause() const {
    const EditorSettings& settings = print.form.settings;
    return settings.fChkCoordSys || Trim(settings.fReportCoordSys).isEmpty() ? parcels.miCSClause()
                                                                             : settings.fReportCoordSys;
}

double pixelsToCentimetres(int pixels) {
    return std::nearbyint(std::nearbyint(pixels / pointsPerCentimetre * 10000) / 100) / 100;
}

int SwapRedBlue(int color) {
    return ((color >> 16) & 0xFF) | (color & 0xFF00) | ((color & 0xFF) << 16);
}

QString ShortCadNumber(const QString& number, const EditorSettings& settings) {
    if (settings.ShortNumbers != 1)
        return number;
    const QString trimmed = Trim(number);
    return trimmed.mid(std::max<int>(0, trimmed.lastIndexOf(':')));
}

std::optional<QStringList> readOrTell(Ui& ui, const QString& path) {
    try {
        return readLines(path);
    } catch (const EgxCommonException&) {
        ui.Note("Ошибка чтения файла " + path + ".");
        return {};
    }
}

QString drawingUiFolder() {
    return productPath("UI") + "/";
}

QString drawingIconsFolder() {
    return productPath("icons/drawing") + "/";
}

QString drawingPicturePath(const TObjPrint& print, const QString& title) {
    return print.WorkPath + title + ".bmp";
}

QString sideFilePath(const TObjPrint& print, const QString& title) {
    return print.WorkPath + title + ".dim";
}

bool writeSideFile(TObjPrint& print, const QString& title, DrawingSize size) {
    return writeHandOffFile(print, sideFilePath(print, title), {FloatToStr(size.width), FloatToStr(size.height)});
}

} // namespace kivo
