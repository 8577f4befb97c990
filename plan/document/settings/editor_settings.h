#pragma once

#include "framework/core/settings.h"

#include <QString>

#include <optional>

namespace kivo {

/// How the windows of a drawing reach the word processor. The numbers are stored in the settings file.
enum class TGraphicExchange { geOLE, geRaster };

/// The user's settings, kept in "TPSettings.ini". A document has its own copy, which its data file overrides in part.
struct EditorSettings {
    // Graphics and tolerances.
    int CoordRound = 0;    ///< coordinates from the GIS: 0 rounded to two decimals, 1 as they are
    int fMethod = 0;       ///< the tolerance method's position in "Tolerance.xml"
    int fCategory = 0;     ///< the land category's position in that method
    int fSrok = 0;         ///< 0 ownership or a long lease, 1 a lease of up to five years
    double fK0 = 2.5;      ///< the coefficient A of the area tolerance
    double fKv = 1.0;      ///< the elongation K
    int fFormulaStyle = 0; ///< 0 numbers only, 1 the symbolic formula too
    QString fPogrVal;      ///< the formulas applied for Mt
    double fPolPos = 0.1;  ///< Mt, the mean square error of a point, in metres
    double fTol = 0.01;    ///< points closer than this, in metres, are one point
    bool checkSort = true; ///< sort the graphics when they are loaded
    QString XMLStoragePath;

    // Signing.
    QString SerSert;  ///< the certificate's serial number, hexadecimal
    QString NameSert; ///< its subject
    bool fSignFile = true;

    // Printing.
    TEditorType EditorType = TEditorType::etWord;
    TGraphicExchange GEType = TGraphicExchange::geOLE;
    bool fChkCoordSys = true; ///< drawings use the plan's coordinate system, not fReportCoordSys
    QString fReportCoordSys;
    int ShortNumbers = 1;       ///< cadastral numbers on drawings: 0 in full, 1 only the last part
    bool fChkBreak = true;      ///< keep the section breaks of boundary plans
    int colorNewPoints = 0;     ///< 0x00BBGGRR
    int colorTextNewPoints = 0; ///< 0x00BBGGRR

    // Forestry.
    int fCmbStyle = 0;     ///< the print style of a declaration
    bool checkWs = false;  ///< the backdrop comes from the workspace pathWs
    bool checkDyn = false; ///< ... from dynamic tables
    QString pathWs;
    QString NumBinding = "0"; ///< the number of a declaration's reference point
    bool checkOther = true;   ///< other objects are written and printed
    bool checkPol = false;    ///< summary tables show the stands, not totals
    bool checkEmpty = false;  ///< sections that are switched off give empty tables
    bool checkApps = false;   ///< attachments are printed
    int fCmbFireClass = 4;    ///< of non-forest land: 0 to 4 are the classes 1 to 5, 5 takes it from the table

    bool operator==(const EditorSettings&) const = default;
};

/// Where the editor window was. A figure that is not above zero is unknown.
struct WindowPlacement {
    enum State { Normal, Minimised, Maximised };
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int state = Normal;

    bool operator==(const WindowPlacement&) const = default;
};

/// Never fails: a missing or unreadable file, and each line that does not convert, gives the default.
EditorSettings loadEditorSettings();
/// The placement last saved for this form description, else for any.
WindowPlacement loadWindowPlacement(const QString& descriptionFile);
/// Writes the settings file and the description's ".dim" file. A failure is ignored and leaves the old files.
void SaveSettings(const EditorSettings& settings, const WindowPlacement& window, const QString& descriptionFile);

/// The caption of the print legend that the user chose; nothing when none was ever chosen.
std::optional<QString> loadLegendChoice();
/// The legend of a user who has chosen none.
constexpr auto standardLegend = "Так как показано в шаблоне";
void saveLegendChoice(const QString& caption);

} // namespace kivo
