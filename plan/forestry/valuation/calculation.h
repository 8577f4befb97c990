// The valuation program: cuts the parcels of the table "Участки" against the stand layer of the valuation folder and
// values each piece's stand elements by the assortment and rate tables. It stands for "mdo.mbx", so the calculation
// reaches it by "Run Application" and hands over what that program takes and leaves. The commands "Расчет МДО" and
// "Пересчет с учетом изменений" hand it the document's parcels and settings in MapInfo and load its stand tables into
// the valuation control.
#pragma once

#include "plan/forestry/valuation/report/report_source.h"

#include <QStringList>

#include <functional>

namespace kivo {
class Document;
class MapInfo;
class Ui;
struct PlanGeometry;
} // namespace kivo

namespace kivo::forest {

class MdoControl;

/// The program's name, which the calculation runs from the valuation folder.
inline const QString valuationProgram = "mdo.mbx";

/// The seven lines of "MdoSettings.ini".
struct MdoSettings {
    QString mdoFolder;
    QString workFolder;
    QString mainTreeSpec;
    QString singleTrees;
    int calcStyle = 0; ///< 1 by the elements' stock, 2 by the stand's stock and the shares; 0 as 1
    bool recalculate = false;

    QStringList lines() const;
    /// Raises a Russian message for a file that is missing or too short.
    static MdoSettings read(const QString& path);
};

/// The hand-off files in the private folder.
QString mdoSettingsPath();
QString errorLogPath();

/// The text that a protocol carries when a sample assortment or rate row was used.
inline const QString sampleRatesNotice = "Применены образцы ставок и сортиментных таблиц, а не утвержденные значения.";

/// Height class I to V of a height in metres.
int heightClass(double height);

/// One run, as the calculation starts it: leaves the open tables "temp_Lots" and "temp_Lots_structure" and a
/// protocol named by "ErrorLog.txt". A run that fails leaves no result table, and says why in its protocol.
void runValuation(MapInfo& mapInfo, const QString& message = {});

/// Makes `runValuation` the program that `Run Application "…mdo.mbx"` reaches; done once, by the editor's tables.
void registerValuationProgram();

/// What a run touches besides the document.
struct CalculationContext {
    Document& document;
    MdoControl* control; ///< the control named "MDO"; may be null
    MapInfo& mapInfo;
    Ui& ui;
    /// Saves the document, which makes the control save its edits; raises when that fails.
    std::function<void()> saveDocument;
    /// Shows the program's protocol in the document's message list; an empty list clears it.
    std::function<void(const QStringList&)> showMessages;
};

/// The valuation folder that "/DovoToGKN/MdoPath" names, ending with "/"; the shipped one when the path is empty.
QString mdoFolder(const Document& document);

/// "Расчет МДО". Refuses outside MapInfo. Gives true when the control shows new stand tables.
bool CalcMdo(const CalculationContext& context);
/// "Пересчет с учетом изменений": the same over the edited tables of the work folder.
bool RecalcMdo(const CalculationContext& context);

/// Puts the parcels' objects into the table "mdoGraphic" of the work folder, each under a GUID kept in the parcel's
/// "Formula", and each parcel's area into "EZStatus". Done when parcels are taken in the valuation document.
void writeParcelGraphics(PlanGeometry& geometry, const QString& workFolder, MapInfo& mapInfo);

} // namespace kivo::forest
