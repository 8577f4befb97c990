// What the steps of the distribution commands share: the run, its targets and how they write.
#pragma once

#include "framework/core/variant.h"
#include "plan/forestry/autofill/units.h"
#include "plan/forestry/units/chosen_items.h"

#include <QString>

#include <optional>
#include <vector>

namespace kivo {
class Document;
class Table;
class TComplexControl;
class Ui;
} // namespace kivo

namespace kivo::forest {

// The question that the distribution commands ask before they change a table or a text that holds data.
/// How a run answers the question; it starts at asking and lives for one run.
enum class TFillAnswerMode { famAsk, famClearAll, famKeepAll };

/// What the step does with its target.
enum class FillDecision {
    Clear,  ///< empty it and fill it
    Keep,   ///< keep what it holds and add to it
    Skip,   ///< leave it as it is and go to the next step
    Cancel, ///< end the command
};

/// Asks with the six buttons Yes, No, Cancel, Ignore, No to All and Yes to All, unless the mode has the answer.
/// Yes to All and No to All switch the mode for the rest of the run.
FillDecision AskBeforeFill(Ui& ui, TFillAnswerMode& mode, const QString& question);

/// "В таблице", the title in quotes, the question, each on a line of its own.
QString tableQuestion(const QString& title);
/// The same for a text field.
QString fieldQuestion(const QString& caption);

/// The user cancelled at a question: the command ends, what it did stays.
struct FillCancelled {};

/// One run of a distribution command.
struct FillRun {
    Document& document;
    Ui& ui;
    const Table& source;
    std::vector<int> selected;
    TFillAnswerMode mode = TFillAnswerMode::famAsk;
    /// The pick lists of the targets' columns, each read once in the run.
    mutable ChosenItems items;

    /// The selected rows, or all when none is.
    std::vector<int> groupRows() const { return rowsOrAll(source, selected); }
    std::vector<int> allRows() const { return rowsOrAll(source, {}); }
};

/// The title of the section that holds the control, else its caption.
QString sectionTitle(const Document& document, const TComplexControl& control);

/// The table at the path, emptied or kept as the user answers; null when the form lacks it or the user skips it.
/// Raises FillCancelled on Cancel.
Table* askTable(FillRun& run, const QString& path);

/// Appends an empty row at the end of the table and gives its index; every cell a step writes for it goes there.
int AppendGridRow(Table& table);

/// Sets the cell when the column was found; a text that names an item of the column's classifier or pick list is
/// stored as that item.
void put(const FillRun& run, Table& table, int row, int column, const Variant& value);
/// The same when the column is not the first.
void putNotFirst(const FillRun& run, Table& table, int row, int column, const Variant& value);

/// 0 neither, 1 "Геология", 2 "Линейные объекты" (which wins when both are ticked); nothing when the form has no
/// list of usage types.
std::optional<int> UsageKind(const Document& document);
/// Whether the linear objects are "для иных целей".
bool forOtherPurposes(const Document& document);
/// The text of "/forestDevelopmentProject/name"; empty when the form lacks it.
QString projectName(const Document& document);

/// Adds a text after the table, each run again.
void AddTextAfterTable(Table& table, const QString& text);

/// The fire equipment of the kind of use (1 geology, 2 linear objects) from the template's table, as rows appended
/// to `target`, each with "ПСПИ" for its place. The rows appended.
std::vector<int> fillFireEquipment(FillRun& run, Table& target, int kind, bool otherPurposes);

/// The fire classes of `rows` of the source: one row per unit (`perUnit`) or per group, appended to `target`.
void fillFireClasses(const FillRun& run, Table& target, const std::vector<int>& rows, bool perUnit);

/// Lands that need reforestation: one appended row per group of the rows that pass `filter`.
void fillReforestationNeed(const FillRun& run, Table& target, const std::vector<int>& rows, const QString& filter);

/// The protection measures of a group or a unit: name, fixed text, volume in hectares.
void putProtectionMeasures(const FillRun& run, Table& target, int row, const QString& name);
extern const char* const protectionMeasures;

/// The special purposes and protection categories of all rows with their areas, appended to `target`.
void fillSpecialPurposes(const FillRun& run, Table& target);

} // namespace kivo::forest
