// The question that the distribution commands ask before they change a table or a text that holds data.
#pragma once

#include <QString>

namespace kivo {
class Ui;
}

namespace kivo::forest {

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

} // namespace kivo::forest
