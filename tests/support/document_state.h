#pragma once

#include "plan/document/document.h"
#include "plan/document/storage/data_file.h"

#include <QStringList>

namespace kivo::test {

/// What a failed bulk change must leave as it found: the data file and, beyond it, whether the document counts as
/// modified, the shown pages and sections and the columns' captions and visibility.
inline QString documentState(const Document& document) {
    QStringList state{QString::fromUtf8(WriteToXML(document)), document.isModified() ? "modified" : "saved"};
    for (int page = 0; page < std::ssize(document.pages()); ++page)
        state << QString("page %1 %2").arg(page).arg(document.isPageVisible(page));
    for (const TGroupControl* group : document.groups())
        state
            << QString("%1 %2%3%4").arg(group->Title).arg(group->checked()).arg(group->visible()).arg(group->enabled());
    for (const TComplexControl* control : document.controls())
        if (control->XSDgr)
            for (const Table& table : control->XSDgr->tables())
                for (int column = 0; column < table.columnCount(); ++column)
                    state << table.columnCaption(column) + (table.isColumnVisible(column) ? "+" : "-");
    return state.join('\n');
}

} // namespace kivo::test
