#include "importer/engine/run.h"

#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "importer/engine/classifiers.h"

namespace kivo::extract {

Run::Run(const ImportOptions& options, Feedback&& feedback)
    : Feedback(std::move(feedback)), options(options), tables(options.OutputFile, options.miCoordSys) {
    keepsTexts = true;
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

} // namespace kivo::extract
