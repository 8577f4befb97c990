#include "plan/xml/validation/finding_fields.h"

#include "plan/document/document.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace kivo {
namespace {

/// A field of the form, or a column of one of its tables, by its path.
struct Field {
    QString path;
    QString place; ///< "page: caption", and the column of a table
};

std::vector<Field> fieldsOf(const Document& document) {
    std::vector<Field> fields;
    for (const TComplexControl* control : document.controls()) {
        const QString place = control->currentpage + ": " + control->Caption;
        if (!control->XSDPath.isEmpty())
            fields.push_back({control->XSDPath, place});
        if (control->XSDgr)
            for (const TGridRecord& column : control->XSDgr->columns())
                if (!column.XSDPath.isEmpty())
                    fields.push_back({column.XSDPath, place + ", столбец «" + column.Caption + "»"});
    }
    return fields;
}

QStringList lastSteps(const QString& path, int count) {
    const QStringList steps = path.split('/', Qt::SkipEmptyParts);
    return steps.mid(std::max(0, int(steps.size()) - count));
}

/// The field at this path; else the only one whose path ends in the same two steps, as a table's column or a field
/// that its writer moves does.
const Field* fieldAt(const std::vector<Field>& fields, const QString& path) {
    for (const Field& field : fields)
        if (field.path.compare(path, Qt::CaseInsensitive) == 0)
            return &field;
    const QStringList tail = lastSteps(path, 2);
    if (tail.size() < 2)
        return nullptr;
    const Field* found = nullptr;
    for (const Field& field : fields)
        if (lastSteps(field.path, 2).join('/').compare(tail.join('/'), Qt::CaseInsensitive) == 0) {
            if (found && found->place != field.place)
                return nullptr;
            found = &field;
        }
    return found;
}

} // namespace

QString namedFinding(const Document& document, const QString& finding) {
    static const QRegularExpression shape(R"(^(Строка \d+, )(/[^:\s]*)(: (?:атрибут ([^:\s]+): )?.*)$)");
    const QRegularExpressionMatch match = shape.match(finding);
    if (!match.hasMatch())
        return finding;
    static const QRegularExpression numbers(R"(\[\d+\])");
    QString path = match.captured(2);
    path.remove(numbers);
    if (!match.captured(4).isEmpty())
        path += "/@" + match.captured(4);
    const std::vector<Field> fields = fieldsOf(document);
    const Field* field = fieldAt(fields, path);
    if (!field)
        return finding;
    return match.captured(1) + field->place + ", " + match.captured(2) + match.captured(3);
}

} // namespace kivo
