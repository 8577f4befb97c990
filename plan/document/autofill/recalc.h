#pragma once

#include "framework/core/ui.h"
#include "plan/parcels/tolerance.h"

/// Bringing a document up to date with its parcels: point numbers, area errors and what is derived from them.
namespace kivo {

class Document;
struct EditorSettings;

/// Is told what is being done, and the empty text at the end.
using StatusSink = std::function<void(const QString&)>;

struct RecalcOptions {
    bool checkContours = true;  ///< report faulty contour numbers and statuses
    bool links = false;         ///< apply the graphic links
    bool geo = true;            ///< number the points
    bool survey = false;        ///< fill the tables of measurements
    bool cadastralWork = false; ///< fill the kind of cadastral work
    StatusSink status;
};

/// The description's autofill rules; null when it has none.
XmlNode recalcRules(const Document& document);

/// Numbering takes the registry's points when the form asks for that, and marks liquidated points in a plan that
/// specifies parcels. Faulty contour numbers are reported and do not stop it. What it cannot compute it leaves as it
/// was: a point typed as existing stays existing, and a table that would file the formula of Mt the settings lack is
/// not refilled. Gives what it changed and what it left, one line each.
QStringList recalculate(Document& document, const RecalcOptions& options, Ui& ui);

/// Only numbers the existing and the new parcels, and leaves a copy of the latter in the temp folder. It is the
/// document's renumbering for a caller that wants no dialog and no message; no command of the editor calls it yet.
void RecalcGraphic(Document& document, const StatusSink& status = {});

/// The document's coefficients and its current Mt.
AreaErrorRule areaErrorRule(const Document& document);

/// The new parcel whose area the table at `areaTable` holds: the only one of the graphics, or the one that the
/// record's designation or cadastral number names; null when none is.
const Parcel* areaParcel(const Document& document, const QString& areaTable);
/// The inaccuracy that is filed for an area of the parcel: the one typed into the parcel, or else what the parcel's
/// formula, its points and the settings give (a computed 0 is filed as 1), with the formula text then.
/// Raises EgxException as CalcAreaTolerance does.
AreaTolerance filedAreaError(const Document& document, const Parcel* parcel, double area);

/// Writes the area errors and the point error of the new parcels; Mt becomes the document's when there are any.
/// Raises, with nothing changed, when the coefficients give no error.
void RecalcArea(Document& document, double Mt);
/// After the user has confirmed the settings: when the tolerances differ from `before`, the errors that the old ones
/// gave are recomputed, those typed otherwise only when the user agrees, and the tables that hold them are offered to
/// be refilled.
void applyToleranceSettings(Document& document, const EditorSettings& before, Ui& ui);

/// The "Tolerance.xml" beside the description; empty when there is none. Raises when it is damaged.
ToleranceTable loadToleranceTable(const Document& document);

/// Mt that the current method prescribes for a land category, which becomes the current one; 0 when it is not listed.
double GetMt(Document& document, const QString& category);

/// After the user has picked a land category: offers to recompute the errors with its Mt, and to refill the tables.
void changeLandCategory(Document& document, const QString& category, Ui& ui);

} // namespace kivo
