#include "plan/document/settings/editor_settings.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"

namespace kivo {
namespace {

/// The lines of "TPSettings.ini", which has no keys: a value's position is its meaning.
template <typename Visit>
void forEachLine(EditorSettings& s, WindowPlacement& w, TGisType& gis, Visit visit) {
    const auto lines = [&](auto&... values) { (visit(values), ...); };
    lines(w.width, w.height, gis, s.CoordRound, s.fMethod, s.fCategory, s.fSrok, s.fK0, s.fKv, s.fFormulaStyle);
    lines(s.fPogrVal, s.fPolPos, s.EditorType, s.GEType, s.SerSert, s.NameSert, w.left, w.top, s.fChkCoordSys);
    lines(s.fReportCoordSys, s.ShortNumbers, s.fChkBreak, s.XMLStoragePath, w.state, s.fSignFile, s.fCmbStyle);
    lines(s.checkWs, s.checkDyn, s.pathWs, s.fTol, s.NumBinding, s.checkOther, s.checkPol, s.checkEmpty);
    lines(s.fCmbFireClass, s.checkSort, s.checkApps, s.colorNewPoints, s.colorTextNewPoints);
}

void readLine(const QString& line, int& value) {
    value = StrToIntDef(line, value);
}

void readLine(const QString& line, double& value) {
    value = StrToFloatDef(line, value);
}

void readLine(const QString& line, QString& value) {
    value = line;
}

void readLine(const QString& line, bool& value) {
    if (const auto number = TryStrToFloat(line))
        value = *number != 0;
    else if (CText(Trim(line), {"True", "False"}))
        value = CText(Trim(line), "True");
}

void readLine(const QString& line, TEditorType& value) {
    const int index = StrToIntDef(line, 0);
    value = index == 1 || index == 2 ? static_cast<TEditorType>(index) : TEditorType::etWord;
}

void readLine(const QString& line, TGraphicExchange& value) {
    value = StrToIntDef(line, 0) == 0 ? TGraphicExchange::geOLE : TGraphicExchange::geRaster;
}

// The host decides which GIS is in use.
void readLine(const QString&, TGisType&) {}

template <typename Value>
QString lineOf(const Value& value) {
    if constexpr (std::is_same_v<Value, QString>)
        return oneLine(value);
    else if constexpr (std::is_same_v<Value, double>)
        return FloatToStr(value);
    else if constexpr (std::is_same_v<Value, bool>)
        return value ? "-1" : "0";
    else if constexpr (std::is_same_v<Value, TGisType>)
        return QString::number(value == TGisType::gtNone ? -1 : static_cast<int>(value));
    else
        return QString::number(static_cast<int>(value));
}

std::optional<QStringList> readSettingsFile(const QString& name) {
    try {
        return readLines(GetTempPath2() + name);
    } catch (const EgxException&) {
        return std::nullopt;
    }
}

void writeSettingsFile(const QString& name, const QStringList& lines) {
    try {
        writeLines(GetTempPath2() + name, lines, TextEncoding::Utf8);
    } catch (const EgxException&) {
        // Settings are a convenience: failing to keep them must not stop a window from closing.
    }
}

constexpr const char* settingsFile = "TPSettings.ini";
constexpr const char* legendFile = "vrKivoGlobalSettings.ini";

QString placementFile(const QString& descriptionFile) {
    return ChangeFileExt(ExtractFileName(descriptionFile), ".dim");
}

std::pair<EditorSettings, WindowPlacement> readSettings() {
    EditorSettings settings;
    WindowPlacement window;
    const auto lines = readSettingsFile(settingsFile);
    if (!lines)
        return {settings, window};

    // A file that lacks these two lines is from a version that behaved like this.
    settings.checkPol = true;
    settings.checkSort = false;
    TGisType unused{};
    int index = 0;
    forEachLine(settings, window, unused, [&](auto& value) { readLine(lines->value(index++), value); });
    if (settings.ShortNumbers < 0)
        settings.ShortNumbers = 1;
    if (isBlank(settings.NumBinding))
        settings.NumBinding = "0";
    return {settings, window};
}

} // namespace

EditorSettings loadEditorSettings() {
    return readSettings().first;
}

WindowPlacement loadWindowPlacement(const QString& descriptionFile) {
    WindowPlacement window = readSettings().second;
    if (const auto lines = readSettingsFile(placementFile(descriptionFile))) {
        int index = 0;
        for (int* value : {&window.width, &window.height, &window.state, &window.left, &window.top})
            readLine(lines->value(index++), *value);
    }
    if (window.state != WindowPlacement::Maximised)
        window.state = WindowPlacement::Normal;
    return window;
}

void SaveSettings(const EditorSettings& settings, const WindowPlacement& window, const QString& descriptionFile) {
    EditorSettings values = settings;
    WindowPlacement place = window;
    TGisType gis = gisType();
    QStringList lines;
    forEachLine(values, place, gis, [&](const auto& value) { lines << lineOf(value); });
    writeSettingsFile(settingsFile, lines);
    writeSettingsFile(placementFile(descriptionFile), {lineOf(window.width), lineOf(window.height),
                                                       lineOf(window.state), lineOf(window.left), lineOf(window.top)});
}

std::optional<QString> loadLegendChoice() {
    const auto lines = readSettingsFile(legendFile);
    return lines ? std::optional(lines->value(0)) : std::nullopt;
}

void saveLegendChoice(const QString& caption) {
    writeSettingsFile(legendFile, {oneLine(caption)});
}

} // namespace kivo
