#include "importer/dialog/import_settings.h"

#include "framework/core/ini_file.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"

namespace kivo {
namespace {

const char* const section = "Import";

constexpr std::pair<const char*, double TProjectionBounds::*> limits[] = {
    {"Xmin", &TProjectionBounds::MinX},
    {"Ymin", &TProjectionBounds::MinY},
    {"Xmax", &TProjectionBounds::MaxX},
    {"Ymax", &TProjectionBounds::MaxY},
};

constexpr std::pair<const char*, bool ImportSettings::*> ticks[] = {
    {"chkBounds", &ImportSettings::chkBounds}, {"chkParcel", &ImportSettings::chkParcel},
    {"chkBound", &ImportSettings::chkBound},   {"chkZone", &ImportSettings::chkZone},
    {"chkCenter", &ImportSettings::chkCenter},
};

IniFile settingsFile() {
    return IniFile(GetTempPath2() + "Импорт64.ini");
}

QString numberKey(int line) {
    return Format("txtCnItem%d", line);
}

} // namespace

QString nonEarthClause(const TProjectionBounds& bounds, int decimals) {
    const auto text = [&](double limit) { return fixedDecimal(limit, decimals); };
    return Format("CoordSys NonEarth Units \"m\" Bounds (%s,%s) (%s,%s)", text(bounds.MinX), text(bounds.MinY),
                  text(bounds.MaxX), text(bounds.MaxY));
}

ImportSettings ImportSettings::load() {
    const IniFile file = settingsFile();
    ImportSettings settings;
    settings.XMLText = file.ReadString(section, "XMLText");
    settings.MiText = file.ReadString(section, "MiText");
    for (const auto& [key, limit] : limits)
        settings.bounds.*limit = StrToFloatDef(file.ReadString(section, key), settings.bounds.*limit);
    settings.ProjText = file.ReadString(section, "ProjText", nonEarthClause(settings.bounds, 0));
    settings.chkObj = file.ReadBool(section, "chkObj", settings.chkObj);
    for (const auto& [key, tick] : ticks)
        settings.*tick = file.ReadBool(section, key, settings.*tick);
    settings.cmbWriteStyle = file.ReadInteger(section, "cmbWriteStyle", settings.cmbWriteStyle);
    settings.cmbPoints = file.ReadInteger(section, "cmbPoints", settings.cmbPoints);
    const int count = std::min(file.ReadInteger(section, "txtCnCount", 0), file.names(section).size());
    for (int line = 0; line < count; ++line)
        settings.txtCn << file.ReadString(section, numberKey(line));
    return settings;
}

void ImportSettings::save() const {
    IniFile file = settingsFile();
    file.WriteString(section, "XMLText", XMLText);
    file.WriteString(section, "MiText", MiText);
    file.WriteString(section, "ProjText", ProjText);
    file.WriteBool(section, "chkObj", chkObj);
    for (const auto& [key, limit] : limits)
        file.WriteString(section, key, FloatToStr(bounds.*limit));
    for (const auto& [key, tick] : ticks)
        file.WriteBool(section, key, this->*tick);
    file.WriteInteger(section, "cmbWriteStyle", cmbWriteStyle);
    file.WriteInteger(section, "cmbPoints", cmbPoints);
    file.WriteInteger(section, "txtCnCount", txtCn.size());
    for (int line = 0; line < txtCn.size(); ++line)
        file.WriteString(section, numberKey(line), txtCn[line]);
    file.save();
}

} // namespace kivo
