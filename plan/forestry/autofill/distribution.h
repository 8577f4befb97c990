// "Разноска данных из выделов по таблицам": the selected taxation units as rows of the tables that the user ticks.
#pragma once

#include <vector>

namespace kivo {
class Document;
class Ui;
} // namespace kivo

namespace kivo::forest {

/// Offers the tables that take locations, and appends one row per selected unit of "Все выдела" to each ticked one,
/// its columns filled by their "OnLoad" rules; some tables then get a pass of their own (fire classes, averages,
/// protection, special purposes, sanitary measures, reforestation, fire equipment). `selected` are the rows that the
/// user selected in "Все выдела".
void DistributeTaxationUnits(Document& document, const std::vector<int>& selected, Ui& ui);

} // namespace kivo::forest
