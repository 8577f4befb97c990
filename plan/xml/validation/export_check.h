#pragma once

#include "plan/document/check/check.h"

#include <vector>

namespace kivo {

class Document;
class Ui;
struct SchemaFinding;

/// The check of the form, and then what the kind's schema holds against the documents that the export would write
/// now, each on the field that holds it and in the user's words. "Ошибок не обнаружено" is said only when it passes.
/// Nothing is written; the documents are built in memory.
CheckReport CheckForExport(Document& document, Ui& ui, TgxProgress* progress = nullptr);

/// The schema's findings told by the form's captions, as its own check tells them: "Общие сведения → Виды
/// использования лесов: Не заполнен обязательный элемент.", a cell's after "Строка 2 колонка Площадь: ".
std::vector<CheckFinding> schemaFindingsByCaption(const Document& document, const std::vector<SchemaFinding>& found);

} // namespace kivo
