#pragma once

#include "framework/core/variant.h"

#include <map>

/// The few values that hold for the whole process.
namespace kivo {

/// The GIS that supplies and receives geometry. The numbers are stored in settings files.
enum class TGisType { gtMapInfo, gtGeomedia, gtQGIS, gtDadezu, gtNone };
/// The word processor that prints. The numbers are stored in settings files.
enum class TEditorType { etWord, etLibreOffice, etOpenOffice };

TGisType gisType();
void setGisType(TGisType type);

// The host names itself by the application properties GX_APPNAME, GX_APPVERSION and GX_APPCAPTION.
QString applicationName();
QString applicationVersion();
/// The caption of message boxes.
QString GetNoteCaption();
/// The caption of a progress window that was given none.
QString progressCaption();
void setProgressCaption(const QString& caption);

/// Named values by section; names are exact.
class TgxSettings {
public:
    /// Empty when absent.
    Variant GetValues(const QString& section, const QString& name) const;
    void SetValues(const QString& section, const QString& name, const Variant& value);

private:
    std::map<std::pair<QString, QString>, Variant> values_;
};

TgxSettings& gxSettings();

} // namespace kivo
