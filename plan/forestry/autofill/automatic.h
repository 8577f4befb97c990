// The fill commands of a forest development project. "Автоматическая разноска" fills its tables and texts in one run
// from its table of all taxation units; "Разноска данных из выделов по таблицам" puts the selected units as rows into
// the tables that the user ticks; "Загрузить лесные выдела из БД ТАВО" is the command of the forest-inventory
// workstation's database.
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

/// Offers the tables that take locations, and appends one row per selected unit of "Все выдела" to each ticked one,
/// its columns filled by their "OnLoad" rules; some tables then get a pass of their own (fire classes, averages,
/// protection, special purposes, sanitary measures, reforestation, fire equipment). `selected` are the rows that the
/// user selected in "Все выдела".
void DistributeTaxationUnits(Document& document, const std::vector<int>& selected, Ui& ui);

/// The table that a load from the inventory database would fill, by the kind's description; nothing for a kind that
/// takes none.
const char* inventoryTableCaption(const Document& document);

/// Tells the kind and asks whether the table's earlier rows are to be deleted. The inventory database itself lies
/// outside the product, so nothing is loaded and no answer changes the document.
void LoadFromInventoryDatabase(const Document& document, Ui& ui);

} // namespace kivo::forest
