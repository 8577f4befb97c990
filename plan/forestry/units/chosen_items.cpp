#include "plan/forestry/units/chosen_items.h"

#include "framework/core/code_name.h"
#include "framework/core/files.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"

namespace kivo::forest {
namespace {

QHash<QString, QString> itemsOf(const TGridRecord& record) {
    QHash<QString, QString> items;
    const auto add = [&](const QString& code, const QString& text) {
        if (!text.isEmpty() && !items.contains(text))
            items.insert(text, CodeName::join(code, text));
    };
    // A combo box stores its bare text; a classifier and a pick list store "code=text".
    if (record.xdoc && record.subtype != ColumnPicker::None) {
        for (const ValueList::Item& item : record.xdoc->items())
            add(item.Code, item.Value);
    } else if (record.subtype == ColumnPicker::PopupGrid && FileExists(record.source)) {
        for (const QStringList& item : readPickList(record.source, record.xnode, {}, {}))
            if (item.size() >= 2)
                add(item[0], item[1]);
    }
    return items;
}

} // namespace

QString ChosenItems::operator()(const Table& table, int column, const QString& text) {
    if (text.isEmpty() || column < 0 || column >= table.columnCount())
        return text;
    auto list = lists_.find({&table, column});
    if (list == lists_.end())
        list = lists_.insert({&table, column}, itemsOf(table.column(column)));
    return list->value(text, text);
}

} // namespace kivo::forest
