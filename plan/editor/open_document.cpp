#include "plan/editor/open_document.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "plan/document/autofill/recalc.h"
#include "plan/document/defaults/control_defaults.h"
#include "plan/document/description/builder.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/forestry/special_data.h"
#include "plan/document/storage/local_settings.h"

#include <algorithm>

namespace kivo {
namespace {

ToleranceTable readTolerances(const Document& document, Ui& ui) {
    const QString file = resolvePath(document.description().fAppsPath, "Tolerance.xml");
    if (!FileExists(file)) {
        ui.Note(Format("Не найден файл описания погрешностей (%s).", file));
        return {};
    }
    try {
        return loadToleranceTable(document);
    } catch (const EgxException& error) {
        ui.Note(Format("Неправильный формат файла описания погрешностей (%s).\n\n%s", file, error.message()));
        return {};
    }
}

} // namespace

OpenDocument::OpenDocument(DocumentKind documentKind, const QString& dataFile, DataRole role, Ui& ui)
    : kind(std::move(documentKind)), prompts(GetTempPath2(), kind.file, ui), userSettings(loadEditorSettings()),
      document(makeDocument(kind.file, userSettings, ui)), tolerances(readTolerances(*document, ui)) {
    loadAutomaticDefaults(prompts, *document);
    if (dataFile.isEmpty())
        loadTemplate(*document, ui);
    if (forestryOf(document->kind()).developmentProject || forestryOf(document->kind()).plotDesign)
        LoadSpecialData(prompts, *document);
    if (!dataFile.isEmpty() && !LoadFromXML(*document, dataFile, ui, role))
        throw EAbort{};
    document->setModified(false);

    // A typed value is offered again only once a document that holds it was saved.
    document->rememberValue = [this](const QString& path, const QString& value) {
        const std::pair entry(path, value);
        if (std::ranges::find(unsavedValues, entry) == unsavedValues.end())
            unsavedValues.push_back(entry);
    };
    document->afterSave = [this] {
        for (const auto& [path, value] : std::exchange(unsavedValues, {})) {
            const TComplexControl* field = document->ControlByXSDPath(path);
            if (!field || field->XSDgr || Trim(field->text()) == value)
                prompts.CheckAndAdd(path, value); // a field's value that was typed over is forgotten
        }
        saveAutomaticDefaults(prompts, *document);
        if (forestryOf(document->kind()).developmentProject)
            SaveSpecialData(prompts, *document);
    };
}

void OpenDocument::settingsEdited(const EditorSettings& before) {
    userSettings = takeEdit(userSettings, before, document->settings);
}

} // namespace kivo
