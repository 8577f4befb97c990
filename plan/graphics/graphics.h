#pragma once

#include "plan/document/autofill/recalc.h"
#include "plan/form/context.h"
#include "platform/python/host_selection.h"

/// What the editor joins to its form and its menus to work with parcels.
namespace kivo {

/// Gives the objects that are selected in the GIS.
using SelectionSource = std::function<HostSelection()>;

/// Adds the graphics field, and the choice of a formula from it, to a form.
void addGraphics(FormExtensions& extensions, SelectionSource selection = readHostSelection);

/// "Пересчет данных". Without `showForm` it only numbers the points, and says nothing at the end.
void RecalcGeo(Document& document, Ui& ui, bool showForm = true, const StatusSink& status = {});

/// "Анализ графических объектов": checks the new parcels and opens the protocol in the word processor.
void GraphAnalitics(const Document& document, Ui& ui);

/// "Загрузить смежные участки Росреестра": adds the quarters and parcels of the registry store that lie within a metre
/// of the new parcels, unless the document has their numbers already.
void LoadSmezh(Document& document, Ui& ui);

} // namespace kivo
