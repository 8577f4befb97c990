// "Автоматическая разноска": a forest development project's tables and texts filled in one run from its table of
// all taxation units.
#pragma once

#include <vector>

namespace kivo {
class Document;
class Ui;
} // namespace kivo

namespace kivo::forest {

/// Runs the twenty steps over the document's model; nothing is saved. `selected` are the rows that the user selected
/// in "Все выдела": the steps that group units use them (all rows when none is), those that copy rows one by one use
/// every row. Before changing a table or a text that holds data each step asks; Cancel ends the run, what was done
/// stays.
void AutomaticDistribution(Document& document, const std::vector<int>& selected, Ui& ui);

} // namespace kivo::forest
