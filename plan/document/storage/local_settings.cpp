#include "plan/document/storage/local_settings.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/description/keywords.h"

#include <tuple>

namespace kivo {
namespace {

/// Visits each setting that a data file carries, by its name, in each of `settings` at once.
template <typename Visit, typename... Settings>
void forEachSetting(Visit visit, Settings&... settings) {
    visit("Method", settings.fMethod...);
    visit("Category", settings.fCategory...);
    visit("Srok", settings.fSrok...);
    visit("K0", settings.fK0...);
    visit("Kv", settings.fKv...);
    visit("FormulaStyle", settings.fFormulaStyle...);
    visit("PogrVal", settings.fPogrVal...);
    visit("PolPos", settings.fPolPos...);
    visit("Tol", settings.fTol...);
    visit("ChkCoordSys", settings.fChkCoordSys...);
    visit("ReportCoordSys", settings.fReportCoordSys...);
    visit("ChkSign", settings.fSignFile...);
    visit("CmbStyle", settings.fCmbStyle...);
    visit("ChkBreak", settings.fChkBreak...);
}

} // namespace

void readLocalSettings(EditorSettings& settings, XmlNode localSettings) {
    const XmlNode stored = localSettings.child("ToleranceSettings");
    forEachSetting(
        [&]<typename T>(const char* name, T& value) {
            if (!stored.hasAttr(name))
                return;
            const QString text = stored.attr(name);
            if constexpr (std::is_same_v<T, int>)
                value = StrToIntDef(text, value);
            else if constexpr (std::is_same_v<T, double>)
                value = StrToFloatDef(text, value);
            else if constexpr (std::is_same_v<T, bool>)
                value = V2B(text);
            else
                value = text;
        },
        settings);
    const QString serial = localSettings.child("Certificate").attr("Serial");
    if (!serial.isEmpty() && !EqualText(serial, settings.SerSert)) {
        settings.SerSert = serial;
        settings.NameSert.clear(); // it was the subject of another certificate
    }
}

void writeLocalSettings(const EditorSettings& settings, XmlNode localSettings) {
    const XmlNode stored = localSettings.addChild("ToleranceSettings");
    forEachSetting(
        [&]<typename T>(const char* name, const T& value) {
            if constexpr (std::is_same_v<T, bool>)
                stored.setAttr(name, boolText(value));
            else
                stored.setAttr(name, V2S(value));
        },
        settings);
    localSettings.addChild("Certificate").setAttr("Serial", settings.SerSert);
}

EditorSettings takeEdit(const EditorSettings& user, const EditorSettings& before, const EditorSettings& after) {
    EditorSettings taken = after;
    forEachSetting(
        [](const char*, auto& value, const auto& users, const auto& was, const auto& now) {
            if (now == was)
                value = users;
        },
        taken, user, before, after);
    if (after.SerSert == before.SerSert)
        std::tie(taken.SerSert, taken.NameSert) = std::tie(user.SerSert, user.NameSert);
    return taken;
}

} // namespace kivo
