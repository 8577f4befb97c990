#include "plan/forestry/xml_import/classifiers.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/xml.h"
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

QString subjectOfSubforestry(const Document& document, const TComplexControl& subjectField,
                             const QString& subforestryId) {
    const QString& folder = document.kind().forestry.listFolder;
    if (folder.isEmpty() || subforestryId.isEmpty())
        return {};
    const QString lists = document.description().fSchemaPath;
    const XmlDocument subforestries = loadList(resolvePath(lists, joinPath(folder, "subforestry.xml")));
    const QString subject = rowWhere(subforestries, "id", subforestryId).attr("subjectId");
    if (subject.isEmpty())
        return {};
    const XmlDocument subjects = loadList(subjectField.source);
    const XmlNode row = rowWhere(subjects, "id", subject);
    return row ? subject + '=' + row.attr("name") : subject;
}

} // namespace kivo::forest
