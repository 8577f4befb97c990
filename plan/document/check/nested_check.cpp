#include "plan/document/check/nested_check.h"

#include "framework/core/dates.h"
#include "framework/core/text.h"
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
        return IsNodeRequired(column.xnode) ? QStringList{". " + notFilledMessage} : QStringList();
    QStringList messages;
    if (!isDate && column.type_ != TControlType::ctCheckBox)
        for (const Fault& fault : checks_[column.index].facetFaults(value))
            messages << ' ' + fault.text;
    return messages;
}

bool NestedListCheck::namesSeveralLocations(const std::vector<QStringList>& rows) const {
    if (!EqualText(LastXPathPart(list_.XSDPath), "/location") || !document_.isKind("ForestDevelopmentProject"))
        return false;
    const auto indexOf = [&](const char* step) {
        const auto found =
            std::ranges::find_if(columns_, [&](auto& c) { return EqualText(LastXPathPart(c.XSDPath), step); });
        return found == columns_.end() ? -1 : found->index;
    };
    const int subforestry = indexOf("/subforestry");
    const int tract = indexOf("/tract");
    QSet<QString> locations;
    for (const QStringList& row : rows)
        if (!row.value(subforestry).isEmpty() && !row.value(tract).isEmpty())
            locations << UpperCase(row[subforestry] + '#' + row[tract]);
    return locations.size() > 1;
}

QString NestedListCheck::TestControlsFromGrid(const QString& text, bool required) const {
    const std::vector<QStringList> rows = parseNestedList(text);
    QStringList messages;
    if (rows.empty() && required)
        messages << "В списке должна быть хотя бы одна запись.";
    for (size_t row = 0; row < rows.size(); ++row)
        for (const TGridRecord& column : columns_)
            for (const QString& message : valueMessages(column, rows[row].value(column.index)))
                messages << Format("Строка %d колонка %s%s", row + 1, column.Caption, message);
    if (namesSeveralLocations(rows))
        messages << Format("Строка %d. Указаны несколько разных участковых лесничеств и урочищ. Допустимо только одно."
                           " Разделите на несколько строк во внешней таблице.",
                           rows.size());
    return messages.isEmpty() ? QString() : list_.Caption + ":\n" + messages.join('\n');
}

} // namespace kivo
