// The commands "Расчет МДО" and "Пересчет с учетом изменений": they hand the document's parcels and settings to the
// valuation program in MapInfo and load its stand tables into the valuation control.
#pragma once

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
