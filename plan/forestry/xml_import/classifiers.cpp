#include "plan/forestry/xml_import/classifiers.h"

#include "framework/core/code_name.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/xml.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"

namespace kivo::forest {
namespace {

/// The first row of a list file whose attribute has this value, rows named "row" in any letter case.
XmlNode rowWhere(const XmlDocument& list, const char* attribute, const QString& value) {
    for (const XmlNode& row : childrenNamed(list.root(), "row"))
        if (EqualText(row.attr(attribute), value))
            return row;
    return {};
}

XmlDocument loadList(const QString& file) {
    return FileExists(file) ? XmlDocument::load(file) : XmlDocument();
}

} // namespace

SubjectOfSubforestry::SubjectOfSubforestry(const Document& document, const TComplexControl& subjectField)
    : document_(document), subjectField_(subjectField) {}

SubjectOfSubforestry::~SubjectOfSubforestry() = default;

QString SubjectOfSubforestry::of(const QString& subforestryId) {
    const QString& folder = forestryOf(document_.kind()).listFolder;
    if (folder.isEmpty() || subforestryId.isEmpty())
        return {};
    if (const auto asked = asked_.constFind(subforestryId); asked != asked_.constEnd())
        return *asked;
    if (!subforestries_)
        subforestries_ = std::make_unique<XmlDocument>(
            loadList(resolvePath(document_.description().fSchemaPath, joinPath(folder, "subforestry.xml"))));
    QString found;
    if (const QString subject = rowWhere(*subforestries_, "id", subforestryId).attr("subjectId"); !subject.isEmpty()) {
        const XmlDocument subjects = loadList(subjectField_.source);
        const XmlNode row = rowWhere(subjects, "id", subject);
        found = row ? CodeName::join(subject, row.attr("name")) : subject;
    }
    asked_.insert(subforestryId, found);
    return found;
}

QString codeWithName(const TComplexControl& field, const QString& code) {
    if (code.isEmpty() || CodeName(code).paired())
        return code;
    if (field.xdoc)
        if (const ValueList::Item* item = field.xdoc->FindItemByCode(code))
            return CodeName::join(item->Code, item->Value);
    try {
        const XmlDocument list = loadList(field.source);
        if (const XmlNode row = rowWhere(list, "id", code))
            return CodeName::join(code, Trim(row.attr("name")));
    } catch (const EgxException&) {
        // A damaged list leaves the code as the file gave it.
    }
    return code;
}

const PickedValues::Names& PickedValues::namesOf(const TGridRecord& column) {
    auto [names, added] = byColumn_.try_emplace(&column);
    if (added && FileExists(column.source))
        try {
            const XmlDocument file = XmlDocument::load(column.source);
            for (const XmlNode& row : file.root().children()) {
                if (!row.hasAttr("id"))
                    continue;
                const QString code = Trim(row.attr("id")), name = Trim(row.attr("name"));
                if (!names->second.codes.contains(name))
                    names->second.codes.insert(name, code);
                if (!names->second.names.contains(code))
                    names->second.names.insert(code, name);
            }
        } catch (const EgxException&) {
            // A damaged list leaves the values as the file gave them.
        }
    return names->second;
}

QString PickedValues::of(const TGridRecord& column, const QString& value) {
    if (value.isEmpty() || column.source.isEmpty())
        return value;
    // A code whose name the file left out takes it from the list; a name alone takes its code.
    // The many values that have both are taken as they stand, without being taken apart.
    if (CodeName::hasName(value))
        return value;
    if (CodeName::lacksName(value)) {
        const QString code = CodeName(value).code();
        const auto name = namesOf(column).names.constFind(Trim(code));
        return name == namesOf(column).names.constEnd() || name->isEmpty() ? value : CodeName::join(code, *name);
    }
    const auto code = namesOf(column).codes.constFind(value);
    return code == namesOf(column).codes.constEnd() ? value : CodeName::join(*code, value);
}

} // namespace kivo::forest
