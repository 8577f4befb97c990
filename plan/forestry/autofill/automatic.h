// "Автоматическая разноска": a forest development project's tables and texts filled in one run from its table of
// all taxation units.
#pragma once

#include <QString>

#include <vector>

namespace kivo {
class Document;
class Ui;
} // namespace kivo

namespace kivo::forest {

/// Runs the twenty steps over the document's model; nothing is saved. `selected` are the rows that the user selected
/// in "Все выдела": the steps that group units use them (all rows when none is), those that copy rows one by one use
/// every row. Before changing a table or a text that holds data each step asks; Cancel ends the run, what was done
/// stays. The run ends with fillOutcome's message.
void AutomaticDistribution(Document& document, const std::vector<int>& selected, Ui& ui);

/// What the user is told at the end: whether every step ran (`stoppedAt` is empty) or which one was cancelled, and
/// what is left to type by hand.
QString fillOutcome(const QString& stoppedAt, size_t stepsDone);

} // namespace kivo::forest
