#include "plan/document/check/nested_check.h"

#include "framework/core/dates.h"
#include "framework/core/text.h"
#include "plan/document/check/rules.h"
#include "plan/document/description/value_reader.h"
#include "plan/document/document.h"
#include "plan/document/edit/nested_list.h"
#include "plan/document/lookup.h"

namespace kivo {

NestedListCheck::NestedListCheck(const Document& document, const ValueDescription& list)
    : document_(document), list_(list),
      columns_(ValueReader(document.description(), nullptr).readColumns(list.xnode, ColumnPlace::Nested)) {
    for (const TGridRecord& column : columns_)
        checks_.emplace_back(document, column);
}

QStringList NestedListCheck::valueMessages(const TGridRecord& column, const QString& value) const {
    const bool isDate = column.type_ == TControlType::ctDateEdit;
    if (value.isEmpty() || (isDate && !parseDate(value).isValid()))
        return IsNodeRequired(column.xnode) ? QStringList{notFilledMessage} : QStringList();
    QStringList messages;
    if (!isDate && column.type_ != TControlType::ctCheckBox)
        for (const Fault& fault : checks_[column.index].facetFaults(value))
            messages << fault.text;
    return messages;
}

QString NestedListCheck::TestControlsFromGrid(const QString& text, bool required) const {
    const std::vector<QStringList> rows = parseNestedList(text);
    QStringList messages;
    if (rows.empty() && required)
        messages << "В списке должна быть хотя бы одна запись.";
    for (size_t row = 0; row < rows.size(); ++row)
        for (const TGridRecord& column : columns_)
            for (const QString& message : valueMessages(column, rows[row].value(column.index)))
                messages << Format("строка %d колонка %s: %s", row + 1, column.Caption, message);
    for (const FamilyCheck* family : familyChecks())
        if (family->nestedListFault)
            if (const QString fault = family->nestedListFault(document_, list_, columns_, rows); !fault.isEmpty())
                messages << fault;
    return messages.isEmpty() ? QString() : list_.Caption + ":\n" + messages.join('\n');
}

} // namespace kivo
