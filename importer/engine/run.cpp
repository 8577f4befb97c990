#include "importer/engine/run.h"

#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "importer/engine/classifiers.h"

namespace kivo::extract {

Run::Run(const ImportOptions& options, const ImportContext& context)
    : options(options), context(context), tables(options.OutputFile, options.miCoordSys) {
    for (const QString& number : options.arrCn)
        listed_.push_back(number.toStdString());
}

Text Run::GetKlassString(const char* classifier, Text code) {
    const auto [entry, isNew] = classTexts_.try_emplace({classifier, trimmed(code)});
    if (isNew)
        entry->second = Trim(context.classifiers.GetKlassString(classifier, toQString(trimmed(code)))).toStdString();
    return entry->second;
}

bool Run::isListed(Text number) const {
    return options.IndPoints != PointsOption::Listed ||
           std::ranges::any_of(listed_, [&](Text listed) { return sameText(listed, number); });
}

void Run::PutPointTestEx(const TPointDecl& point) {
    if (options.IndPoints != PointsOption::None && isListed(point.knuch))
        arPoints.push_back(point);
}

void Run::startParcel() {
    foundContent = true;
    ContDate = XMLSert.date;
    ContGUID = XMLSert.Number;
}

void Run::readList(const Element& list, const char* message, const char* caption,
                   const std::function<void(const Element&)>& read) {
    const int count = list.childCount();
    const QString format = caption;
    context.progress.SetText({}, message);
    context.progress.SetMax(count);
    int position = 0;
    for (const Element& item : list) {
        caption_ = Format(format, ++position, count);
        object_ = {};
        read(item);
        context.progress.Next();
    }
    caption_.clear();
    object_ = {};
    context.progress.SetMax(0);
}

void Run::showObject(Text number) {
    object_ = number;
    context.progress.SetText({}, caption_ + toQString(number));
}

void Run::showDetail(const char* caption, int position, int count) {
    if (count > 10)
        context.progress.SetText({}, caption_ + toQString(object_) + '\n' + Format(caption, position, count));
}

void Run::report(const QString& problem) const {
    context.ReText(CombineStr(toQString(object_), ": ", problem));
}

} // namespace kivo::extract
