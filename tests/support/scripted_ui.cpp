#include "tests/support/scripted_ui.h"

#include <algorithm>

namespace kivo::test {
namespace {

template <typename T>
std::optional<T> take(std::deque<T>& queue) {
    if (queue.empty())
        return std::nullopt;
    T first = queue.front();
    queue.pop_front();
    return first;
}

class ScriptedProgress : public ProgressView {
public:
    explicit ScriptedProgress(ScriptedUi& ui) : ui_(ui) {}

    bool update(const ProgressState& state) override {
        if (ui_.recordProgress)
            ui_.progressShown.push_back(state);
        if (ui_.progressUpdates++ != ui_.cancelAtUpdate || !state.canCancel)
            return false;
        ui_.answers.push_front(Button::Yes);
        return true;
    }
    int updateInterval() const override { return 0; }

private:
    ScriptedUi& ui_;
};

} // namespace

bool ScriptedUi::said(const QString& text) const {
    return !messages.filter(text).isEmpty();
}

void ScriptedUi::withAnswer(Button answer, const std::function<void()>& step) {
    answers.push_front(answer);
    const size_t queued = answers.size();
    step();
    if (answers.size() == queued)
        answers.pop_front();
}

Button ScriptedUi::messageBox(const QString& message, DialogType, const std::vector<Button>& buttons, Button) {
    messages << message;
    if (buttons.size() == 1)
        return buttons.front();
    return take(answers).value_or(std::ranges::count(buttons, Button::Cancel) ? Button::Cancel : Button::No);
}

QString ScriptedUi::nextPath() {
    return take(paths).value_or(QString());
}

std::optional<int> ScriptedUi::pick(const QString&, const QStringList& items, int) {
    offered = items;
    return take(picks);
}

bool ScriptedUi::pickMany(const QString&, std::vector<CheckItem>& items) {
    offered.clear();
    for (const CheckItem& item : items)
        offered << item.text;
    const auto ticked = take(ticks);
    for (int i = 0; ticked && i < offered.size(); ++i)
        items[i].checked = std::ranges::count(*ticked, i) > 0;
    return ticked.has_value();
}

std::optional<QString> ScriptedUi::askText(const QString&, const QString&, const QString&, bool) {
    return take(texts);
}

bool ScriptedUi::openDocument(const QString& path) {
    opened << path;
    return true;
}

std::unique_ptr<ProgressView> ScriptedUi::openProgress() {
    return std::make_unique<ScriptedProgress>(*this);
}

} // namespace kivo::test
