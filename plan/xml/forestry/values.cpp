// How forest documents write classifiers: by the attributes id and name, but for the few that a format gives as text.

#include "framework/core/text.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/document/lists/value_list.h"
#include "plan/xml/forestry/family.h"
#include "plan/xml/writers/row_writer.h"

namespace kivo {
namespace {

bool isVersion44or45(const Document& document) {
    return CText(document.GetVersion(), {"4.4", "4.5"});
}

/// The one classifier of a project that its format version gives as text rather than by id and name.
const char* textClassifier(const Document& document) {
    return isVersion44or45(document) ? "specialPurpose" : "completeness";
}

bool writeClassifier(const Document& document, XmlNode element, const QString& value, bool split) {
    if (!forestryProfile(document.kind()) ||
        (forestryOf(document.kind()).developmentProject && EqualText(element.name(), textClassifier(document))))
        return false;
    if (EqualText(element.name(), "typeCutting") && isVersion44or45(document)) {
        const QString plain = QString(value).remove(':');
        element.setText(split ? classifierName(plain) : plain);
    } else {
        writeIdAndName(element, value, split);
    }
    return true;
}

bool namesAsText(const Document& document, const QString& step) {
    return step.contains(textClassifier(document));
}

/// A usage type is written by id and name, unless it was written with its group already.
bool writeValue(XmlNode parent, const QString& step, const QString& value, bool split) {
    if (!EqualText(step, "usageType"))
        return false;
    if (!EqualText(parent.name(), "ns1:usageType"))
        writeIdAndName(parent.addChild(step), value, split);
    return true;
}

} // namespace

const FamilyValues& forestryValues() {
    static const FamilyValues rules{
        .writeClassifier = writeClassifier, .namesAsText = namesAsText, .writeValue = writeValue};
    return rules;
}

} // namespace kivo
