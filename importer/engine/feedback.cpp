#include "importer/engine/feedback.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/core/ui.h"
#include "importer/engine/long_lists.h"

namespace kivo::extract {
namespace {

/// How many spatial elements a contour holds: what its share of the bar is measured by.
int contourElements(const Element& contour) {
    int count = 0;
    for (const Element& entity : contour)
        if (entity.has("Entity_Spatial", "EntitySpatial", "entity_spatial"))
            count += entity.childCount();
    return count;
}

void eachContour(const Element& element, std::span<const Text> path, const auto& visit) {
    for (const Element& child : element)
        if (child.is(path.front()))
            path.size() == 1 ? visit(child) : eachContour(child, path.subspan(1), visit);
}

/// The spatial elements of each contour of the list's records. A long list is weighed once: each walk over it parses
/// it anew.
std::vector<int> weighContours(const Element& list, std::span<const Text> contours) {
    const LongList* longList = list.longList();
    if (longList)
        if (const auto found = longList->contourElements.find(contours.data());
            found != longList->contourElements.end())
            return found->second;
    std::vector<int> elements;
    for (const Element& record : list)
        eachContour(record, contours, [&](const Element& contour) { elements.push_back(contourElements(contour)); });
    if (longList)
        longList->contourElements.emplace(contours.data(), elements);
    return elements;
}

} // namespace

Feedback::Feedback(Feedback&& other) noexcept
    : context(other.context), protocolLines_(std::exchange(other.protocolLines_, {})) {}

Feedback::~Feedback() {
    flushProtocol();
}

void Feedback::readList(const Element& list, const char* message, const char* caption,
                        const std::function<void(const Element&)>& read, std::span<const Text> contours) {
    const int count = list.childCount();
    int steps = count;
    weighing_ = !contours.empty();
    if (weighing_) {
        const std::vector<int> elements = weighContours(list, contours);
        mostElements_ = elements.empty() ? 0 : std::ranges::max(elements);
        for (const int count : elements)
            steps += 1 + int(mostElements_ > 0 ? Round(10.0 * count / mostElements_) : 0);
    }
    context.progress.SetText({}, message);
    context.progress.SetMax(steps);
    int position = 0;
    for (Element item = list.first(keepsTexts ? Parse::InPlace : Parse::Copy); item; ++item) {
        caption_ = caption; // shown with the object's number
        position_ = ++position;
        count_ = count;
        object_ = {};
        numbered_ = false;
        read(item);
        context.progress.Next();
    }
    endStep();
    weighing_ = false;
    context.progress.SetMax(0);
}

QString Feedback::shownCaption() const {
    return Format(caption_, position_, count_) + (numbered_ ? toQString(object_) : QString());
}

void Feedback::showObject(Text number) {
    object_ = number;
    numbered_ = true;
    if (context.progress.isDue())
        context.progress.SetText({}, shownCaption());
}

void Feedback::showStep(const char* caption, int position, int count, Text object) {
    caption_ = caption;
    position_ = position;
    count_ = count;
    object_ = object;
    numbered_ = false;
    if (*caption && context.progress.isDue())
        context.progress.SetText({}, shownCaption());
}

void Feedback::endStep() {
    caption_ = "";
    object_ = {};
    numbered_ = false;
}

void Feedback::showDetail(const char* caption, int position, int count) {
    if (count > 10 && context.progress.isDue())
        context.progress.SetText({}, shownCaption() + '\n' + Format(caption, position, count));
}

void Feedback::stepContour(const Element& contour) {
    if (weighing_)
        context.progress.Next(1 + (mostElements_ > 0 ? Round(10.0 * contourElements(contour) / mostElements_) : 0));
}

void Feedback::report(const QString& problem) const {
    context.ReText(CombineStr(toQString(object_), ": ", problem));
}

void Feedback::protocol(Text line) {
    protocolLines_.append(line.data(), int(line.size())).append('\n');
    if (protocolLines_.size() >= 1 << 18)
        flushProtocol();
}

void Feedback::flushProtocol() {
    context.protocol.PrintLines(protocolLines_);
    protocolLines_.clear();
}

} // namespace kivo::extract
