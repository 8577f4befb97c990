#include "plan/forestry/autofill/run.h"

#include "framework/core/ui.h"

namespace kivo::forest {
namespace {
const char* const clearing = "уже есть информация. Стирать ее перед добавлением?";
}

FillDecision AskBeforeFill(Ui& ui, TFillAnswerMode& mode, const QString& question) {
    if (mode == TFillAnswerMode::famClearAll)
        return FillDecision::Clear;
    if (mode == TFillAnswerMode::famKeepAll)
        return FillDecision::Keep;
    const Button answer = ui.messageBox(
        question, DialogType::Custom,
        {Button::Yes, Button::No, Button::Cancel, Button::Ignore, Button::NoToAll, Button::YesToAll}, Button::Yes);
    switch (answer) {
    case Button::Yes:
        return FillDecision::Clear;
    case Button::No:
        return FillDecision::Keep;
    case Button::YesToAll:
        mode = TFillAnswerMode::famClearAll;
        return FillDecision::Clear;
    case Button::NoToAll:
        mode = TFillAnswerMode::famKeepAll;
        return FillDecision::Keep;
    case Button::Ignore:
        return FillDecision::Skip;
    default:
        return FillDecision::Cancel;
    }
}

QString tableQuestion(const QString& title) {
    return QString("В таблице\n\"%1\"\n%2").arg(title, clearing);
}

QString fieldQuestion(const QString& caption) {
    return QString("В поле\n\"%1\"\n%2").arg(caption, clearing);
}

} // namespace kivo::forest
