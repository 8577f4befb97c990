#include "plan/editor/workspace.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "framework/ui/placement.h"

namespace kivo {

Workspace::~Workspace() {
    if (editor_ && !editor_->isHidden())
        runGuarded(ui_, [this] { editor_->closeQuery(false); });
    delete editor_;
}

void Workspace::showManagerAndEditor() {
    if (const auto choice = showManager(DocumentKinds::shipped(), ui_))
        open(*choice);
}

void Workspace::showEditorAtOnce() {
    const DocumentKinds kinds = DocumentKinds::shipped();
    if (const auto choice = readHandOffFile(kinds))
        open(*choice);
    else if (const auto kind = chooseKind(kinds))
        open({*kind});
}

void Workspace::open(const DocumentChoice& choice) {
    if (editor_ && !editor_->isHidden() && !editor_->mayClose())
        return;
    try {
        auto window = std::make_unique<TfrmTPlan>(choice.kind, choice.dataFile, ui_, hostWindow());
        delete editor_;
        editor_ = window.release();
    } catch (const std::exception& error) {
        return ui_.Note(Format("Ошибка открытия модуля %s.\n\n%s", choice.kind.caption, errorText(error)),
                        DialogType::Error);
    }
    editor_->setAttribute(Qt::WA_DeleteOnClose);
    editor_->show();
    editor_->activateWindow();
}

} // namespace kivo
