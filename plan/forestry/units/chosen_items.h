// The item of a classifier or pick-list column that a computed text names.
#pragma once

#include <QHash>
#include <QPair>
#include <QString>

namespace kivo {
class Table;
}

namespace kivo::forest {

/// The items of the classifier and pick-list columns that a fill writes into, each column's list read once: a text
/// that names an item is stored as that item, "code=text", as a pick stores it, so that the check and the export
/// read it as chosen. A text that no item has, and every text of another column, stays as it is; where two items
/// have the same text the first in the list wins.
class ChosenItems {
public:
    QString operator()(const Table& table, int column, const QString& text);

private:
    /// Item by text of each column met so far; empty for a column without a list.
    QHash<QPair<const Table*, int>, QHash<QString, QString>> lists_;
};

} // namespace kivo::forest
