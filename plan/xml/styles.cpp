#include "plan/xml/styles.h"

#include "framework/core/text.h"
#include "plan/xml/writers/choice_writers.h"
#include "plan/xml/writers/grid_writers.h"

#include <QHash>

namespace kivo {

FamilyRegistry<std::span<const SectionStyle>>& familyStyles() {
    static FamilyRegistry<std::span<const SectionStyle>> registry;
    return registry;
}
namespace {

/// The styles that any document may use; docs/xml-export.md describes them all.
const SectionStyle ownStyles[] = {
    {"stGrid", WriteGrid},
    {"stChoice", WriteChoice},
    {"stPopupGrid", WritePopupGrid},
};

std::vector<std::span<const SectionStyle>> tables() {
    std::vector<std::span<const SectionStyle>> all{ownStyles};
    all.insert(all.end(), familyStyles().begin(), familyStyles().end());
    return all;
}

} // namespace

bool WriteStyle(TObjXML& run, const QString& style, XmlNode node, XmlNode out) {
    static const QHash<QString, SectionWriter> writers = [] {
        QHash<QString, SectionWriter> byName;
        for (const std::span<const SectionStyle> table : tables())
            for (const auto& [name, write] : table)
                byName.insert(LowerCase(name), write);
        return byName;
    }();
    const SectionWriter write = writers.value(LowerCase(style));
    if (write)
        write(run, node, out);
    return write != nullptr;
}

QStringList sectionStyles() {
    QStringList names;
    for (const std::span<const SectionStyle> table : tables())
        for (const SectionStyle& style : table)
            names << style.name;
    return names;
}

} // namespace kivo
